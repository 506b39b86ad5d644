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
#include "ui/GUI.h"
#include "ui/GameClock.h"
#include "ui/Launch.h"
#include "ui/PieceImages.h"
#include "ui/PromotionDialog.h"
#include "ui/TimeLoss.h"

// Fontconfig keeps a cache for the life of the process; the leak checker of
// the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

#include "WindowFixture.h"

namespace {

// ---- layout and menus ------------------------------------------------------------------

TEST_F(Window, HasItsPanesMenusAndStartValues) {
    GUI& g = open(false);
    EXPECT_EQ(g.windowTitle(), "Tavrin - 4 ply");
    EXPECT_EQ(g.label->text(), "GAME STATUS");
    EXPECT_EQ(g.label2->text(), "MOVE HISTORY");
    EXPECT_EQ(g.computerPlayer, Side::BLACK);
    EXPECT_EQ(g.searchDepth, 4);
    EXPECT_EQ(g.searchTime, 9999999);

    QStringList titles;
    for (QAction* a : g.menu->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Difficulty", "TransTable", "Options", "View"}));

    auto items = [](QMenu* m) {
        QStringList texts;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    };
    EXPECT_EQ(items(g.file),
              QStringList({"New Game", "Load Game", "Save Game", "Save As…", "Save as PGN", "Undo", "Exit"}));
    EXPECT_EQ(items(g.edit), QStringList({"Copy PGN", "Copy FEN", "Paste FEN/PGN", "Set Up Position…"}));
    EXPECT_EQ(items(g.difficulty),
              QStringList({"4 Ply", "5 Ply", "6 Ply", "7 Ply", "1 Second", "2 Seconds", "5 Seconds", "10 Seconds",
                           "Game 1+0", "Game 3+2", "Game 5+3", "Game 10+5", "Game 15+10", "Custom Clock…",
                           "Beginner 1000", "Casual 1300", "Club 1600", "Strong 1900", "Full strength"}));
    EXPECT_EQ(items(g.transTable), QStringList({"8   Megabytes", "16  Megabytes", "32  Megabytes", "64  Megabytes",
                                                "128 Megabytes", "256 Megabytes"}));
    EXPECT_EQ(items(g.options),
              QStringList({"Comp plays white", "Comp plays black", "Move Now", "Hint", "Analyse Game…", "1 Thread", "2 Threads", "4 Threads",
                           QStringLiteral("All Cores (%1 Threads)")
                               .arg(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 256)),
                           "Player Name…"}));
    EXPECT_EQ(items(g.view),
              QStringList({"Flip Board", "Why This Score", "First Position", "Previous Move", "Next Move", "Last Position"}));
    EXPECT_EQ(g.newGame->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(g.undo->shortcut(), QKeySequence(QKeySequence::Undo));
    // Spelt out: the platform's Save As key is empty on plain window managers.
    EXPECT_EQ(g.savePgn->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* a : {g.moveNow, g.flip}) EXPECT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_FALSE(g.moveNow->isEnabled());  // nothing to hurry while nobody thinks

    // The settings' items are ticked one to a group, the setting in force.
    const struct {
        QActionGroup* group;
        QAction* ticked;
        int items;
    } groups[] = {{g.levelGroup, g.ply4, 14}, {g.tableGroup, g.mb8, 6}, {g.sideGroup, g.black, 2}};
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
        QAction* GUI::*item;
        int depth, time;
        const char* message;
    } cases[] = {
        {&GUI::ply5, 5, 9999999, "Search Depth is 5 ply"},   {&GUI::ply6, 6, 9999999, "Search Depth is 6 ply"},
        {&GUI::ply7, 7, 9999999, "Search Depth is 7 ply"},   {&GUI::ply4, 4, 9999999, "Search Depth is 4 ply"},
        {&GUI::second1, 49, 1000, "Search Time is 1 second"}, {&GUI::second2, 49, 2000, "Search Time is 2 seconds"},
        {&GUI::second5, 49, 5000, "Search Time is 5 seconds"},
        {&GUI::second10, 49, 10000, "Search Time is 10 seconds"},
    };
    for (const auto& c : cases) {
        (g.*c.item)->trigger();
        EXPECT_EQ(g.searchDepth, c.depth) << c.message;
        EXPECT_EQ(g.searchTime, c.time) << c.message;
        EXPECT_EQ(lastStatuses(2), QStringList({c.message, "White to move"}));
        EXPECT_EQ(g.levelGroup->checkedAction(), g.*c.item) << c.message;
        EXPECT_EQ(g.windowTitle(), "Tavrin - " + g.levelText());
    }
    EXPECT_EQ(g.windowTitle(), "Tavrin - 10 seconds");

    const struct {
        QAction* GUI::*item;
        int buckets;
        const char* message;
    } hashes[] = {
        {&GUI::mb16, 524288, "hashsize is 16 megabytes"},    {&GUI::mb32, 1048576, "hashsize is 32 megabytes"},
        {&GUI::mb64, 2097152, "hashsize is 64 megabytes"},   {&GUI::mb128, 4194304, "hashsize is 128 megabytes"},
        {&GUI::mb256, 8388608, "hashsize is 256 megabytes"}, {&GUI::mb8, 262144, "hashsize is 8 megabytes"},
    };
    for (const auto& h : hashes) {
        (g.*h.item)->trigger();
        EXPECT_EQ(engine.shared.HASHSIZE, h.buckets) << h.message;
        EXPECT_EQ(engine.shared.HashTable->getSize(), h.buckets) << h.message;
        EXPECT_EQ(lastStatuses(2), QStringList({h.message, "White to move"}));
        EXPECT_EQ(g.tableGroup->checkedAction(), g.*h.item) << h.message;
    }
    // The size in force again: the table and what it holds stay.
    const TransTable* table = engine.shared.HashTable.get();
    g.mb8->trigger();
    EXPECT_EQ(engine.shared.HashTable.get(), table);
    EXPECT_EQ(lastStatuses(2), QStringList({"hashsize is 8 megabytes", "White to move"}));
}

TEST_F(Window, EngineTakesTheSideItIsGivenAndTheBoardTurns) {
    GUI& g = open();
    const QRect a1 = view().Pos[sq("a1")]->geometry(), h8 = view().Pos[sq("h8")]->geometry();
    EXPECT_GT(a1.y(), h8.y());  // White at the bottom

    g.white->trigger();
    EXPECT_EQ(g.computerPlayer, Side::WHITE);
    EXPECT_TRUE(statusLines().contains("Computer plays white"));
    EXPECT_TRUE(view().isFlipped());
    EXPECT_LT(view().Pos[sq("a1")]->geometry().y(), view().Pos[sq("h8")]->geometry().y());
    // White is to move: the engine moves now.
    EXPECT_TRUE(g.thinking());
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "best move is " + entry(0));
    EXPECT_EQ(lastStatus(), "Black to move");
    EXPECT_EQ(g.sideGroup->checkedAction(), g.white);

