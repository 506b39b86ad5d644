// The play window, driven as a person drives it: mouse drags on the board, the
// menu items, the dialogs. Runs on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "board/Board.h"
#include "io/ConsoleReader.h"
#include "notation/HistoryWriter.h"
#include "search/Engine.h"
#include "ui/BoardView.h"
#include "ui/GUI.h"
#include "ui/Launch.h"
#include "ui/PieceImages.h"
#include "ui/PromotionDialog.h"

// Fontconfig keeps a cache for the life of the process; the leak checker of
// the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// Readable failure messages for Qt's strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

int sq(const char* name) { return HistoryWriter::getNumericPosition(name); }

constexpr const char* TAGS =
    "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n"
    "[White \"\"]\n[Black \"\"]\n[TimeControl \"\"]\n[Result \"\"]\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One application for the process; the launch tests run in a child
        // process of their own, where none exists.
        if (QApplication::instance() == nullptr) {
            // The offscreen platform says at every window that it cannot pass
            // size hints on; nothing else it says is dropped.
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (text.contains(QLatin1String("propagateSizeHints"))) return;
                std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << std::endl;
            });
            static int argc = 1;
            static char name[] = "tavrin_ui_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    void SetUp() override {
        board.newGame();
        dir = std::filesystem::temp_directory_path() /
              ("tavrin_ui_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        gui.reset();
        std::filesystem::remove_all(dir);
    }

    // Opens the window on the board as it stands, the engine searching 2 plies.
    GUI& open(bool shallow = true) {
        gui = std::make_unique<GUI>(board, writer, engine, out);
        if (shallow) gui->searchDepth = 2;
        gui->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(gui.get()));
        return *gui;
    }
    BoardView& view() { return *gui->thePanel; }

    // A drag as the widget receives it.
    void drag(const char* from, const char* to) {
        QTest::mousePress(&view(), Qt::LeftButton, {}, view().squareCentre(sq(from)));
        QTest::mouseMove(&view(), view().squareCentre(sq(to)));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().squareCentre(sq(to)));
    }
    // A drag sent to the window, which finds the widget under the cursor.
    void dragThroughWindow(const char* from, const char* to) {
        QWindow* w = gui->windowHandle();
        const QPoint a = view().mapTo(gui.get(), view().squareCentre(sq(from)));
        const QPoint b = view().mapTo(gui.get(), view().squareCentre(sq(to)));
        QTest::mousePress(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, (a + b) / 2);
        QTest::mouseMove(w, b);
        QTest::mouseRelease(w, Qt::LeftButton, {}, b);
    }
    void waitForEngine() { ASSERT_TRUE(QTest::qWaitFor([&] { return !gui->thinking(); }, 60000)); }

    QStringList statusLines() const { return gui->theText->toPlainText().split('\n'); }
    QString lastStatus() const { return statusLines().last(); }
    std::vector<std::string> record() const { return writer.getHistory(); }

    Board board;
    HistoryWriter writer{board};
    Engine engine{board};
    std::ostringstream out;
    std::unique_ptr<GUI> gui;
    std::filesystem::path dir;
};

// ---- layout and menus ------------------------------------------------------------------

