// The play window, driven as a person drives it: mouse drags on the board, the
// menu items, the dialogs. Runs on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <QAction>
#include <QActionGroup>
#include <QDate>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QAbstractButton>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "board/Board.h"
#include "io/ConsoleReader.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"
#include "search/Engine.h"
#include "ui/BoardView.h"
#include "search/TimeBudget.h"
#include "ui/EngineLine.h"
#include "ui/EngineRunner.h"
#include "ui/GUI.h"
#include "ui/Launch.h"
#include "ui/PieceImages.h"
#include "ui/PromotionDialog.h"

// Fontconfig keeps a cache for the life of the process; the leak checker of
// the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

#include "WindowFixture.h"

namespace {

// ---- layout and menus ------------------------------------------------------------------

TEST_F(Window, HasItsPanesMenusAndStartValues) {
    GUI& g = open(false);
    EXPECT_EQ(g.windowTitle(), "Tavrin - 4 ply");
    EXPECT_EQ(label(g, "statusCaption")->text(), "GAME STATUS");
    EXPECT_EQ(label(g, "historyCaption")->text(), "MOVE HISTORY");
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
    EXPECT_EQ(g.game().searchDepth, 4);
    EXPECT_EQ(g.game().searchTime, 9999999);

    QStringList titles;
    for (QAction* a : g.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Difficulty", "TransTable", "Options", "View"}));

    auto items = [](QMenu* m) {
        QStringList texts;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    };
    EXPECT_EQ(items(menu(g, "file")),
              QStringList({"New Game", "Load Game", "Save Game", "Save As…", "Save as PGN", "Undo", "Exit"}));
    EXPECT_EQ(items(menu(g, "edit")), QStringList({"Copy PGN", "Copy FEN", "Paste FEN/PGN", "Set Up Position…"}));
    EXPECT_EQ(items(menu(g, "difficulty")),
              QStringList({"4 Ply", "5 Ply", "6 Ply", "7 Ply", "1 Second", "2 Seconds", "5 Seconds", "10 Seconds",
                           "Game 1+0", "Game 3+2", "Game 5+3", "Game 10+5", "Game 15+10", "Custom Clock…",
                           "Beginner 1000", "Casual 1300", "Club 1600", "Strong 1900", "Full strength"}));
    EXPECT_EQ(items(menu(g, "transtable")), QStringList({"8   Megabytes", "16  Megabytes", "32  Megabytes", "64  Megabytes",
                                                "128 Megabytes", "256 Megabytes"}));
    EXPECT_EQ(items(menu(g, "options")),
              QStringList({"Comp plays white", "Comp plays black", "Move Now", "Hint", "Analyse Game…", "1 Thread", "2 Threads", "4 Threads",
                           QStringLiteral("All Cores (%1 Threads)")
                               .arg(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 256)),
                           "Player Name…"}));
    EXPECT_EQ(items(menu(g, "view")),
              QStringList({"Flip Board", "Why This Score", "First Position", "Previous Move", "Next Move", "Last Position"}));
    EXPECT_EQ(item(g, "newGame")->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(item(g, "undo")->shortcut(), QKeySequence(QKeySequence::Undo));
    // Spelt out: the platform's Save As key is empty on plain window managers.
    EXPECT_EQ(item(g, "savePgn")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* a : {item(g, "moveNow"), item(g, "flip")}) EXPECT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_FALSE(item(g, "moveNow")->isEnabled());  // nothing to hurry while nobody thinks

    // The settings' items are ticked one to a group, the setting in force.
    const struct {
        QActionGroup* group;
        QAction* ticked;
        int items;
    } groups[] = {{group(g, "levelGroup"), item(g, "ply4"), 14}, {group(g, "tableGroup"), item(g, "mb8"), 6}, {group(g, "sideGroup"), item(g, "black"), 2}};
    for (const auto& c : groups) {
        EXPECT_TRUE(c.group->isExclusive());
        EXPECT_EQ(c.group->actions().size(), c.items);
        for (QAction* a : c.group->actions()) EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
        EXPECT_EQ(c.group->checkedAction(), c.ticked);
    }
    EXPECT_EQ(lastStatus(), "White to move");

    // The start position, each label carrying its piece.
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(view().theLabel[s]->getPiece(), Board::init[s]) << s;
        EXPECT_EQ(view().Pos[s]->getIndex(), s);
    }
    EXPECT_EQ(view().theLabel[sq("e1")]->accessibleName(), "wKing");
    EXPECT_EQ(view().theLabel[sq("d8")]->accessibleName(), "bQueen");
}

TEST_F(Window, SettingItemsSetTheirValueThenReport) {
    GUI& g = open();
    const struct {
        const char* item;
        int depth, time;
        const char* message;
    } cases[] = {
        {"ply5", 5, 9999999, "Search Depth is 5 ply"},   {"ply6", 6, 9999999, "Search Depth is 6 ply"},
        {"ply7", 7, 9999999, "Search Depth is 7 ply"},   {"ply4", 4, 9999999, "Search Depth is 4 ply"},
        {"second1", 49, 1000, "Search Time is 1 second"}, {"second2", 49, 2000, "Search Time is 2 seconds"},
        {"second5", 49, 5000, "Search Time is 5 seconds"},
        {"second10", 49, 10000, "Search Time is 10 seconds"},
    };
    for (const auto& c : cases) {
        item(g, c.item)->trigger();
        EXPECT_EQ(g.game().searchDepth, c.depth) << c.message;
        EXPECT_EQ(g.game().searchTime, c.time) << c.message;
        EXPECT_EQ(lastStatuses(2), QStringList({c.message, "White to move"}));
        EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, c.item)) << c.message;
        EXPECT_EQ(g.windowTitle(), "Tavrin - " + QString::fromStdString(g.game().levelText()));
    }
    EXPECT_EQ(g.windowTitle(), "Tavrin - 10 seconds");

    const struct {
        const char* item;
        int buckets;
        const char* message;
    } hashes[] = {
        {"mb16", 524288, "hashsize is 16 megabytes"},    {"mb32", 1048576, "hashsize is 32 megabytes"},
        {"mb64", 2097152, "hashsize is 64 megabytes"},   {"mb128", 4194304, "hashsize is 128 megabytes"},
        {"mb256", 8388608, "hashsize is 256 megabytes"}, {"mb8", 262144, "hashsize is 8 megabytes"},
    };
    for (const auto& h : hashes) {
        item(g, h.item)->trigger();
        EXPECT_EQ(engine.shared.HASHSIZE, h.buckets) << h.message;
        EXPECT_EQ(engine.shared.HashTable->getSize(), h.buckets) << h.message;
        EXPECT_EQ(lastStatuses(2), QStringList({h.message, "White to move"}));
        EXPECT_EQ(group(g, "tableGroup")->checkedAction(), item(g, h.item)) << h.message;
    }
    // The size in force again: the table and what it holds stay.
    const TransTable* table = engine.shared.HashTable.get();
    item(g, "mb8")->trigger();
    EXPECT_EQ(engine.shared.HashTable.get(), table);
    EXPECT_EQ(lastStatuses(2), QStringList({"hashsize is 8 megabytes", "White to move"}));
}

TEST_F(Window, EngineTakesTheSideItIsGivenAndTheBoardTurns) {
    GUI& g = open();
    const QRect a1 = view().Pos[sq("a1")]->geometry(), h8 = view().Pos[sq("h8")]->geometry();
    EXPECT_GT(a1.y(), h8.y());  // White at the bottom

    item(g, "white")->trigger();
    EXPECT_EQ(g.game().engineSide, Side::WHITE);
    EXPECT_TRUE(statusLines().contains("Computer plays white"));
    EXPECT_TRUE(view().isFlipped());
    EXPECT_LT(view().Pos[sq("a1")]->geometry().y(), view().Pos[sq("h8")]->geometry().y());
    // White is to move: the engine moves now.
    EXPECT_TRUE(g.play().thinking());
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "best move is " + entry(0));
    EXPECT_EQ(lastStatus(), "Black to move");
    EXPECT_EQ(group(g, "sideGroup")->checkedAction(), item(g, "white"));

    item(g, "black")->trigger();
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
    EXPECT_FALSE(view().isFlipped());
    // Black is to move now, so the engine moves again, as Black.
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.turn, Side::WHITE);
}

TEST_F(Window, ExitAsksTheOwnerToEndTheLoop) {
    GUI& g = open();
    QSignalSpy spy(&g, &GUI::exitRequested);
    item(g, "exit")->trigger();
    EXPECT_EQ(spy.count(), 1);
}

// ---- the person's move ------------------------------------------------------------------