    g.black->trigger();
    EXPECT_EQ(g.computerPlayer, Side::BLACK);
    EXPECT_FALSE(view().isFlipped());
    // Black is to move now, so the engine moves again, as Black.
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.turn, Side::WHITE);
}

TEST_F(Window, ExitAsksTheOwnerToEndTheLoop) {
    GUI& g = open();
    QSignalSpy spy(&g, &GUI::exitRequested);
    g.exit->trigger();
    EXPECT_EQ(spy.count(), 1);
}

// ---- the person's move ------------------------------------------------------------------

TEST_F(Window, DragThroughTheWindowPlaysTheMoveAndTheEngineAnswers) {
    GUI& g = open();
    dragThroughWindow("e2", "e4");
    // The board is the engine's while it thinks: only the window is looked at.
    ASSERT_TRUE(g.thinking());
    EXPECT_EQ(linesStartingWith("Tavrin is thinking ..."), 1);
    EXPECT_EQ(view().theLabel[sq("e4")]->getPiece(), Piece::WPAWN);
    EXPECT_EQ(view().theLabel[sq("e2")]->getPiece(), Piece::NONE);
    EXPECT_EQ(g.theText2->toPlainText(), "1. e4");

    waitForEngine();
    EXPECT_EQ(record()[0], "e4 ");
    EXPECT_EQ(board.piece_in_square[sq("e4")], Piece::WPAWN);
    ASSERT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.piece_in_square[sq("d2")], Piece::WPAWN);
    EXPECT_TRUE(statusLines().contains("best move is " + entry(1)));
    EXPECT_EQ(lastStatus(), "White to move");
    // The history pane shows the record; the board shows the reply.
    EXPECT_EQ(g.theText2->toPlainText(), "1. e4 " + entry(1));
    const int32_t reply = board.recordedMove(1);
    EXPECT_EQ(view().theLabel[MoveFunctions::getTo(reply)]->getPiece(), MoveFunctions::getPiece(reply));
    EXPECT_EQ(view().theLabel[MoveFunctions::getFrom(reply)]->getPiece(), Piece::NONE);
    EXPECT_TRUE(view().Pos[MoveFunctions::getTo(reply)]->isLastMove());
}

TEST_F(Window, MovesAreRefusedWhileTheEngineThinks) {
    GUI& g = open();
    g.searchDepth = 9;  // long enough to try a move meanwhile
    drag("e2", "e4");
    ASSERT_TRUE(g.thinking());
    drag("d2", "d4");
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "Tavrin is thinking: wait for its move");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();
    EXPECT_EQ(view().theLabel[sq("d2")]->getPiece(), Piece::WPAWN);
    g.stopEngine();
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
    EXPECT_FALSE(gui->thinking());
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
    EXPECT_FALSE(g.undo->isEnabled());  // nothing to take back
    drag("e2", "e4");
    EXPECT_TRUE(g.undo->isEnabled());  // while the engine thinks too
    waitForEngine();
    g.undo->trigger();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_FALSE(g.undo->isEnabled());
    drag("e2", "e4");
    waitForEngine();
    drag("d2", "d4");
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 4);
    const QString taken = "Took back d4 " + entry(3);
    g.undo->trigger();
    EXPECT_EQ(statusLines().mid(statusLines().size() - 2), QStringList({taken, "White to move"}));
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.turn, Side::WHITE);
    EXPECT_EQ(view().theLabel[sq("d2")]->getPiece(), Piece::WPAWN);
    EXPECT_FALSE(g.thinking());

    // While the engine thinks: its search is dropped and the person's move goes.
    drag("d2", "d4");
    ASSERT_TRUE(g.thinking());
    g.undo->trigger();
    EXPECT_FALSE(g.thinking());
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.piece_in_square[sq("d2")], Piece::WPAWN);
    EXPECT_EQ(lastStatus(), "White to move");
    EXPECT_EQ(g.theText2->toPlainText(), "1. e4 " + entry(1));

    g.newGame->trigger();
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_EQ(board.piece_in_square, Board::init);
    EXPECT_TRUE(g.theText2->toPlainText().isEmpty());
}

TEST_F(Window, EngineOpeningMoveIsNotTakenBackAlone) {
    GUI& g = open();
    g.white->trigger();
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(g.undo->isEnabled());
    g.undo->trigger();
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(g.thinking());
    EXPECT_EQ(lastStatus(), "Black to move");
    // With the person's reply there is a move and its answer to take back.
    drag("e7", "e5");
    waitForEngine();
    EXPECT_TRUE(g.undo->isEnabled());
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
        EXPECT_TRUE(g.gameOff) << c.message;
        EXPECT_FALSE(g.thinking()) << c.message;
        gui.reset();
    }

    // Bishops on both colours can still mate: play goes on.
    board.acceptFen("1b2k3/8/8/8/8/8/3r4/4KB2 w - - 0 1");
    GUI& g = open();
    drag("e1", "d2");
    EXPECT_FALSE(g.gameOff);
    waitForEngine();
}