TEST_F(Window, HasItsPanesMenusAndStartValues) {
    GUI& g = open(false);
    EXPECT_EQ(g.windowTitle(), "Tavrin");
    EXPECT_EQ(g.label->text(), "GAME STATUS");
    EXPECT_EQ(g.label2->text(), "MOVE HISTORY");
    EXPECT_EQ(g.computerPlayer, Side::BLACK);
    EXPECT_EQ(g.searchDepth, 4);
    EXPECT_EQ(g.searchTime, 9999999);

    QStringList titles;
    for (QAction* a : g.menu->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Difficulty", "TransTable", "Options"}));

    auto items = [](QMenu* m) {
        QStringList texts;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    };
    EXPECT_EQ(items(g.file), QStringList({"New Game", "Load Game", "Save Game", "Undo", "Exit"}));
    EXPECT_EQ(items(g.difficulty), QStringList({"4 Ply", "5 Ply", "6 Ply", "7 Ply", "1 Second", "2 Seconds",
                                                "5 Seconds", "10 Seconds"}));
    EXPECT_EQ(items(g.transTable), QStringList({"8   Megabytes", "16  Megabytes", "32  Megabytes", "64  Megabytes",
                                                "128 Megabytes", "256 Megabytes"}));
    EXPECT_EQ(items(g.options), QStringList({"Comp plays white", "Comp plays black"}));
    EXPECT_EQ(g.newGame->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(g.undo->shortcut(), QKeySequence(QKeySequence::Undo));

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
        EXPECT_EQ(lastStatus(), c.message);
    }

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
        EXPECT_EQ(engine.HASHSIZE, h.buckets) << h.message;
        EXPECT_EQ(engine.HashTable->getSize(), h.buckets) << h.message;
        EXPECT_EQ(lastStatus(), h.message);
    }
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
    EXPECT_EQ(lastStatus(), "best move is " + QString::fromStdString(record()[0]).trimmed());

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
    EXPECT_TRUE(statusLines().contains("Tavrin is thinking ..."));
    EXPECT_EQ(view().theLabel[sq("e4")]->getPiece(), Piece::WPAWN);
    EXPECT_EQ(view().theLabel[sq("e2")]->getPiece(), Piece::NONE);
    EXPECT_EQ(g.theText2->toPlainText(), "e4  ");

    waitForEngine();
    EXPECT_EQ(record()[0], "e4 ");
    EXPECT_EQ(board.piece_in_square[sq("e4")], Piece::WPAWN);
    ASSERT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(board.piece_in_square[sq("d2")], Piece::WPAWN);
    EXPECT_EQ(lastStatus(), "best move is " + QString::fromStdString(record()[1]).trimmed());
    // The history pane shows the record; the board shows the reply.
    EXPECT_EQ(g.theText2->toPlainText().toStdString(), record()[0] + " " + record()[1] + " ");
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
    EXPECT_EQ(lastStatus(), "Tavrin is thinking: wait for its move");
    EXPECT_EQ(view().theLabel[sq("d2")]->getPiece(), Piece::WPAWN);
    g.stopEngine(false);
    // The stopped search still played its move; the person's was never made.
    EXPECT_EQ(board.recordedPlies(), 2);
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
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().squareCentre(sq("g1")));
    EXPECT_EQ(view().theLabel[sq("g1")]->getPiece(), Piece::WKNIGHT);
    EXPECT_FALSE(view().Pos[sq("f3")]->isTarget());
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
            queenFirst = dialog->findChild<QToolButton*>("promoteQueen")->isChecked();
            if (c.button == nullptr) {
                dialog->reject();
                return;
            }
            dialog->findChild<QToolButton*>(c.button)->click();
            dialog->accept();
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
    g.undo->trigger();  // nothing to take back
    EXPECT_EQ(out.str(), "undo\n");
    EXPECT_EQ(board.recordedPlies(), 0);

    drag("e2", "e4");
    waitForEngine();
    drag("d2", "d4");
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 4);
    g.undo->trigger();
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
    EXPECT_EQ(out.str(), "undo\nundo\nundo\n");
    EXPECT_EQ(g.theText2->toPlainText().toStdString(), record()[0] + " " + record()[1] + " ");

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
    g.undo->trigger();
    EXPECT_EQ(board.recordedPlies(), 1);
    EXPECT_FALSE(g.thinking());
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
    EXPECT_EQ(lastStatus(), "The game is over: start a new game, load one or undo");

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

    // Through the menu and its dialog, replacing a file's content.
    { std::ofstream(path) << "old content that is longer than the game\n"; }
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    writer.acceptMoves("b8c6");
    g.save->trigger();
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");

    // A cancelled dialog writes nothing.
    QTimer::singleShot(0, [&] { QApplication::activeModalWidget()->close(); });
    writer.acceptMoves("f1c4");
    g.save->trigger();
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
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
    // Black is to move and the engine plays Black: it answers the loaded game.
    // Until it has, the window shows the game as loaded.
    EXPECT_TRUE(g.thinking());
    EXPECT_EQ(g.theText2->toPlainText(), pane);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(view().theLabel[s]->getPiece(), position[s]) << s;
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 14);
    const std::vector<std::string> loaded = record();
    EXPECT_EQ(std::vector<std::string>(loaded.begin(), loaded.end() - 1), saved);
    EXPECT_EQ(saved.back(), "cxb8N ");
}

TEST_F(Window, LoadReportsUnreadableFilesAndLines) {
    GUI& g = open();
    drag("e2", "e4");
    waitForEngine();
    const std::vector<std::string> before = record();

    g.loadGame(QString::fromStdString((dir / "missing.pgn").string()));
    EXPECT_EQ(lastStatus(), "File Initialization Failed");
    EXPECT_EQ(record(), before);

    const std::string path = (dir / "partial.pgn").string();
    { std::ofstream(path) << TAGS << "1. d4 d5\n2. c4+ e6\n3. Nc3 Qx9\n4. Nf3\n"; }
    g.loadGame(QString::fromStdString(path));
    EXPECT_EQ(record(), (std::vector<std::string>{"d4 ", "d5 \n", "c4 ", "e6 \n"}));
    EXPECT_EQ(lastStatus(), "Cannot read line 11 of the game, \"3. Nc3 Qx9\": loaded up to it");
    EXPECT_EQ(board.piece_in_square[sq("c4")], Piece::WPAWN);
    EXPECT_FALSE(g.thinking());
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
    // The engine is usable again by its owner, with its own input back.
    EXPECT_EQ(engine.input, nullptr);
    EXPECT_NE(engine.search(false, 2, 100000), "0000");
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

TEST_F(Window, WindowAfterAFewMoves) {
    GUI& g = open();
    g.resize(980, 660);
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"));
    g.printText("best move is a6");
    QApplication::processEvents();
    const QImage shot = g.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The last move's squares are marked, a piece sits on b5.
    EXPECT_TRUE(view().Pos[sq("a6")]->isLastMove());
    EXPECT_EQ(view().theLabel[sq("b5")]->getPiece(), Piece::WBISHOP);
    // TAVRIN_SCREENSHOT=docs/screenshot.png under a real display refreshes the
    // picture in the README.
    if (const char* path = std::getenv("TAVRIN_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(path));
    }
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

// Opens the window with console lines waiting; 0 when "quit" closed it and
// the other lines did nothing.
int launchAndQuit() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    const int status = launchWindow(board, writer, engine, reader, 1, argv);
    return status == 0 && board.recordedPlies() == 0 ? 0 : 5;
}

TEST(Launch, QuitOnTheConsoleClosesTheWindow) {
    // In a process of its own: the window makes the application object.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(launchAndQuit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