TEST_F(Window, DragThroughTheWindowPlaysTheMoveAndTheEngineAnswers) {
    GUI& g = open();
    g.game().searchDepth = 40;  // a search that does not end before the checks
    dragThroughWindow("e2", "e4");
    // The board is the engine's while it thinks: only the window is looked at.
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(linesStartingWith("Tavrin is thinking ..."), 1);
    EXPECT_EQ(view().theLabel[sq("e4")]->getPiece(), Piece::WPAWN);
    EXPECT_EQ(view().theLabel[sq("e2")]->getPiece(), Piece::NONE);
    EXPECT_EQ(history(g)->toPlainText(), "1. e4");

    item(g, "moveNow")->trigger();
    waitForEngine();
    EXPECT_EQ(record()[0], "e4 ");
    EXPECT_EQ(board.piece_in_square[sq("e4")], Piece::WPAWN);
    ASSERT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.piece_in_square[sq("d2")], Piece::WPAWN);
    EXPECT_TRUE(statusLines().contains("best move is " + entry(1)));
    EXPECT_EQ(lastStatus(), "White to move");
    // The history pane shows the record; the board shows the reply.
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 " + entry(1));
    const int32_t reply = board.recordedMove(1);
    EXPECT_EQ(view().theLabel[MoveFunctions::getTo(reply)]->getPiece(), MoveFunctions::getPiece(reply));
    EXPECT_EQ(view().theLabel[MoveFunctions::getFrom(reply)]->getPiece(), Piece::NONE);
    EXPECT_TRUE(view().Pos[MoveFunctions::getTo(reply)]->isLastMove());
}

TEST_F(Window, MovesAreRefusedWhileTheEngineThinks) {
    GUI& g = open();
    g.game().searchDepth = 9;  // long enough to try a move meanwhile
    drag("e2", "e4");
    ASSERT_TRUE(g.play().thinking());
    drag("d2", "d4");
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "Tavrin is thinking: wait for its move");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();
    EXPECT_EQ(view().theLabel[sq("d2")]->getPiece(), Piece::WPAWN);
    g.play().stopEngine();
    // The stopped search plays nothing; the person's second move was never made.
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(board.piece_in_square[sq("d2")], Piece::WPAWN);
}

TEST_F(Window, IllegalDropsSnapBack) {
    open();
    const std::array<int, 64> before = board.piece_in_square;
    const struct {
        const char* from;
        const char* to;
    } drops[] = {{"e2", "e5"}, {"g1", "g3"}, {"e7", "e5"}, {"e1", "e2"}, {"e2", "e2"}};
    for (const auto& d : drops) {
        drag(d.from, d.to);
        EXPECT_EQ(board.recordedPlies(), 0) << d.from << d.to;
        EXPECT_EQ(view().theLabel[sq(d.from)]->getPiece(), before[sq(d.from)]) << d.from << d.to;
        EXPECT_EQ(view().theLabel[sq(d.to)]->getPiece(), before[sq(d.to)]) << d.from << d.to;
    }
    // Off the board.
    const QPoint start = view().squareCentre(sq("d2"));
    QTest::mousePress(&view(), Qt::LeftButton, {}, start);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(board.piece_in_square, before);
    EXPECT_EQ(view().theLabel[sq("d2")]->getPiece(), Piece::WPAWN);
    EXPECT_FALSE(gui->play().thinking());
}

TEST_F(Window, DraggedPieceShowsWhereItMayGo) {
    open();
    QTest::mousePress(&view(), Qt::LeftButton, {}, view().squareCentre(sq("g1")));
    EXPECT_EQ(view().dragSource(), sq("g1"));
    EXPECT_EQ(view().theLabel[sq("g1")]->getPiece(), Piece::NONE);  // the piece rides the cursor
    for (const char* s : {"f3", "h3"}) EXPECT_TRUE(view().Pos[sq(s)]->isTarget()) << s;
    for (const char* s : {"e2", "g3", "g1"}) EXPECT_FALSE(view().Pos[sq(s)]->isTarget()) << s;
    // Released where it was taken up: a click, and the knight stays chosen.
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().squareCentre(sq("g1")));
    EXPECT_EQ(view().theLabel[sq("g1")]->getPiece(), Piece::WKNIGHT);
    EXPECT_TRUE(view().Pos[sq("f3")]->isTarget());
    EXPECT_TRUE(view().Pos[sq("g1")]->isSelected());
    EXPECT_EQ(board.recordedPlies(), 0);
}

TEST_F(Window, PromotionAsksForThePieceAndRecordsIt) {
    const struct {
        const char* button;  // nullptr: cancel
        int piece;
        const char* entry;
    } cases[] = {{"promoteKnight", Piece::WKNIGHT, "e8N "},
                 {"promoteRook", Piece::WROOK, "e8R "},
                 {"promoteQueen", Piece::WQUEEN, "e8Q "},
                 {nullptr, Piece::WPAWN, nullptr}};
    for (const auto& c : cases) {
        board.acceptFen("1k6/4P2p/8/8/8/8/P7/K7 w - - 0 1");
        open();
        bool asked = false;
        bool queenFirst = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PromotionDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            asked = true;
            queenFirst = dialog->findChild<QPushButton*>("promoteQueen")->isDefault();
            if (c.button == nullptr) {
                dialog->reject();
                return;
            }
            // One click chooses: the dialog has no OK to press after it; Enter
            // presses the queen.
            if (c.piece == Piece::WQUEEN) QTest::keyClick(dialog, Qt::Key_Return);
            else dialog->findChild<QPushButton*>(c.button)->click();
            EXPECT_FALSE(dialog->isVisible());
        });
        drag("e7", "e8");
        EXPECT_TRUE(asked);
        EXPECT_TRUE(queenFirst);
        if (c.entry == nullptr) {
            EXPECT_EQ(board.recordedPlies(), 0);
            EXPECT_EQ(board.piece_in_square[sq("e7")], Piece::WPAWN);
        } else {
            EXPECT_EQ(view().theLabel[sq("e8")]->getPiece(), c.piece) << c.entry;
            waitForEngine();
            ASSERT_EQ(board.recordedPlies(), 2) << c.entry;
            EXPECT_EQ(record()[0], c.entry);
            EXPECT_EQ(board.piece_in_square[sq("e8")], c.piece) << c.entry;
        }
        gui.reset();
    }
}

// ---- undo and new game ----------------------------------------------------------------------

TEST_F(Window, UndoTakesBackTheMoveAndItsReply) {
    GUI& g = open();
    // The console is the protocol's: the window's undo says nothing there.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(item(g, "undo")->isEnabled());  // nothing to take back
    drag("e2", "e4");
    EXPECT_TRUE(item(g, "undo")->isEnabled());  // while the engine thinks too
    waitForEngine();
    item(g, "undo")->trigger();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_FALSE(item(g, "undo")->isEnabled());
    drag("e2", "e4");
    waitForEngine();
    drag("d2", "d4");
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 4);
    const QString taken = "Took back d4 " + entry(3);
    item(g, "undo")->trigger();
    EXPECT_EQ(statusLines().mid(statusLines().size() - 2), QStringList({taken, "White to move"}));
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.turn, Side::WHITE);
    EXPECT_EQ(view().theLabel[sq("d2")]->getPiece(), Piece::WPAWN);
    EXPECT_FALSE(g.play().thinking());

    // While the engine thinks: its search is dropped and the person's move goes.
    drag("d2", "d4");
    ASSERT_TRUE(g.play().thinking());
    item(g, "undo")->trigger();
    EXPECT_FALSE(g.play().thinking());
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.piece_in_square[sq("d2")], Piece::WPAWN);
    EXPECT_EQ(lastStatus(), "White to move");
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 " + entry(1));

    item(g, "newGame")->trigger();
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_EQ(board.piece_in_square, Board::init);
    EXPECT_TRUE(history(g)->toPlainText().isEmpty());
}

TEST_F(Window, EngineOpeningMoveIsNotTakenBackAlone) {
    GUI& g = open();
    item(g, "white")->trigger();
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(item(g, "undo")->isEnabled());
    item(g, "undo")->trigger();
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(g.play().thinking());
    EXPECT_EQ(lastStatus(), "Black to move");
    // With the person's reply there is a move and its answer to take back.
    drag("e7", "e5");
    waitForEngine();
    EXPECT_TRUE(item(g, "undo")->isEnabled());
}

// ---- game end -------------------------------------------------------------------------------