TEST_F(Window, ThreefoldRepetitionEndsTheGameAndUndoResumesIt) {
    GUI& g = open();
    g.computerPlayer = 0;  // the person moves both sides
    const char* dance[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"},
                              {"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (const auto& m : dance) {
        EXPECT_FALSE(g.gameOff) << board.recordedPlies();
        drag(m[0], m[1]);
    }
    ASSERT_EQ(board.recordedPlies(), 8);
    EXPECT_TRUE(g.gameOff);
    EXPECT_EQ(lastStatus(), "Draw by threefold repetition");
    // The walk back and forth leaves the board as it was.
    EXPECT_EQ(board.piece_in_square, Board::init);
    EXPECT_EQ(record().size(), 8u);

    drag("e2", "e4");  // refused: the game is over
    EXPECT_EQ(board.recordedPlies(), 8);
    EXPECT_EQ(lastStatuses(2),
              QStringList({"The game is over: start a new game, load one or undo", "Draw by threefold repetition"}));

    // Both sides are the person's, so a take-back is two plies.
    g.undo->trigger();
    EXPECT_FALSE(g.gameOff);
    EXPECT_EQ(board.recordedPlies(), 6);
    drag("e2", "e4");
    EXPECT_EQ(board.recordedPlies(), 7);
}

// ---- save and load ------------------------------------------------------------------------------

TEST_F(Window, SaveWritesTheTagsThenTheRecord) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    const std::string path = (dir / "game.pgn").string();
    ASSERT_TRUE(g.saveGame(QString::fromStdString(path)));
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 ");

    // Save Game writes to that file again without asking, replacing its content.
    { std::ofstream(path) << "old content that is longer than the game\n"; }
    writer.acceptMoves("b8c6");
    withoutDialog([&] { g.save->trigger(); });
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
    EXPECT_EQ(lastStatuses(2), QStringList({"Saved the game to " + QString::fromStdString(path), "White to move"}));

    // Save As asks; a cancelled dialog writes nothing.
    QTimer::singleShot(0, [&] { QApplication::activeModalWidget()->close(); });
    writer.acceptMoves("f1c4");
    g.saveAs->trigger();
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
    EXPECT_TRUE(g.hasUnsavedMoves());

    // A name typed without an extension gets ".pgn", and the file is the
    // game's from then on, also for the question before a new game.
    fs::create_directories(dir / "other");
    chooseFile((dir / "other" / "named").string());
    g.saveAs->trigger();
    const std::string named = (dir / "other" / "named.pgn").string();
    EXPECT_EQ(readFile(named), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \nBc4 ");
    EXPECT_EQ(g.gameFile(), QString::fromStdString(named));
    writer.acceptMoves("g8f6");
    answer = QMessageBox::Save;
    withoutDialog([&] { g.newGame->trigger(); });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(readFile(named), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \nBc4 Nf6 \n");
    EXPECT_TRUE(g.gameFile().isEmpty());  // a new game has no file yet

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
    gui->load->trigger();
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
    g.computerPlayer = 0;
    for (const std::string& path : {pgn, own}) {
        ASSERT_TRUE(g.loadGame(QString::fromStdString(path)));
        drag("g1", "f3");
        withoutDialog([&] { g.save->trigger(); });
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
    ASSERT_TRUE(g.saveGame(QString::fromStdString(path)));
    const std::vector<std::string> saved = record();
    const std::array<int, 64> position = board.piece_in_square;
    const QString pane = g.theText2->toPlainText();

    g.newGame->trigger();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    g.load->trigger();
    EXPECT_EQ(g.theText2->toPlainText(), pane);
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
        {"move now", [](GUI& g) { g.moveNow->trigger(); }},
        {"side", [](GUI& g) { g.black->trigger(); }},
    };
    for (const auto& r : resumes) {
        GUI& g = open();
        ASSERT_TRUE(g.loadGame(QString::fromStdString(path)));
        EXPECT_FALSE(g.thinking()) << r.name;
        EXPECT_EQ(lastStatus(), waiting) << r.name;
        EXPECT_TRUE(g.moveNow->isEnabled()) << r.name;
        g.ply4->trigger();  // a setting does not end the wait
        EXPECT_FALSE(g.thinking()) << r.name;
        EXPECT_EQ(lastStatus(), waiting) << r.name;
        g.searchDepth = 2;
        r.act(g);
        EXPECT_TRUE(g.thinking()) << r.name;
        waitForEngine();
        EXPECT_EQ(board.recordedPlies(), 4) << r.name;
        EXPECT_EQ(lastStatus(), "White to move") << r.name;
        gui.reset();
    }

    // The person moves for the engine, then for themselves: the engine answers that.
    GUI& g = open();
    ASSERT_TRUE(g.loadGame(QString::fromStdString(path)));
    drag("b8", "c6");
    EXPECT_FALSE(g.thinking());
    EXPECT_EQ(lastStatus(), "White to move");
    drag("e7", "e6");  // not Black's turn now
    EXPECT_EQ(board.recordedPlies(), 4);
    drag("f1", "b5");
    EXPECT_TRUE(g.thinking());
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 6);
}

TEST_F(Window, GameFromASetUpPositionSavesAndLoadsBack) {
    // The promotion's record entry "b8N" reads only from the set-up position.
    const std::string source = (dir / "setup.pgn").string();
    { std::ofstream(source) << "[SetUp \"1\"]\n[FEN \"7k/1P6/8/8/8/8/6K1/8 w - - 0 1\"]\n\n*\n"; }
    GUI& g = open();
    ASSERT_TRUE(g.loadGame(QString::fromStdString(source)));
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
    withoutDialog([&] { g.newGame->trigger(); });
    ASSERT_EQ(questions, 1);
    const std::string text = readFile(source);
    EXPECT_EQ(text, "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"\"]\n[Black \"\"]\n"
                    "[SetUp \"1\"]\n[FEN \"7k/1P6/8/8/8/8/6K1/8 w - - 0 1\"]\nb8N ");
    ASSERT_TRUE(g.loadGame(QString::fromStdString(source))) << statusLines().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(FenWriter::fen(board), fen);
    EXPECT_EQ(record(), played);

    const std::string path = (dir / "saved.pgn").string();
    chooseFile(path);
    g.saveAs->trigger();
    EXPECT_EQ(readFile(path), text);
}

TEST_F(Window, FailedLoadKeepsTheGameInProgress) {
    GUI& g = open();
    drag("e2", "e4");
    waitForEngine();
    g.ply5->trigger();
    g.searchDepth = 2;
    const std::vector<std::string> before = record();
    const std::string fen = FenWriter::fen(board);
    const QString pane = g.theText2->toPlainText();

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
        EXPECT_FALSE(g.loadGame(QString::fromStdString(c.path)));
        EXPECT_TRUE(statusLines().at(statusLines().size() - 2).startsWith(c.message))
            << statusLines().join('\n').toStdString();
        EXPECT_EQ(lastStatus(), "White to move");
        ASSERT_EQ(errors.size(), 1) << c.path;
        EXPECT_TRUE(errors[0].startsWith(c.message));
        // Board, record, side and settings as they were.
        EXPECT_EQ(record(), before) << c.path;
        EXPECT_EQ(FenWriter::fen(board), fen) << c.path;
        EXPECT_EQ(g.theText2->toPlainText(), pane);
        EXPECT_EQ(g.computerPlayer, Side::BLACK);
        EXPECT_EQ(g.levelGroup->checkedAction(), g.ply5);
        EXPECT_FALSE(g.thinking());
    }

    // A search under way goes on undisturbed.
    drag("d2", "d4");
    ASSERT_TRUE(g.thinking());
    EXPECT_FALSE(g.loadGame(QString::fromStdString(corrupt)));
    EXPECT_TRUE(g.thinking());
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
        g.load->trigger();
        EXPECT_EQ(FenWriter::fen(board), c.fen) << c.text;
        EXPECT_EQ(lastStatus(), c.state) << c.text;
        EXPECT_FALSE(g.thinking());
        EXPECT_FALSE(g.hasUnsavedMoves());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(g.gameOff);
    EXPECT_EQ(g.computerPlayer, Side::BLACK);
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
            EXPECT_FALSE(pgn ? g.saveGamePgn(path) : g.saveGame(path)) << p;
            const QString prefix = "Cannot save the game to " + path + ": ";
            const QString message = lastStatuses(2)[0];
            EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
            EXPECT_GT(message.size(), prefix.size() + 3) << "no reason given";
            EXPECT_EQ(lastStatus(), "White to move");
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0], message);
            EXPECT_TRUE(g.hasUnsavedMoves());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(Window, SaveAsPgnWritesStandardPgn) {
    GUI& g = open();
    g.ply6->trigger();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 f3g5 d7d5 e4d5 f6d5 g5f7 e8f7 d1f3"));
    const std::string path = (dir / "game.pgn").string();
    chooseFile(path);
    g.savePgn->trigger();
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
    EXPECT_FALSE(g.hasUnsavedMoves());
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
             gui->undo->trigger();
             drag("g8", "f6");
         },
         "*",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nf6 *\n"},
    };
    for (const auto& c : cases) {
        GUI& g = open();
        g.computerPlayer = 0;  // the person moves both sides
        ASSERT_TRUE(g.loadGame(QString::fromStdString(path)));
        c.change();
        const std::string saved = (dir / "saved.pgn").string();
        chooseFile(saved);
        g.savePgn->trigger();
        EXPECT_EQ(readFile(saved), tags + "[Result \"" + c.result + "\"]\n" + more + "\n" + c.movetext) << c.name;
        gui.reset();
    }
}

