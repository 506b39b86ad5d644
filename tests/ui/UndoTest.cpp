// Undo and New Game: the person's move and the reply taken back, the engine's opening move kept.

#include "WindowFixture.h"

namespace {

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

}  // namespace