TEST_F(Window, FinishedGamesAreAnnouncedAndPlayStops) {
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1", "a8", "Checkmate, White wins"},
        {"7k/8/6Q1/8/8/8/8/K7 w - - 0 1", "g6", "f7", "Stalemate, the game is drawn"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 99 60", "a1", "a2", "Draw by the fifty-move rule"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1", "d2", "Draw by insufficient material"},
        {"4k3/8/8/8/8/8/3r4/4KB2 w - - 0 1", "e1", "d2", "Draw by insufficient material"},
        {"2b1k3/8/8/8/8/8/3r4/4KB2 w - - 0 1", "e1", "d2", "Draw by insufficient material"},  // same colour
    };
    for (const auto& c : cases) {
        board.acceptFen(c.fen);
        GUI& g = open();
        drag(c.from, c.to);
        EXPECT_EQ(board.recordedPlies(), 1) << c.message;
        EXPECT_EQ(lastStatus(), c.message);
        EXPECT_TRUE(g.game().over) << c.message;
        EXPECT_FALSE(g.play().thinking()) << c.message;
        gui.reset();
    }

    // Bishops on both colours can still mate: play goes on.
    board.acceptFen("1b2k3/8/8/8/8/8/3r4/4KB2 w - - 0 1");
    GUI& g = open();
    drag("e1", "d2");
    EXPECT_FALSE(g.game().over);
    waitForEngine();
}

TEST_F(Window, ThreefoldRepetitionEndsTheGameAndUndoResumesIt) {
    GUI& g = open();
    g.game().engineSide = 0;  // the person moves both sides
    const char* dance[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"},
                              {"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (const auto& m : dance) {
        EXPECT_FALSE(g.game().over) << board.recordedPlies();
        drag(m[0], m[1]);
    }
    ASSERT_EQ(board.recordedPlies(), 8);
    EXPECT_TRUE(g.game().over);
    EXPECT_EQ(lastStatus(), "Draw by threefold repetition");
    // The walk back and forth leaves the board as it was.
    EXPECT_EQ(board.piece_in_square, Board::init);
    EXPECT_EQ(record().size(), 8u);

    drag("e2", "e4");  // refused: the game is over
    EXPECT_EQ(board.recordedPlies(), 8);
    EXPECT_EQ(lastStatuses(2),
              QStringList({"The game is over: start a new game, load one or undo", "Draw by threefold repetition"}));

    // Both sides are the person's, so a take-back is two plies.
    item(g, "undo")->trigger();
    EXPECT_FALSE(g.game().over);
    EXPECT_EQ(board.recordedPlies(), 6);
    drag("e2", "e4");
    EXPECT_EQ(board.recordedPlies(), 7);
}

// ---- save and load ------------------------------------------------------------------------------

TEST_F(Window, SaveWritesTheTagsThenTheRecord) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    const std::string path = (dir / "game.pgn").string();
    ASSERT_TRUE(saveRecordTo(g, QString::fromStdString(path)));
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 ");

    // Save Game writes to that file again without asking, replacing its content.
    { std::ofstream(path) << "old content that is longer than the game\n"; }
    writer.acceptMoves("b8c6");
    withoutDialog([&] { item(g, "save")->trigger(); });
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
    EXPECT_EQ(lastStatuses(2), QStringList({"Saved the game to " + QString::fromStdString(path), "White to move"}));

    // Save As asks; a cancelled dialog writes nothing.
    QTimer::singleShot(0, [&] { QApplication::activeModalWidget()->close(); });
    writer.acceptMoves("f1c4");
    item(g, "saveAs")->trigger();
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
    EXPECT_TRUE(g.game().unsaved());

    // A name typed without an extension gets the format's, ".txt" for the
    // record, and the file is the game's from then on, also for the question
    // before a new game.
    fs::create_directories(dir / "other");
    chooseFile((dir / "other" / "named").string());
    item(g, "saveAs")->trigger();
    const std::string named = (dir / "other" / "named.txt").string();
    EXPECT_EQ(readFile(named), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \nBc4 ");
    EXPECT_EQ(QString::fromStdString(g.game().file.path()), QString::fromStdString(named));
    writer.acceptMoves("g8f6");
    answer = QMessageBox::Save;
    withoutDialog([&] { item(g, "newGame")->trigger(); });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(readFile(named), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \nBc4 Nf6 \n");
    EXPECT_TRUE(QString::fromStdString(g.game().file.path()).isEmpty());  // a new game has no file yet

    // The next dialog opens in the folder used last, also after a restart.
    gui.reset();
    open();
    QString folder;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    item(*gui, "load")->trigger();
    EXPECT_EQ(folder, QString::fromStdString((dir / "other").string()));
}

TEST_F(Window, SaveGameKeepsTheFormatOfTheFileLoaded) {
    // A PGN file from elsewhere is saved again as PGN; the window's own
    // record stays in its own format.
    const std::string pgn = (dir / "from elsewhere.pgn").string();
    { std::ofstream(pgn) << "[Event \"Club\"]\n[White \"Ann\"]\n\n1. e4 e5 *\n"; }
    const std::string own = (dir / "own.pgn").string();
    { std::ofstream(own) << TAGS << "e4 e5 \n"; }
    GUI& g = open();
    g.game().engineSide = 0;
    for (const std::string& path : {pgn, own}) {
        ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
        drag("g1", "f3");
        withoutDialog([&] { item(g, "save")->trigger(); });
        const PgnRead back = PgnReader::read(readFile(path));
        ASSERT_TRUE(back.ok()) << readFile(path);
        EXPECT_EQ(back.game.moves.size(), 3u) << path;
        EXPECT_EQ(back.game.tag("White"), path == pgn ? "Ann" : "") << readFile(path);
    }
    EXPECT_EQ(readFile(own), std::string(TAGS) + "e4 e5 \nNf3 ");
}

TEST_F(Window, SavedGameLoadsBackAsItWas) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 d7d5 e4d5 g8f6 f1b5 c7c6 d5c6 d8d2 b1d2 b7b6 c6c7 c8d7 c7b8n"));
    const std::string path = (dir / "game.pgn").string();
    ASSERT_TRUE(saveRecordTo(g, QString::fromStdString(path)));
    const std::vector<std::string> saved = record();
    const std::array<int, 64> position = board.piece_in_square;
    const QString pane = history(g)->toPlainText();

    item(g, "newGame")->trigger();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    item(g, "load")->trigger();
    EXPECT_EQ(history(g)->toPlainText(), pane);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(view().theLabel[s]->getPiece(), position[s]) << s;
    EXPECT_EQ(record(), saved);
    EXPECT_EQ(saved.back(), "cxb8N ");
}

TEST_F(Window, LoadedGameWaitsForThePlayer) {
    // Black is to move and the engine plays Black, yet it does not move on its
    // own: until Move Now, a side chosen, or the person's move for it.
    const std::string path = (dir / "game.pgn").string();
    { std::ofstream(path) << "1. e4 e5 2. Nf3 *\n"; }
    const QString waiting =
        "Black to move (Tavrin waits: move for it, choose its side again or press Move Now)";
    const struct {
        const char* name;
        std::function<void(GUI&)> act;
    } resumes[] = {
        {"move now", [](GUI& g) { item(g, "moveNow")->trigger(); }},
        {"side", [](GUI& g) { item(g, "black")->trigger(); }},
    };
    for (const auto& r : resumes) {
        GUI& g = open();
        ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
        EXPECT_FALSE(g.play().thinking()) << r.name;
        EXPECT_EQ(lastStatus(), waiting) << r.name;
        EXPECT_TRUE(item(g, "moveNow")->isEnabled()) << r.name;
        item(g, "ply4")->trigger();  // a setting does not end the wait
        EXPECT_FALSE(g.play().thinking()) << r.name;
        EXPECT_EQ(lastStatus(), waiting) << r.name;
        g.game().searchDepth = 2;
        r.act(g);
        EXPECT_TRUE(g.play().thinking()) << r.name;
        waitForEngine();
        EXPECT_EQ(board.recordedPlies(), 4) << r.name;
        EXPECT_EQ(lastStatus(), "White to move") << r.name;
        gui.reset();
    }

    // The person moves for the engine, then for themselves: the engine answers that.
    GUI& g = open();
    ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
    drag("b8", "c6");
    EXPECT_FALSE(g.play().thinking());
    EXPECT_EQ(lastStatus(), "White to move");
    drag("e7", "e6");  // not Black's turn now
    EXPECT_EQ(board.recordedPlies(), 4);
    drag("f1", "b5");
    EXPECT_TRUE(g.play().thinking());
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 6);
}