TEST_F(Window, PlayerNameIsAskedRememberedAndSaved) {
    GUI& g = open();
    QString shown;
    g.askPlayerName = [&](const QString& current) {
        shown = current;
        return QStringLiteral(" Dana ");
    };
    g.playerNameItem->trigger();
    EXPECT_EQ(shown, "Player");
    EXPECT_EQ(lastStatuses(2), QStringList({"Player name is Dana", "White to move"}));
    g.askPlayerName = [](const QString&) { return QString(); };  // cancelled: the name stays
    g.playerNameItem->trigger();
    gui.reset();

    open();
    EXPECT_EQ(gui->playerName(), "Dana");
    ASSERT_TRUE(writer.acceptMoves("e2e4"));
    const std::string path = (dir / "named.pgn").string();
    ASSERT_TRUE(gui->saveGamePgn(QString::fromStdString(path)));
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
        {"new game", [](GUI& g) { g.newGame->trigger(); }, {"New game", "White to move"}},
        {"undo", [](GUI& g) { g.undo->trigger(); }, {"Took back e4", "White to move"}},
        {"load", [&](GUI& g) { g.loadGame(QString::fromStdString(saved)); },
         {"Loaded " + QString::fromStdString(saved) + ": 2 plies", "White to move"}},
        {"side", [](GUI& g) { g.white->trigger(); }, {"Computer plays white", "Black to move"}},
    };
    for (const auto& c : cases) {
        board.newGame();
        GUI& g = open();
        g.searchDepth = 40;  // a search that does not end by itself
        drag("e2", "e4");
        ASSERT_TRUE(g.thinking());
        c.act(g);
        EXPECT_FALSE(g.thinking()) << c.name;
        EXPECT_EQ(statusLines().mid(statusLines().size() - c.last.size()), c.last) << c.name;
        gui.reset();
    }
}

