// The hint: the engine's suggested move for the person, shown as an arrow on
// the board and not played.

#include "WindowFixture.h"

namespace {

using Hint = Window;

TEST_F(Hint, ShowsTheEnginesMoveAsAnArrowWithoutPlayingIt) {
    GUI& g = open();
    // White, the person, mates in one.
    board.acceptFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    item(g, "hint")->trigger();
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(lastStatus(), "Tavrin looks for a hint ...");
    waitForEngine();
    EXPECT_EQ(view().arrow(), std::make_pair(sq("a1"), sq("a8")));
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "Hint: Ra8#");
    EXPECT_EQ(lastStatus(), "White to move");
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_EQ(view().theLabel[sq("a1")]->getPiece(), Piece::WROOK);

    // Another move: the arrow goes with the position it was meant for, and
    // the engine replies as usual.
    drag("h2", "h3");
    EXPECT_EQ(view().arrow(), std::make_pair(-1, -1));
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 2);
}

TEST_F(Hint, OnlyOnThePersonsMove) {
    GUI& g = open();
    board.acceptFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 b - - 0 1");  // the engine's move, after a set-up
    g.game().engineSide = Side::BLACK;
    g.game().waiting = false;
    item(g, "hint")->trigger();
    EXPECT_FALSE(g.play().thinking());
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "No hint: it is not your move");
    EXPECT_EQ(view().arrow(), std::make_pair(-1, -1));
}

}  // namespace