TEST_F(Window, GameFromASetUpPositionSavesAndLoadsBack) {
    // The promotion's record entry "b8N" reads only from the set-up position.
    const std::string source = (dir / "setup.pgn").string();
    { std::ofstream(source) << "[SetUp \"1\"]\n[FEN \"7k/1P6/8/8/8/8/6K1/8 w - - 0 1\"]\n\n*\n"; }
    GUI& g = open();
    ASSERT_TRUE(g.files().load(QString::fromStdString(source)));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<PromotionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("promoteKnight")->click();
    });
    drag("b7", "b8");
    ASSERT_EQ(board.recordedPlies(), 1);  // a knight cannot mate: the game is drawn
    const std::string fen = FenWriter::fen(board);
    const std::vector<std::string> played = record();

    // Saved through the question before a new game, to the file it came from
    // (which holds nothing the window's format leaves out), it loads back as
    // the game that was saved; saved again through the menu, it is the same file.
    answer = QMessageBox::Save;
    withoutDialog([&] { item(g, "newGame")->trigger(); });
    ASSERT_EQ(questions, 1);
    const std::string text = readFile(source);
    EXPECT_EQ(text, "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"\"]\n[Black \"\"]\n"
                    "[SetUp \"1\"]\n[FEN \"7k/1P6/8/8/8/8/6K1/8 w - - 0 1\"]\nb8N ");
    ASSERT_TRUE(g.files().load(QString::fromStdString(source))) << statusLines().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(FenWriter::fen(board), fen);
    EXPECT_EQ(record(), played);

    const std::string path = (dir / "saved.txt").string();
    chooseFile(path);
    item(g, "saveAs")->trigger();
    EXPECT_EQ(readFile(path), text);
}

TEST_F(Window, FailedLoadKeepsTheGameInProgress) {
    GUI& g = open();
    drag("e2", "e4");
    waitForEngine();
    item(g, "ply5")->trigger();
    g.game().searchDepth = 2;
    const std::vector<std::string> before = record();
    const std::string fen = FenWriter::fen(board);
    const QString pane = history(g)->toPlainText();

    const std::string corrupt = (dir / "corrupt.pgn").string();
    { std::ofstream(corrupt) << TAGS << "1. d4 d5\n2. c4+ e6\n3. Nc3 Qx9\n4. Nf3\n"; }
    const std::string binary = (dir / "binary.pgn").string();
    { std::ofstream(binary, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }
    const struct {
        std::string path;
        QString message;
    } cases[] = {
        {(dir / "missing.pgn").string(),
         "File Initialization Failed: cannot read " + QString::fromStdString((dir / "missing.pgn").string()) +
             ": No such file or directory"},
        {dir.string(), "File Initialization Failed: cannot read " + QString::fromStdString(dir.string()) +
                           ": it is a folder"},
        {corrupt, "Cannot load " + QString::fromStdString(corrupt) +
                      ": line 11: \"Qx9\" is not a legal move for Black at move 3; the game in progress is kept"},
        {binary, "Cannot load " + QString::fromStdString(binary) + ": line 1: "},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_FALSE(g.files().load(QString::fromStdString(c.path)));
        EXPECT_TRUE(statusLines().at(statusLines().size() - 2).startsWith(c.message))
            << statusLines().join('\n').toStdString();
        EXPECT_EQ(lastStatus(), "White to move");
        ASSERT_EQ(errors.size(), 1) << c.path;
        EXPECT_TRUE(errors[0].startsWith(c.message));
        // Board, record, side and settings as they were.
        EXPECT_EQ(record(), before) << c.path;
        EXPECT_EQ(FenWriter::fen(board), fen) << c.path;
        EXPECT_EQ(history(g)->toPlainText(), pane);
        EXPECT_EQ(g.game().engineSide, Side::BLACK);
        EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "ply5"));
        EXPECT_FALSE(g.play().thinking());
    }

    // A search under way goes on undisturbed.
    drag("d2", "d4");
    ASSERT_TRUE(g.play().thinking());
    EXPECT_FALSE(g.files().load(QString::fromStdString(corrupt)));
    EXPECT_TRUE(g.play().thinking());
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 4);
}

TEST_F(Window, LoadReadsPgnFromOtherPrograms) {
    // Several moves a line, comments, glyphs, a variation, Windows line ends, a
    // second game, and a set-up position.
    const struct {
        const char* text;
        const char* fen;
        const char* state;
    } cases[] = {
        {"[Event \"Casual\"]\r\n[Result \"*\"]\r\n\r\n1. e4 e5 2. Nf3 {develops} Nc6 3. Bb5 $1 (3. Bc4 Bc5) a6!?\r\n"
         "4. Bxc6 dxc6 5. O-O f6 *\r\n\r\n[Event \"next\"]\r\n\r\n1. d4 *\r\n",
         "r1bqkbnr/1pp3pp/p1p2p2/4p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 0 6", "White to move"},
        {"[SetUp \"1\"]\n[FEN \"7k/P7/8/8/8/8/8/4K2R b K - 3 30\"]\n\n30... Kg8 31. a8=Q+ Kg7 32. O-O Kh6 *\n",
         "Q7/8/7k/8/8/8/8/5RK1 w - - 3 33", "White to move"},
        {"1. f3 e5 2. g4 Qh4# 0-1\n", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         "Checkmate, Black wins"},
    };
    GUI& g = open();
    for (const auto& c : cases) {
        const std::string path = (dir / "game.pgn").string();
        { std::ofstream(path, std::ios::binary) << c.text; }
        chooseFile(path);
        item(g, "load")->trigger();
        EXPECT_EQ(FenWriter::fen(board), c.fen) << c.text;
        EXPECT_EQ(lastStatus(), c.state) << c.text;
        EXPECT_FALSE(g.play().thinking());
        EXPECT_FALSE(g.game().unsaved());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(g.game().over);
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
}

TEST_F(Window, FailedSaveSaysWhereAndWhy) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    // Root writes anywhere chmod forbids, so the paths are ones nobody can write.
    const std::string paths[] = {(dir / "no such folder" / "game.pgn").string(), dir.string(),
                                 "/proc/tavrin-game.pgn"};
    for (bool pgn : {false, true}) {
        for (const std::string& p : paths) {
            errors.clear();
            const QString path = QString::fromStdString(p);
            EXPECT_FALSE(pgn ? savePgnTo(g, path) : saveRecordTo(g, path)) << p;
            const QString prefix = "Cannot save the game to " + path + ": ";
            const QString message = lastStatuses(2)[0];
            EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
            EXPECT_GT(message.size(), prefix.size() + 3) << "no reason given";
            EXPECT_EQ(lastStatus(), "White to move");
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0], message);
            EXPECT_TRUE(g.game().unsaved());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(Window, SaveAsPgnWritesStandardPgn) {
    GUI& g = open();
    item(g, "ply6")->trigger();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 f3g5 d7d5 e4d5 f6d5 g5f7 e8f7 d1f3"));
    const std::string path = (dir / "game.pgn").string();
    chooseFile(path);
    item(g, "savePgn")->trigger();
    const std::string text = readFile(path);
    const std::string date = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
    for (const std::string& line : {std::string("[Event \"Casual game\"]\n[Site \""), "\"]\n[Date \"" + date + "\"]\n",
                                    std::string("[Round \"-\"]\n[White \"Player\"]\n[Black \"Tavrin (6 ply)\"]\n"
                                                "[Result \"*\"]\n\n"
                                                "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Ng5 d5 5. exd5 Nxd5 6. Nxf7 Kxf7 7. "
                                                "Qf3+ *\n")}) {
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    EXPECT_EQ(lastStatuses(2), QStringList({"Saved the game to " + QString::fromStdString(path), "Check: Black to move"}));
    EXPECT_FALSE(g.game().unsaved());
    // The board is the game's as before.
    EXPECT_EQ(board.recordedPlies(), 13);
    EXPECT_TRUE(board.kingAttacked(Side::BLACK));
}

TEST_F(Window, SaveAsPgnKeepsWhatTheLoadedGameCarried) {
    // Black resigned: the result is the file's, not the position's.
    const std::string tags =
        "[Event \"Club championship\"]\n[Site \"Leeds\"]\n[Date \"2024.03.09\"]\n[Round \"4\"]\n"
        "[White \"Ann\"]\n[Black \"Bob\"]\n";
    const std::string more = "[ECO \"C60\"]\n[Annotator \"Cy\"]\n";
    const std::string path = (dir / "club.pgn").string();
    { std::ofstream(path) << tags << "[Result \"1-0\"]\n" << more
                          << "\n{Notes by Cy} 1. e4 {the king's pawn} e5 2. Nf3 $1 (2. f4 exf4) Nc6 3. Bb5 1-0\n"; }
    const struct {
        const char* name;
        std::function<void()> change;
        const char* result;
        std::string movetext;
    } cases[] = {
        {"unchanged", [] {}, "1-0",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nc6\n3. Bb5 1-0\n"},
        {"a move added", [&] { drag("a7", "a6"); }, "*",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nc6\n3. Bb5 a6 *\n"},
        {"moves taken back and others played",
         [&] {
             item(*gui, "undo")->trigger();
             drag("g8", "f6");
         },
         "*",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nf6 *\n"},
    };
    for (const auto& c : cases) {
        GUI& g = open();
        g.game().engineSide = 0;  // the person moves both sides
        ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
        c.change();
        const std::string saved = (dir / "saved.pgn").string();
        chooseFile(saved);
        item(g, "savePgn")->trigger();
        EXPECT_EQ(readFile(saved), tags + "[Result \"" + c.result + "\"]\n" + more + "\n" + c.movetext) << c.name;
        gui.reset();
    }
}

TEST_F(Window, PlayerNameIsAskedRememberedAndSaved) {
    GUI& g = open();
    QString shown;
    g.prompts().askPlayerName = [&](const QString& current) {
        shown = current;
        return QStringLiteral(" Dana ");
    };
    item(g, "playerName")->trigger();
    EXPECT_EQ(shown, "Player");
    EXPECT_EQ(lastStatuses(2), QStringList({"Player name is Dana", "White to move"}));
    g.prompts().askPlayerName = [](const QString&) { return QString(); };  // cancelled: the name stays
    item(g, "playerName")->trigger();
    gui.reset();

    open();
    EXPECT_EQ(GameFiles::playerName(), "Dana");
    ASSERT_TRUE(writer.acceptMoves("e2e4"));
    const std::string path = (dir / "named.pgn").string();
    ASSERT_TRUE(savePgnTo(*gui, QString::fromStdString(path)));
    const PgnRead back = PgnReader::read(readFile(path));
    EXPECT_EQ(back.game.tag("White"), "Dana");
    EXPECT_EQ(back.game.tag("Black"), "Tavrin (2 ply)");
}

// ---- what the status says ------------------------------------------------------------------

TEST_F(Window, StoppedSearchesLeaveAStatusThatSaysWhatHappened) {
    const std::string saved = (dir / "saved.pgn").string();
    { std::ofstream(saved) << "1. e4 e5 *\n"; }
    const struct {
        const char* name;
        std::function<void(GUI&)> act;
        QStringList last;  // the last status lines
    } cases[] = {
        {"new game", [](GUI& g) { item(g, "newGame")->trigger(); }, {"New game", "White to move"}},
        {"undo", [](GUI& g) { item(g, "undo")->trigger(); }, {"Took back e4", "White to move"}},
        {"load", [&](GUI& g) { g.files().load(QString::fromStdString(saved)); },
         {"Loaded " + QString::fromStdString(saved) + ": 1 move", "White to move"}},
        {"side", [](GUI& g) { item(g, "white")->trigger(); }, {"Computer plays white", "Black to move"}},
    };
    for (const auto& c : cases) {
        board.newGame();
        GUI& g = open();
        g.game().searchDepth = 40;  // a search that does not end by itself
        drag("e2", "e4");
        ASSERT_TRUE(g.play().thinking());
        c.act(g);
        EXPECT_FALSE(g.play().thinking()) << c.name;
        EXPECT_EQ(statusLines().mid(statusLines().size() - c.last.size()), c.last) << c.name;
        gui.reset();
    }
}

TEST_F(Window, SettingsChosenDuringASearchApplyFromTheNextOne) {
    GUI& g = open();
    startLongSearch();
    const TransTable* table = engine.shared.HashTable.get();
    const int search = g.runner().current();
    // The current side again: nothing changes, the search goes on, and its
    // line follows the message.
    item(g, "white")->trigger();
    EXPECT_TRUE(g.play().thinking());
    EXPECT_EQ(g.runner().current(), search);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "Computer plays white");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();

    item(g, "ply5")->trigger();
    EXPECT_TRUE(g.play().thinking());
    EXPECT_EQ(g.game().searchDepth, 5);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2),
              "(from the next search: the search under way keeps its limits)");
    item(g, "mb32")->trigger();
    EXPECT_TRUE(g.play().thinking());
    EXPECT_EQ(engine.shared.HashTable.get(), table);  // the running search keeps its table
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "hashsize is 32 megabytes from the next search");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();
    EXPECT_EQ(group(g, "tableGroup")->checkedAction(), item(g, "mb32"));
    EXPECT_EQ(g.runner().current(), search);
    // What the search thinks goes on showing on the last line, not the first.
    const QString first = statusLines().filter("Tavrin is thinking").first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastStatus().contains("depth"); }, 20000));
    EXPECT_EQ(statusLines().filter("Tavrin is thinking").first(), first);

    // The next search: 5 plies and the new table.
    item(g, "moveNow")->trigger();
    waitForEngine();
    drag("e7", "e5");
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(engine.shared.HASHSIZE, 1048576);
    waitForEngine();
    const QString last = statusLines().filter("Tavrin is thinking").last();
    EXPECT_TRUE(last.startsWith("Tavrin is thinking ... depth 5, ")) << last.toStdString();
}

