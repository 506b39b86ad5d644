// The person's moves on the board: drags through the window, refused and illegal drops, the targets
// shown, promotions.

#include "WindowFixture.h"

namespace {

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

}  // namespace