TEST_F(Window, SettingsChosenDuringASearchApplyFromTheNextOne) {
    GUI& g = open();
    startLongSearch();
    const TransTable* table = engine.shared.HashTable.get();
    const int search = g.searchNumber();
    // The current side again: nothing changes, the search goes on, and its
    // line follows the message.
    g.white->trigger();
    EXPECT_TRUE(g.thinking());
    EXPECT_EQ(g.searchNumber(), search);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "Computer plays white");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();

    g.ply5->trigger();
    EXPECT_TRUE(g.thinking());
    EXPECT_EQ(g.searchDepth, 5);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2),
              "(from the next search: the search under way keeps its limits)");
    g.mb32->trigger();
    EXPECT_TRUE(g.thinking());
    EXPECT_EQ(engine.shared.HashTable.get(), table);  // the running search keeps its table
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "hashsize is 32 megabytes from the next search");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();
    EXPECT_EQ(g.tableGroup->checkedAction(), g.mb32);
    EXPECT_EQ(g.searchNumber(), search);
    // What the search thinks goes on showing on the last line, not the first.
    const QString first = statusLines().filter("Tavrin is thinking").first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastStatus().contains("depth"); }, 20000));
    EXPECT_EQ(statusLines().filter("Tavrin is thinking").first(), first);

    // The next search: 5 plies and the new table.
    g.moveNow->trigger();
    waitForEngine();
    drag("e7", "e5");
    ASSERT_TRUE(g.thinking());
    EXPECT_EQ(engine.shared.HASHSIZE, 1048576);
    waitForEngine();
    const QString last = statusLines().filter("Tavrin is thinking").last();
    EXPECT_TRUE(last.startsWith("Tavrin is thinking ... depth 5, ")) << last.toStdString();
}

TEST_F(Window, CheckIsMarkedOnTheBoardAndInTheStatus) {
    board.acceptFen("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2");
    GUI& g = open();
    g.computerPlayer = 0;  // the person moves both sides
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
    EXPECT_TRUE(g.gameOff);
    EXPECT_TRUE(view().Pos[sq("g1")]->isCheck());
}

TEST_F(Window, HistoryShowsMoveNumbersAndMarksTheCurrentMove) {
    GUI& g = open();
    g.computerPlayer = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    EXPECT_EQ(g.theText2->toPlainText(), "1. e4 e5\n2. Nf3");
    auto current = [&] {
        const auto marks = g.theText2->extraSelections();
        return marks.size() == 1 ? marks[0].cursor.selectedText() : QString();
    };
    EXPECT_EQ(current(), "Nf3");
    drag("b8", "c6");
    EXPECT_EQ(g.theText2->toPlainText(), "1. e4 e5\n2. Nf3 Nc6");
    EXPECT_EQ(current(), "Nc6");

    // Black first, from a set-up position's number.
    board.acceptFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 12");
    EXPECT_TRUE(g.theText2->toPlainText().isEmpty());
    EXPECT_EQ(current(), "");
    ASSERT_TRUE(writer.acceptMoves("e8d7 a1a7 d7e6"));
    EXPECT_EQ(g.theText2->toPlainText(), "12... Kd7\n13. Ra7+ Ke6");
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
        g.computerPlayer = 0;
        ASSERT_TRUE(writer.acceptMoves(c.moves)) << c.moves;
        EXPECT_EQ(g.theText2->toPlainText(), c.pane);
        EXPECT_EQ(entry(board.recordedPlies() - 1), c.entry);
        // The mark is on the last move, not on the result.
        const auto marks = g.theText2->extraSelections();
        ASSERT_EQ(marks.size(), 1);
        EXPECT_FALSE(marks[0].cursor.selectedText().contains('-')) << marks[0].cursor.selectedText().toStdString();
        gui.reset();
    }
}

// ---- moving by clicks, flipping, hurrying the engine -------------------------------------------

TEST_F(Window, ClickThenClickATargetPlaysTheMove) {
    GUI& g = open();
    g.computerPlayer = 0;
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
    EXPECT_TRUE(g.flip->isCheckable());
    EXPECT_FALSE(g.flip->isChecked());
    g.flip->trigger();
    EXPECT_FALSE(whiteAtBottom());
    EXPECT_TRUE(g.flip->isChecked());
    EXPECT_EQ(g.computerPlayer, Side::BLACK);
    EXPECT_FALSE(g.thinking());
    // Moves are still made on the squares as shown.
    drag("e2", "e4");
    EXPECT_EQ(board.piece_in_square[sq("e4")], Piece::WPAWN);
    waitForEngine();
    g.flip->trigger();
    EXPECT_TRUE(whiteAtBottom());
    EXPECT_FALSE(g.flip->isChecked());
    // The engine taking White turns the board, and the tick follows it.
    g.white->trigger();
    EXPECT_FALSE(whiteAtBottom());
    EXPECT_TRUE(g.flip->isChecked());
}

TEST_F(Window, MoveNowPlaysTheBestMoveFoundSoFar) {
    GUI& g = open();
    g.moveNow->trigger();  // disabled while nobody thinks: nothing happens
    EXPECT_EQ(board.recordedPlies(), 0);
    startLongSearch();
    EXPECT_TRUE(g.moveNow->isEnabled());
    // What the engine thinks shows on its line as the search deepens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLines().filter(QRegularExpression(
                                          "^Tavrin is thinking \\.\\.\\. depth ([3-9]|\\d\\d+), [+-]\\d+\\.\\d\\d, \\S+$")).size() == 1; },
                                20000))
        << statusLines().join('\n').toStdString();
    g.moveNow->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.thinking(); }, 10000));
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(g.moveNow->isEnabled());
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
        int depth, score;
        const char* move;
        const char* text;
    } cases[] = {
        {6, 35, "f1b5", "depth 6, +0.35, Bb5"},
        {2, -120, "f3e5", "depth 2, -1.20, Nxe5"},
        {9, Score::MATE - 5, "f3g5", "depth 9, +M3, Ng5"},
        {9, 4 - Score::MATE, "e1e2", "depth 9, -M2, Ke2"},
        {4, 0, "e7e5", "depth 4, +0.00, e7e5"},  // no move here: as it came
    };
    for (const auto& c : cases) {
        SearchInfo info;
        info.depth = c.depth;
        info.score = c.score;
        // The move as a word of its own squares, read by the window on the root.
        const std::string text = c.move;
        const int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
        info.pv[0] = MoveFunctions::makeMove(to, from, 0, Piece::NONE, MoveType::ORDINARY, 0);
        info.pvLength = 1;
        EXPECT_EQ(EngineLine::describe(root, info), c.text) << c.move;
    }
    EXPECT_EQ(FenWriter::fen(root), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
}