TEST_F(Window, CheckIsMarkedOnTheBoardAndInTheStatus) {
    board.acceptFen("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2");
    GUI& g = open();
    g.game().engineSide = 0;  // the person moves both sides
    drag("f1", "b5");
    EXPECT_EQ(lastStatus(), "Check: Black to move");
    EXPECT_TRUE(view().Pos[sq("e8")]->isCheck());
    for (int s = 0; s < 64; ++s) EXPECT_EQ(view().Pos[s]->isCheck(), s == sq("e8")) << s;
    drag("c7", "c6");
    EXPECT_EQ(lastStatus(), "White to move");
    EXPECT_FALSE(view().Pos[sq("e8")]->isCheck());
}

TEST_F(Window, EnginesMateIsMarkedAndAnnounced) {
    // Black to move mates on the back rank; the engine plays Black.
    board.acceptFen("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    GUI& g = open();
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(entry(0), "Ra1");
    EXPECT_EQ(lastStatus(), "Checkmate, Black wins");
    EXPECT_TRUE(g.game().over);
    EXPECT_TRUE(view().Pos[sq("g1")]->isCheck());
}

TEST_F(Window, HistoryShowsMoveNumbersAndMarksTheCurrentMove) {
    GUI& g = open();
    g.game().engineSide = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5\n2. Nf3");
    auto current = [&] {
        const auto marks = history(g)->extraSelections();
        return marks.size() == 1 ? marks[0].cursor.selectedText() : QString();
    };
    EXPECT_EQ(current(), "Nf3");
    drag("b8", "c6");
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5\n2. Nf3 Nc6");
    EXPECT_EQ(current(), "Nc6");

    // Black first, from a set-up position's number.
    board.acceptFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 12");
    EXPECT_TRUE(history(g)->toPlainText().isEmpty());
    EXPECT_EQ(current(), "");
    ASSERT_TRUE(writer.acceptMoves("e8d7 a1a7 d7e6"));
    EXPECT_EQ(history(g)->toPlainText(), "12... Kd7\n13. Ra7+ Ke6");
    EXPECT_EQ(current(), "Ke6");
}

TEST_F(Window, HistoryIsInStandardNotationWithTheResult) {
    // The pane writes checks, mates and promotions as other programs do, and
    // the result once the game is over; the record keeps its own notation.
    const struct {
        const char* fen;
        const char* moves;
        const char* pane;
        const char* entry;  // the record's last entry
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "1. Ra8# 1-0", "Ra8"},
        {"5r2/6P1/7k/8/8/8/8/K7 w - - 0 1", "g7f8q", "1. gxf8=Q+", "gxf8Q"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", "1. Kxd2 1/2-1/2", "Kxd2"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "4. Qxf7# 1-0", "Qxf7"},
        {FenWriter::START, "f2f3 e7e5 g2g4 d8h4", "1. f3 e5\n2. g4 Qh4# 0-1", "Qh4"},
    };
    for (const auto& c : cases) {
        board.acceptFen(c.fen);
        GUI& g = open();
        g.game().engineSide = 0;
        ASSERT_TRUE(writer.acceptMoves(c.moves)) << c.moves;
        EXPECT_EQ(history(g)->toPlainText(), c.pane);
        EXPECT_EQ(entry(board.recordedPlies() - 1), c.entry);
        // The mark is on the last move, not on the result.
        const auto marks = history(g)->extraSelections();
        ASSERT_EQ(marks.size(), 1);
        EXPECT_FALSE(marks[0].cursor.selectedText().contains('-')) << marks[0].cursor.selectedText().toStdString();
        gui.reset();
    }
}

// ---- moving by clicks, flipping, hurrying the engine -------------------------------------------

TEST_F(Window, ClickThenClickATargetPlaysTheMove) {
    GUI& g = open();
    g.game().engineSide = 0;
    click("g1");
    EXPECT_EQ(view().selection(), sq("g1"));
    EXPECT_TRUE(view().Pos[sq("g1")]->isSelected());
    EXPECT_TRUE(view().Pos[sq("f3")]->isTarget());
    EXPECT_EQ(view().theLabel[sq("g1")]->getPiece(), Piece::WKNIGHT);

    click("e2");  // another of the side's pieces: it is chosen instead
    EXPECT_EQ(view().selection(), sq("e2"));
    EXPECT_FALSE(view().Pos[sq("f3")]->isTarget());
    EXPECT_TRUE(view().Pos[sq("e4")]->isTarget());

    click("e5");  // no target: let go
    EXPECT_EQ(view().selection(), -1);
    EXPECT_FALSE(view().Pos[sq("e4")]->isTarget());
    EXPECT_EQ(board.recordedPlies(), 0);

    click("e2");
    click("e2");  // the chosen piece again: let go
    EXPECT_EQ(view().selection(), -1);
    click("e7");  // not the side to move
    EXPECT_EQ(view().selection(), -1);

    click("e2");
    click("e4");
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(board.piece_in_square[sq("e4")], Piece::WPAWN);
    EXPECT_EQ(view().selection(), -1);
    for (int s = 0; s < 64; ++s) EXPECT_FALSE(view().Pos[s]->isTarget()) << s;

    // A drag still works beside it.
    drag("e7", "e5");
    EXPECT_EQ(board.recordedPlies(), 2);
}

TEST_F(Window, FlipTurnsTheBoardWhicheverSideTheEnginePlays) {
    GUI& g = open();
    const auto whiteAtBottom = [&] { return view().Pos[sq("a1")]->geometry().y() > view().Pos[sq("h8")]->geometry().y(); };
    EXPECT_TRUE(whiteAtBottom());
    EXPECT_TRUE(item(g, "flip")->isCheckable());
    EXPECT_FALSE(item(g, "flip")->isChecked());
    item(g, "flip")->trigger();
    EXPECT_FALSE(whiteAtBottom());
    EXPECT_TRUE(item(g, "flip")->isChecked());
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
    EXPECT_FALSE(g.play().thinking());
    // Moves are still made on the squares as shown.
    drag("e2", "e4");
    EXPECT_EQ(board.piece_in_square[sq("e4")], Piece::WPAWN);
    waitForEngine();
    item(g, "flip")->trigger();
    EXPECT_TRUE(whiteAtBottom());
    EXPECT_FALSE(item(g, "flip")->isChecked());
    // The engine taking White turns the board, and the tick follows it.
    item(g, "white")->trigger();
    EXPECT_FALSE(whiteAtBottom());
    EXPECT_TRUE(item(g, "flip")->isChecked());
}

TEST_F(Window, MoveNowPlaysTheBestMoveFoundSoFar) {
    GUI& g = open();
    item(g, "moveNow")->trigger();  // disabled while nobody thinks: nothing happens
    EXPECT_EQ(board.recordedPlies(), 0);
    startLongSearch();
    EXPECT_TRUE(item(g, "moveNow")->isEnabled());
    // What the engine thinks shows on its line as the search deepens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLines().filter(QRegularExpression(
                                          "^Tavrin is thinking \\.\\.\\. depth ([3-9]|\\d\\d+), [+-]\\d+\\.\\d\\d, \\S+$")).size() == 1; },
                                20000))
        << statusLines().join('\n').toStdString();
    item(g, "moveNow")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.play().thinking(); }, 10000));
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(item(g, "moveNow")->isEnabled());
    EXPECT_TRUE(statusLines().contains("best move is " + entry(0)));
    EXPECT_EQ(lastStatus(), "Black to move");
    // The line names the move the engine then played.
    const QString thought = statusLines().filter("Tavrin is thinking").first();
    EXPECT_TRUE(thought.endsWith(", " + entry(0))) << thought.toStdString();
}

