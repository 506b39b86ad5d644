// The end of a game: mate, stalemate and the draws by rule announced, and play stopped until an
// undo.

#include "WindowFixture.h"

namespace {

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

}  // namespace