// ---- moves not saved ------------------------------------------------------------------------------

TEST_F(Window, UnsavedMovesAreNotDroppedWithoutAsking) {
    GUI& g = open();
    g.newGame->trigger();  // nothing played: nothing to ask
    EXPECT_EQ(questions, 0);
    drag("e2", "e4");
    waitForEngine();

    answer = QMessageBox::Cancel;
    g.newGame->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(board.recordedPlies(), 2);
    QSignalSpy exits(&g, &GUI::exitRequested);
    g.exit->trigger();
    EXPECT_EQ(exits.count(), 0);
    EXPECT_FALSE(g.close());  // the close button asks too
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(questions, 3);

    // Save: the file is written, then the new game starts.
    answer = QMessageBox::Save;
    const std::string path = (dir / "kept.txt").string();
    chooseFile(path);
    g.newGame->trigger();
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(board.recordedPlies(), 0);
    const PgnRead kept = PgnReader::read(readFile(path));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.game.moves.size(), 2u);

    // Saved, then loaded: nothing new to ask about.
    g.loadGame(QString::fromStdString(path));
    g.newGame->trigger();
    EXPECT_EQ(questions, 4);

    answer = QMessageBox::Discard;
    drag("d2", "d4");
    waitForEngine();
    g.exit->trigger();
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
    g.newGame->trigger();
    EXPECT_EQ(asked, "The game has moves that were not saved. Save them?");
    EXPECT_EQ(board.recordedPlies(), 2);
}

// ---- settings between runs ------------------------------------------------------------------------

TEST_F(Window, SettingsAreRememberedBetweenRuns) {
    {
        GUI& g = open();
        g.second5->trigger();
        g.mb64->trigger();
        g.resize(1000, 700);
        g.white->trigger();
        gui.reset();
    }
    engine.resizeHash(262144);
    GUI& g = open(false);
    g.stopEngine();
    EXPECT_EQ(g.searchTime, 5000);
    EXPECT_EQ(g.searchDepth, 49);
    EXPECT_EQ(g.computerPlayer, Side::WHITE);
    EXPECT_EQ(engine.shared.HASHSIZE, 2097152);
    EXPECT_EQ(g.size(), QSize(1000, 700));
    EXPECT_EQ(g.levelGroup->checkedAction(), g.second5);
    EXPECT_EQ(g.tableGroup->checkedAction(), g.mb64);
    EXPECT_EQ(g.sideGroup->checkedAction(), g.white);
    EXPECT_EQ(g.windowTitle(), "Tavrin - 5 seconds");
    EXPECT_TRUE(view().isFlipped());

    // Values no item sets are not taken up.
    gui.reset();
    QSettings().setValue("engine/depth", 3);
    QSettings().setValue("engine/side", 7);
    open(false);
    EXPECT_EQ(gui->searchDepth, 4);
    EXPECT_EQ(gui->computerPlayer, Side::BLACK);
}

// The named strengths and the engine's threads: ticked, in the title, taken by
// the engine when its next search starts, remembered, and given back to the
// engine's owner when the window closes.
TEST_F(Window, StrengthAndThreadsApplyFromTheNextSearch) {
    {
        GUI& g = open();
        g.club->trigger();
        g.threads4->trigger();
        EXPECT_EQ(g.strengthGroup->checkedAction(), g.club);
        EXPECT_EQ(g.threadGroup->checkedAction(), g.threads4);
        EXPECT_EQ(g.windowTitle(), "Tavrin - 2 ply, Club 1600, 4 threads");
        EXPECT_EQ(lastStatuses(2), QStringList({"Tavrin thinks on 4 threads", "White to move"}));
        // Nothing reaches the engine before it thinks.
        EXPECT_EQ(engine.threadCount(), 1);
        drag("e2", "e4");  // the engine, playing Black, answers
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.thinking() && board.recordedPlies() == 2; }, 20000));
        EXPECT_EQ(engine.threadCount(), 4);
        gui.reset();
    }
    // Closed: the engine is as its owner had it.
    EXPECT_EQ(engine.threadCount(), 1);
    GUI& g = open(false);
    EXPECT_EQ(g.strengthGroup->checkedAction(), g.club);
    EXPECT_EQ(g.threadGroup->checkedAction(), g.threads4);
    g.fullStrength->trigger();
    g.threads1->trigger();
    EXPECT_EQ(g.windowTitle(), "Tavrin - 4 ply");
}

// ---- threads and the window's life -----------------------------------------------------------------