TEST(EngineLine, SaysDepthScoreAndMoveInTheWindowsWords) {
    Board root;
    root.acceptFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const struct {
        EngineReport report;
        const char* text;
    } cases[] = {
        {{6, true, false, 35, {"f1b5"}}, "depth 6, +0.35, Bb5"},
        {{2, true, false, -120, {"f3e5"}}, "depth 2, -1.20, Nxe5"},
        {{9, true, true, 3, {"f3g5"}}, "depth 9, +M3, Ng5"},
        {{9, true, true, -2, {"e1e2"}}, "depth 9, -M2, Ke2"},
        {{4, true, false, 0, {"e7e5"}}, "depth 4, +0.00, e7e5"},  // no move here: as it came
        {{5, false, false, 0, {}}, "depth 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(EngineLine::describe(root, c.report), c.text) << c.text;
    EXPECT_EQ(FenWriter::fen(root), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
}

// ---- moves not saved ------------------------------------------------------------------------------

TEST_F(Window, UnsavedMovesAreNotDroppedWithoutAsking) {
    GUI& g = open();
    item(g, "newGame")->trigger();  // nothing played: nothing to ask
    EXPECT_EQ(questions, 0);
    drag("e2", "e4");
    waitForEngine();

    answer = QMessageBox::Cancel;
    item(g, "newGame")->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(board.recordedPlies(), 2);
    QSignalSpy exits(&g, &GUI::exitRequested);
    item(g, "exit")->trigger();
    EXPECT_EQ(exits.count(), 0);
    EXPECT_FALSE(g.close());  // the close button asks too
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(questions, 3);

    // Save: the file is written, then the new game starts.
    answer = QMessageBox::Save;
    const std::string path = (dir / "kept.txt").string();
    chooseFile(path);
    item(g, "newGame")->trigger();
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(board.recordedPlies(), 0);
    const PgnRead kept = PgnReader::read(readFile(path));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.game.moves.size(), 2u);

    // Saved, then loaded: nothing new to ask about.
    g.files().load(QString::fromStdString(path));
    item(g, "newGame")->trigger();
    EXPECT_EQ(questions, 4);

    answer = QMessageBox::Discard;
    drag("d2", "d4");
    waitForEngine();
    item(g, "exit")->trigger();
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(questions, 5);
}

TEST_F(Window, TheQuestionAboutUnsavedMovesIsAMessageBox) {
    // The window as it comes, with its own question.
    gui = std::make_unique<GUI>(board, writer, engine);
    GUI& g = *gui;
    g.show();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    item(g, "newGame")->trigger();
    EXPECT_EQ(asked, "The game has moves that were not saved. Save them?");
    EXPECT_EQ(board.recordedPlies(), 2);
}

// ---- settings between runs ------------------------------------------------------------------------

TEST_F(Window, SettingsAreRememberedBetweenRuns) {
    {
        GUI& g = open();
        item(g, "second5")->trigger();
        item(g, "mb64")->trigger();
        g.resize(1000, 700);
        item(g, "white")->trigger();
        gui.reset();
    }
    engine.resizeHash(262144);
    GUI& g = open(false);
    g.play().stopEngine();
    EXPECT_EQ(g.game().searchTime, 5000);
    EXPECT_EQ(g.game().searchDepth, 49);
    EXPECT_EQ(g.game().engineSide, Side::WHITE);
    EXPECT_EQ(engine.shared.HASHSIZE, 2097152);
    EXPECT_EQ(g.size(), QSize(1000, 700));
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "second5"));
    EXPECT_EQ(group(g, "tableGroup")->checkedAction(), item(g, "mb64"));
    EXPECT_EQ(group(g, "sideGroup")->checkedAction(), item(g, "white"));
    EXPECT_EQ(g.windowTitle(), "Tavrin - 5 seconds");
    EXPECT_TRUE(view().isFlipped());

    // Values no item sets are not taken up.
    gui.reset();
    QSettings().setValue("engine/depth", 3);
    QSettings().setValue("engine/side", 7);
    open(false);
    EXPECT_EQ(gui->game().searchDepth, 4);
    EXPECT_EQ(gui->game().engineSide, Side::BLACK);
}

// The named strengths and the engine's threads: ticked, in the title, taken by
// the engine when its next search starts, remembered, and given back to the
// engine's owner when the window closes.
TEST_F(Window, StrengthAndThreadsApplyFromTheNextSearch) {
    {
        GUI& g = open();
        item(g, "club")->trigger();
        item(g, "threads4")->trigger();
        EXPECT_EQ(group(g, "strengthGroup")->checkedAction(), item(g, "club"));
        EXPECT_EQ(group(g, "threadGroup")->checkedAction(), item(g, "threads4"));
        EXPECT_EQ(g.windowTitle(), "Tavrin - 2 ply, Club 1600, 4 threads");
        EXPECT_EQ(lastStatuses(2), QStringList({"Tavrin thinks on 4 threads", "White to move"}));
        // Nothing reaches the engine before it thinks.
        EXPECT_FALSE(engine.limitStrength);
        EXPECT_EQ(engine.threadCount(), 1);
        drag("e2", "e4");  // the engine, playing Black, answers
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.play().thinking() && board.recordedPlies() == 2; }, 20000));
        EXPECT_TRUE(engine.limitStrength);
        EXPECT_EQ(engine.strengthElo, 1600);
        EXPECT_EQ(engine.threadCount(), 4);
        gui.reset();
    }
    // Closed: the engine is as its owner had it.
    EXPECT_FALSE(engine.limitStrength);
    EXPECT_EQ(engine.threadCount(), 1);
    GUI& g = open(false);
    EXPECT_EQ(group(g, "strengthGroup")->checkedAction(), item(g, "club"));
    EXPECT_EQ(group(g, "threadGroup")->checkedAction(), item(g, "threads4"));
    item(g, "fullStrength")->trigger();
    item(g, "threads1")->trigger();
    EXPECT_EQ(g.windowTitle(), "Tavrin - 4 ply");
}

// ---- threads and the window's life -----------------------------------------------------------------

TEST_F(Window, ClosingWhileTheEngineThinksIsSafe) {
    board.acceptFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    GUI& g = open();
    item(g, "ply7")->trigger();
    item(g, "white")->trigger();
    ASSERT_TRUE(g.play().thinking());
    g.close();
    EXPECT_FALSE(g.play().thinking());
    gui.reset();
    // The engine is usable again by its owner, with its own input back.
    EXPECT_EQ(engine.input, nullptr);
    EXPECT_NE(engine.search(false, 2, 100000), 0);
}

TEST_F(Window, PiecesScaleWithTheWindow) {
    GUI& g = open();
    EXPECT_TRUE(PieceImages::haveGlyphs());
    g.resize(700, 480);
    QApplication::processEvents();
    const int small = view().squareSize();
    g.resize(1400, 1000);
    QApplication::processEvents();
    const int large = view().squareSize();
    EXPECT_GT(large, small);
    EXPECT_EQ(view().theLabel[sq("e1")]->pixmap().size(), QSize(large, large));
    EXPECT_EQ(view().Pos[sq("e1")]->size(), QSize(large, large));
}

TEST_F(Window, PieceImagesShowBothColours) {
    // A white piece is mostly light inside, a black one dark, each with an
    // outline of the other colour.
    for (int code = 0; code < 12; ++code) {
        const QImage image = PieceImages::render(code, 64).toImage();
        int light = 0, dark = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 200) continue;
                (c.lightness() > 128 ? light : dark)++;
            }
        EXPECT_GT(light + dark, 400) << Global::pieces[code];
        if (code < 6) {
            EXPECT_GT(light, dark) << Global::pieces[code];
            EXPECT_GT(dark, 0) << Global::pieces[code];
        } else {
            EXPECT_GT(dark, light) << Global::pieces[code];
            EXPECT_GT(light, 0) << Global::pieces[code];
        }
    }
}

TEST_F(Window, WindowWithTheKingInCheckAndTheEngineThinking) {
    // 7. Qf3+ of the fried liver: Black, the engine, is in check and thinks
    // on its clock of a 5 + 3 game, for about ten seconds.
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 f3g5 d7d5 e4d5 f6d5 g5f7 e8f7 d1f3"));
    QSettings().setValue("engine/clockBase", 300000);
    QSettings().setValue("engine/clockIncrement", 3000);
    GUI& g = open(false);
    g.resize(980, 660);
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(g.windowTitle(), "Tavrin - 5 min + 3 s");
    EXPECT_EQ(g.game().clock.running(), Side::BLACK);
    EXPECT_TRUE(label(g, "blackClock")->isVisible());
    // Several info lines may come in at once: any depth from 5 on will do.
    const QRegularExpression deep("^Check: Tavrin is thinking \\.\\.\\. depth ([5-9]|\\d\\d+), ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep.match(lastStatus()).hasMatch(); }, 20000))
        << lastStatus().toStdString();
    EXPECT_TRUE(view().Pos[sq("f7")]->isCheck());
    EXPECT_TRUE(view().Pos[sq("f3")]->isLastMove());
    EXPECT_TRUE(history(g)->toPlainText().endsWith("6. Nxf7 Kxf7\n7. Qf3+"));
    const QImage shot = g.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Under a real display, TAVRIN_SCREENSHOT=docs/screenshot.png refreshes
    // the picture in the README, and TAVRIN_MENU_SCREENSHOT takes the
    // Difficulty menu open, its setting ticked.
    if (const char* path = std::getenv("TAVRIN_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(path));
    }
    if (const char* path = std::getenv("TAVRIN_MENU_SCREENSHOT")) {
        menu(g, "difficulty")->popup(g.mapToGlobal(g.menuBar()->actionGeometry(menu(g, "difficulty")->menuAction()).bottomLeft()));
        QTest::qWait(500);
        EXPECT_TRUE(g.screen()->grabWindow(0).copy(g.frameGeometry()).save(path));
        menu(g, "difficulty")->hide();
    }
    item(g, "moveNow")->trigger();
    waitForEngine();
}

// ---- clocks -----------------------------------------------------------------------------------------

class Clocks : public Window {
protected:
    // The window with its clocks on a time the test moves on.
    GUI& openTimed() {
        GUI& g = open();
        g.game().clock.now = [this] { return now; };
        return g;
    }
    // Waits for the clocks' next look at the time to show text on a clock.
    bool shows(QLabel* clock, const QString& text) {
        return QTest::qWaitFor([&] { return clock->text() == text; }, 10000);
    }
    // Ends the engine's search, long under a clock, once it has a move.
    void hurryEngine() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !gui->play().thinking() || lastStatus().contains("depth"); }, 20000));
        if (gui->play().thinking()) item(*gui, "moveNow")->trigger();
        waitForEngine();
    }
    int64_t now = 0;
};

TEST_F(Clocks, StandUntilWhitesFirstMoveThenRunForTheSideToMove) {
    GUI& g = openTimed();
    EXPECT_FALSE(label(g, "whiteClock")->isVisible());
    item(g, "game3")->trigger();
    EXPECT_EQ(g.windowTitle(), "Tavrin - 3 min + 2 s");
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "game3"));
    EXPECT_TRUE(label(g, "whiteClock")->isVisible());
    // White thinks about the first move on standing clocks.
    EXPECT_EQ(g.game().clock.running(), 0);
    now += 7000;
    QTest::qWait(150);
    EXPECT_EQ(label(g, "whiteClock")->text(), "White 3:00");

    // White's first move starts Black's clock; the engine's search gets the
    // UCI budget of its clock.
    drag("e2", "e4");
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(g.game().clock.running(), Side::BLACK);
    EXPECT_EQ(g.runner().lastTime(), TimeBudget::forMove(180000, 2000, 40));
    now += 4000;
    hurryEngine();
    EXPECT_TRUE(shows(label(g, "blackClock"), "Black 2:58"));  // 180 - 4 + 2 seconds
    EXPECT_EQ(label(g, "whiteClock")->text(), "White 3:00");
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    now += 9000;
    drag("d2", "d4");  // 180 - 9 + 2
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(g.runner().lastTime(), TimeBudget::forMove(178000, 2000, 40));
    hurryEngine();

    // Saved as PGN: the time control and each move's clock, read back.
    const std::string path = (dir / "timed.pgn").string();
    ASSERT_TRUE(savePgnTo(g, QString::fromStdString(path)));
    const PgnRead back = PgnReader::read(readFile(path));
    ASSERT_TRUE(back.ok()) << readFile(path);
    EXPECT_EQ(back.game.tag("TimeControl"), "180+2");
    EXPECT_EQ(back.game.notes.after,
              (std::vector<std::string>{"{[%clk 0:03:00]}", "{[%clk 0:02:58]}", "{[%clk 0:02:53]}", "{[%clk 0:03:00]}"}));
}

TEST_F(Clocks, StandWhileADialogAsksAndWhileAnAnalysisRuns) {
    GUI& g = openTimed();
    item(g, "game5")->trigger();
    drag("e2", "e4");
    hurryEngine();
    ASSERT_EQ(g.game().clock.running(), Side::WHITE);
    const int64_t before = g.game().clock.remaining(Side::WHITE);
    // A minute over the question, which is then cancelled: nobody's time.
    g.prompts().askAnalysisTime = [this](int) {
        now += 60000;
        return 0;
    };
    item(g, "analyse")->trigger();
    EXPECT_EQ(g.game().clock.remaining(Side::WHITE), before);
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    // Answered: the clocks stand through the analysis and go on after it.
    g.analysis().depth = 2;
    g.prompts().askAnalysisTime = [this](int) {
        now += 60000;
        return SearchLimits::NO_TIME_LIMIT;
    };
    item(g, "analyse")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.analysis().running(); }, 60000));
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    EXPECT_EQ(g.game().clock.remaining(Side::WHITE), before);
    // So does the promotion's question... and the player's name.
    g.prompts().askPlayerName = [this](const QString&) {
        now += 30000;
        return QString();
    };
    item(g, "playerName")->trigger();
    EXPECT_EQ(g.game().clock.remaining(Side::WHITE), before);
}