TEST_F(Window, ClosingWhileTheEngineThinksIsSafe) {
    board.acceptFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    GUI& g = open();
    g.ply7->trigger();
    g.white->trigger();
    ASSERT_TRUE(g.thinking());
    g.close();
    EXPECT_FALSE(g.thinking());
    gui.reset();
    // The engine is usable again by its owner.
    SearchRequest request;
    request.depth = 2;
    EXPECT_NE(engine.search(request), 0);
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
    ASSERT_TRUE(g.thinking());
    EXPECT_EQ(g.windowTitle(), "Tavrin - 5 min + 3 s");
    EXPECT_EQ(g.gameClock.running(), Side::BLACK);
    EXPECT_TRUE(g.blackClock->isVisible());
    // Several info lines may come in at once: any depth from 5 on will do.
    const QRegularExpression deep("^Check: Tavrin is thinking \\.\\.\\. depth ([5-9]|\\d\\d+), ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep.match(lastStatus()).hasMatch(); }, 20000))
        << lastStatus().toStdString();
    EXPECT_TRUE(view().Pos[sq("f7")]->isCheck());
    EXPECT_TRUE(view().Pos[sq("f3")]->isLastMove());
    EXPECT_TRUE(g.theText2->toPlainText().endsWith("6. Nxf7 Kxf7\n7. Qf3+"));
    const QImage shot = g.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Under a real display, TAVRIN_SCREENSHOT=docs/screenshot.png refreshes
    // the picture in the README, and TAVRIN_MENU_SCREENSHOT takes the
    // Difficulty menu open, its setting ticked.
    if (const char* path = std::getenv("TAVRIN_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(path));
    }
    if (const char* path = std::getenv("TAVRIN_MENU_SCREENSHOT")) {
        g.difficulty->popup(g.mapToGlobal(g.menu->actionGeometry(g.difficulty->menuAction()).bottomLeft()));
        QTest::qWait(500);
        EXPECT_TRUE(g.screen()->grabWindow(0).copy(g.frameGeometry()).save(path));
        g.difficulty->hide();
    }
    g.moveNow->trigger();
    waitForEngine();
}

// ---- clocks -----------------------------------------------------------------------------------------

TEST(GameClock, RunsForOneSideAndKeepsEachMovesTime) {
    int64_t t = 1000;
    GameClock clock;
    clock.now = [&] { return t; };
    clock.reset(60000, 2000);
    EXPECT_EQ(clock.running(), 0);
    clock.start(Side::WHITE);
    t += 7500;
    EXPECT_EQ(clock.remaining(Side::WHITE), 52500);
    EXPECT_EQ(clock.remaining(Side::BLACK), 60000);
    clock.press(0);  // White's move: its increment, Black's clock runs
    EXPECT_EQ(clock.running(), Side::BLACK);
    EXPECT_EQ(clock.afterPly(0), 54500);
    t += 60000;
    EXPECT_TRUE(clock.flagFell());
    clock.stop();
    EXPECT_EQ(clock.remaining(Side::BLACK), 0);
    EXPECT_FALSE(clock.flagFell());  // stopped: nothing runs out
    t += 5000;
    EXPECT_EQ(clock.remaining(Side::WHITE), 54500);
    clock.forgetFrom(0);
    EXPECT_FALSE(clock.afterPly(0));
}

TEST(GameClock, ShowsTenthsUnderTenSecondsAndReadsTimeControls) {
    const struct {
        int64_t ms;
        const char* shown;
    } shown[] = {{272000, "4:32"}, {3900000, "1:05:00"}, {10000, "0:10"}, {9349, "0:09.3"}, {-40, "0:00.0"}};
    for (const auto& c : shown) EXPECT_EQ(GameClock::display(c.ms), c.shown) << c.ms;

    const struct {
        const char* text;
        bool ok;
        int64_t base, increment;
    } read[] = {{"3+2", true, 180000, 2000}, {"0.5+0", true, 30000, 0}, {"90+30", true, 5400000, 30000},
                {"3", false, 0, 0},          {"0+5", false, 0, 0},      {"3+-1", false, 0, 0},
                {"x+2", false, 0, 0},        {"3+2s", false, 0, 0},     {"+2", false, 0, 0}};
    for (const auto& c : read) {
        int64_t base = 0, increment = 0;
        EXPECT_EQ(GameClock::parse(c.text, base, increment), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(base, c.base) << c.text;
        EXPECT_EQ(increment, c.increment) << c.text;
    }
}

TEST(TimeLoss, AKingWithAtMostOneMinorPieceCannotMate) {
    const struct {
        const char* fen;
        bool black;  // whether Black can mate; White always can here
    } cases[] = {{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},     {"4k1n1/8/8/8/8/8/8/R3K3 w - - 0 1", false},
                 {"4kb2/8/8/8/8/8/8/R3K3 w - - 0 1", false},    {"4kbn1/8/8/8/8/8/8/R3K3 w - - 0 1", true},
                 {"4k3/7p/8/8/8/8/8/R3K3 w - - 0 1", true},     {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", true},
                 {"4kb2/2b5/8/8/8/8/8/R3K3 w - - 0 1", true}};
    for (const auto& c : cases) {
        Board b;
        b.acceptFen(c.fen);
        EXPECT_TRUE(TimeLoss::canMate(b, Side::WHITE)) << c.fen;
        EXPECT_EQ(TimeLoss::canMate(b, Side::BLACK), c.black) << c.fen;
    }
}

class Clocks : public Window {
protected:
    // The window with its clocks on a time the test moves on.
    GUI& openTimed() {
        GUI& g = open();
        g.gameClock.now = [this] { return now; };
        return g;
    }
    // Waits for the clocks' next look at the time to show text on a clock.
    bool shows(QLabel* clock, const QString& text) {
        return QTest::qWaitFor([&] { return clock->text() == text; }, 10000);
    }
    // Ends the engine's search, long under a clock, once it has a move.
    void hurryEngine() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !gui->thinking() || lastStatus().contains("depth"); }, 20000));
        if (gui->thinking()) gui->moveNow->trigger();
        waitForEngine();
    }
    int64_t now = 0;
};

TEST_F(Clocks, RunForTheSideToMoveAndTheEngineSpendsItsOwn) {
    GUI& g = openTimed();
    EXPECT_FALSE(g.whiteClock->isVisible());
    g.game3->trigger();
    EXPECT_EQ(g.windowTitle(), "Tavrin - 3 min + 2 s");
    EXPECT_EQ(g.levelGroup->checkedAction(), g.game3);
    EXPECT_TRUE(g.whiteClock->isVisible());
    EXPECT_EQ(g.gameClock.running(), Side::WHITE);
    now += 7000;
    EXPECT_TRUE(shows(g.whiteClock, "White 2:53"));
    EXPECT_EQ(g.blackClock->text(), "Black 3:00");

    // White's move: its clock gains the increment; the engine's runs, and its
    // search gets the UCI budget of its clock.
    drag("e2", "e4");
    ASSERT_TRUE(g.thinking());
    EXPECT_EQ(g.gameClock.running(), Side::BLACK);
    EXPECT_EQ(g.searchLimit(), TimeBudget::forMove(180000, 2000, 40));
    now += 4000;
    hurryEngine();
    EXPECT_TRUE(shows(g.blackClock, "Black 2:58"));  // 180 - 4 + 2 seconds
    EXPECT_EQ(g.whiteClock->text(), "White 2:55");
    now += 9000;
    drag("d2", "d4");
    ASSERT_TRUE(g.thinking());
    EXPECT_EQ(g.searchLimit(), TimeBudget::forMove(178000, 2000, 40));
    hurryEngine();

    // Saved as PGN: the time control and each move's clock, read back.
    const std::string path = (dir / "timed.pgn").string();
    ASSERT_TRUE(g.saveGamePgn(QString::fromStdString(path)));
    const PgnRead back = PgnReader::read(readFile(path));
    ASSERT_TRUE(back.ok()) << readFile(path);
    EXPECT_EQ(back.game.tag("TimeControl"), "180+2");
    EXPECT_EQ(back.game.notes.after,
              (std::vector<std::string>{"{[%clk 0:02:55]}", "{[%clk 0:02:58]}", "{[%clk 0:02:48]}", "{[%clk 0:03:00]}"}));
}