TEST_F(Clocks, AFlagFallEndsTheGame) {
    const struct {
        const char* fen;
        int engine;  // the side the engine plays
        const char* first;  // the person's first move, or none when the engine opens
        const char* message;
        const char* result;
    } cases[] = {
        {FenWriter::START, Side::BLACK, "e2e4", "Black lost on time", "1-0"},  // dropped while it thinks
        {FenWriter::START, Side::WHITE, nullptr, "Black lost on time", "1-0"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Side::BLACK, "e2e3", "Draw: White's time ran out and Black cannot mate",
         "1/2-1/2"},
    };
    for (const auto& c : cases) {
        board.acceptFen(c.fen);
        GUI& g = openTimed();
        g.game().engineSide = c.engine;  // set before the clock starts the engine
        item(g, "game1")->trigger();
        if (c.first != nullptr) drag(std::string(c.first, 2).c_str(), c.first + 2);
        // In the draw the engine moves, and White's clock runs out.
        if (*c.message == 'D' || c.engine == Side::WHITE) hurryEngine();
        now += 60000;
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.game().over; }, 10000)) << c.message;
        EXPECT_FALSE(g.play().thinking());
        EXPECT_EQ(lastStatus(), c.message);
        EXPECT_EQ(label(g, "standing")->text(), c.message);
        EXPECT_EQ(g.game().clock.running(), 0);
        const int plies = board.recordedPlies();
        drag("d2", "d3");  // refused
        EXPECT_EQ(board.recordedPlies(), plies);
        const std::string path = (dir / "flag.pgn").string();
        ASSERT_TRUE(savePgnTo(g, QString::fromStdString(path)));
        EXPECT_NE(readFile(path).find(std::string("[Result \"") + c.result + "\"]"), std::string::npos)
            << readFile(path);
        gui.reset();
    }

    // A move made once the time is up, before the clocks were looked at again,
    // is too late: the game is lost without it.
    board.newGame();
    GUI& g = openTimed();
    item(g, "game1")->trigger();
    drag("e2", "e4");
    hurryEngine();
    now += 60000;
    drag("d2", "d4");
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_TRUE(g.game().over);
    EXPECT_TRUE(statusLines().contains("White lost on time"));
    // Undo takes the flag back with the moves: the clocks show the time they had.
    item(g, "undo")->trigger();
    EXPECT_FALSE(g.game().over);
    EXPECT_TRUE(shows(label(g, "whiteClock"), "White 1:00"));
}

TEST_F(Clocks, NewGameResetsThemUndoGivesTheirTimeBackAndALoadStartsWithout) {
    GUI& g = openTimed();
    item(g, "game5")->trigger();
    drag("e2", "e4");
    hurryEngine();  // Black 5:03
    now += 20000;
    drag("d2", "d4");  // White 4:43
    hurryEngine();  // Black 5:06
    ASSERT_EQ(board.recordedPlies(), 4);
    now += 30000;
    ASSERT_TRUE(shows(label(g, "whiteClock"), "White 4:13"));

    // Back to the position after 1... reply: each side's time after its last
    // move there, and White's clock runs on from it.
    item(g, "undo")->trigger();
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_TRUE(statusLines().contains("The clocks go back with the moves: White 5:00, Black 5:03"));
    EXPECT_TRUE(shows(label(g, "whiteClock"), "White 5:00"));
    EXPECT_EQ(label(g, "blackClock")->text(), "Black 5:03");
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    EXPECT_EQ(lastStatus(), "White to move");

    answer = QMessageBox::Discard;
    item(g, "newGame")->trigger();
    EXPECT_EQ(g.game().clock.running(), 0);
    EXPECT_TRUE(shows(label(g, "whiteClock"), "White 5:00"));
    EXPECT_EQ(label(g, "blackClock")->text(), "Black 5:00");

    const std::string path = (dir / "game.pgn").string();
    { std::ofstream(path) << "1. e4 e5 *\n"; }
    ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
    EXPECT_EQ(g.game().clock.running(), 0);
    EXPECT_TRUE(statusLines().contains("The clocks are stopped: choose a time control to start them"));
    drag("g1", "f3");
    EXPECT_EQ(g.game().clock.running(), 0);  // not counting this game
    item(g, "game10")->trigger();  // chosen: they start, full, for the side to move
    EXPECT_EQ(g.game().clock.running(), Side::BLACK);
    EXPECT_TRUE(shows(label(g, "blackClock"), "Black 10:00"));
    hurryEngine();

    // A level for each move again: no clocks.
    item(g, "second1")->trigger();
    EXPECT_FALSE(g.game().clocked());
    EXPECT_FALSE(label(g, "whiteClock")->isVisible());
}

TEST_F(Clocks, ACustomClockIsAskedForAndRemembered) {
    GUI& g = openTimed();
    QString shown;
    g.prompts().askTimeControl = [&](const QString& current) {
        shown = current;
        return QStringLiteral("0.5+1");
    };
    item(g, "customClock")->trigger();
    EXPECT_EQ(shown, "5+3");
    EXPECT_EQ(g.game().clock.base(), 30000);
    EXPECT_EQ(g.game().clock.increment(), 1000);
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "customClock"));
    EXPECT_EQ(g.windowTitle(), "Tavrin - 30 s + 1 s");
    g.prompts().askTimeControl = [](const QString&) { return QStringLiteral("soon"); };
    item(g, "customClock")->trigger();
    EXPECT_EQ(lastStatuses(2)[0], "Cannot read the clock \"soon\": write minutes+seconds, as 3+2");
    EXPECT_EQ(g.game().clock.base(), 30000);
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "customClock"));
    gui.reset();

    GUI& again = open();
    EXPECT_EQ(again.game().clock.base(), 30000);
    EXPECT_EQ(group(again, "levelGroup")->checkedAction(), item(again, "customClock"));
    EXPECT_TRUE(again.game().clock.counting());
}

// ---- launching from the console -----------------------------------------------------------------------

TEST(Launch, WithoutADisplayItSaysSoAndReturns) {
    ASSERT_TRUE(windowAvailable());
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }
    Board board;
    HistoryWriter writer(board);
    Engine engine(board);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ConsoleReader reader(fds[0]);
    char name[] = "tavrin";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStdout();
    const int status = launchWindow(board, writer, engine, reader, 1, argv);
    const std::string printed = testing::internal::GetCapturedStdout();
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
    }
    ::close(fds[1]);
    EXPECT_NE(status, 0);
    EXPECT_EQ(printed.rfind("info string ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// Opens the window (with a game file when one is named) with console lines
// waiting; 0 when "quit" closed it, the other lines did nothing and the board
// holds the plies expected.
int launchAndQuit(const std::string& gameFile, int plies) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    useTemporarySettings();
    Board board;
    HistoryWriter writer(board);
    board.newGame();
    Engine engine(board);
    int fds[2];
    if (::pipe(fds) != 0) return 3;
    ConsoleReader reader(fds[0]);
    const char lines[] = "uci\ngo depth 3\nquit\n";
    if (::write(fds[1], lines, sizeof lines - 1) != static_cast<ssize_t>(sizeof lines - 1)) return 4;
    char name[] = "tavrin";
    char* argv[] = {name, nullptr};
    const int status = launchWindow(board, writer, engine, reader, 1, argv, gameFile);
    // The caller ends the process at once: what this process made goes now (a
    // death test's child writes its own game file too).
    std::filesystem::remove_all(settingsFolder());
    if (!gameFile.empty()) std::filesystem::remove(gameFile);
    return status == 0 && board.recordedPlies() == plies ? 0 : 5;
}

TEST(Launch, QuitOnTheConsoleClosesTheWindow) {
    // In a process of its own: the window makes the application object.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(launchAndQuit("", 0)), ::testing::ExitedWithCode(0), "");
}

TEST(Launch, OpensTheGameFileItIsGiven) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tavrin_launch_" + std::to_string(::getpid()) + ".pgn")).string();
    { std::ofstream(path) << "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n"; }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(launchAndQuit(path, 4)), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove(path);
}

}  // namespace