TEST_F(Clocks, AFlagFallEndsTheGame) {
    const struct {
        const char* fen;
        int engine;  // the side the engine plays
        const char* message;
        const char* result;
    } cases[] = {
        {FenWriter::START, Side::BLACK, "White lost on time", "0-1"},
        {FenWriter::START, Side::WHITE, "White lost on time", "0-1"},  // dropped while it thinks
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Side::BLACK, "Draw: White's time ran out and Black cannot mate",
         "1/2-1/2"},
    };
    for (const auto& c : cases) {
        board.acceptFen(c.fen);
        GUI& g = openTimed();
        g.computerPlayer = c.engine;  // set before the clock starts the engine
        g.game1->trigger();
        EXPECT_EQ(g.thinking(), c.engine == Side::WHITE) << c.message;
        now += 60000;
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.gameOff; }, 10000)) << c.message;
        EXPECT_FALSE(g.thinking());
        EXPECT_EQ(board.recordedPlies(), 0);
        EXPECT_EQ(lastStatus(), c.message);
        EXPECT_EQ(g.whiteClock->text(), "White 0:00.0");
        EXPECT_EQ(g.gameClock.running(), 0);
        drag("e2", "e4");  // refused
        EXPECT_EQ(board.recordedPlies(), 0);
        const std::string path = (dir / "flag.pgn").string();
        ASSERT_TRUE(g.saveGamePgn(QString::fromStdString(path)));
        EXPECT_NE(readFile(path).find(std::string("[Result \"") + c.result + "\"]"), std::string::npos)
            << readFile(path);
        gui.reset();
    }

    // A move made once the time is up, before the clocks were looked at again,
    // is too late: the game is lost without it.
    board.newGame();
    GUI& g = openTimed();
    g.game1->trigger();
    now += 60000;
    drag("e2", "e4");
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_TRUE(g.gameOff);
    EXPECT_TRUE(statusLines().contains("White lost on time"));
}

TEST_F(Clocks, NewGameResetsThemUndoStopsThemAndALoadStartsWithout) {
    GUI& g = openTimed();
    g.game5->trigger();
    now += 20000;
    drag("e2", "e4");
    hurryEngine();
    ASSERT_EQ(board.recordedPlies(), 2);
    ASSERT_EQ(g.gameClock.running(), Side::WHITE);

    g.undo->trigger();
    EXPECT_EQ(g.gameClock.running(), 0);
    EXPECT_TRUE(statusLines().contains("The clocks are stopped: choose a time control to start them again"));
    EXPECT_EQ(lastStatus(), "White to move");
    now += 30000;
    EXPECT_TRUE(shows(g.whiteClock, "White 4:43"));  // 300 - 20 + 3 seconds, standing still
    drag("e2", "e4");
    hurryEngine();
    EXPECT_EQ(g.gameClock.running(), 0);

    answer = QMessageBox::Discard;
    g.newGame->trigger();
    EXPECT_EQ(g.gameClock.running(), Side::WHITE);
    EXPECT_TRUE(shows(g.whiteClock, "White 5:00"));
    EXPECT_EQ(g.blackClock->text(), "Black 5:00");

    const std::string path = (dir / "game.pgn").string();
    { std::ofstream(path) << "1. e4 e5 *\n"; }
    ASSERT_TRUE(g.loadGame(QString::fromStdString(path)));
    EXPECT_EQ(g.gameClock.running(), 0);
    EXPECT_TRUE(statusLines().contains("The clocks are stopped: choose a time control to start them"));
    g.game10->trigger();  // chosen: they start, full
    EXPECT_EQ(g.gameClock.running(), Side::WHITE);
    EXPECT_TRUE(shows(g.blackClock, "Black 10:00"));

    // A level for each move again: no clocks.
    g.second1->trigger();
    EXPECT_FALSE(g.clockLevel());
    EXPECT_FALSE(g.whiteClock->isVisible());
}

TEST_F(Clocks, ACustomClockIsAskedForAndRemembered) {
    GUI& g = openTimed();
    QString shown;
    g.askTimeControl = [&](const QString& current) {
        shown = current;
        return QStringLiteral("0.5+1");
    };
    g.customClock->trigger();
    EXPECT_EQ(shown, "5+3");
    EXPECT_EQ(g.gameClock.base(), 30000);
    EXPECT_EQ(g.gameClock.increment(), 1000);
    EXPECT_EQ(g.levelGroup->checkedAction(), g.customClock);
    EXPECT_EQ(g.windowTitle(), "Tavrin - 30 s + 1 s");
    g.askTimeControl = [](const QString&) { return QStringLiteral("soon"); };
    g.customClock->trigger();
    EXPECT_EQ(lastStatuses(2)[0], "Cannot read the clock \"soon\": write minutes+seconds, as 3+2");
    EXPECT_EQ(g.gameClock.base(), 30000);
    EXPECT_EQ(g.levelGroup->checkedAction(), g.customClock);
    gui.reset();

    GUI& again = open();
    EXPECT_EQ(again.gameClock.base(), 30000);
    EXPECT_EQ(again.levelGroup->checkedAction(), again.customClock);
    EXPECT_EQ(again.gameClock.running(), Side::WHITE);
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
    SearchPool engine(board);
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
    SearchPool engine(board);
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
