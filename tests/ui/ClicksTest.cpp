// Moving by clicks, flipping the board, hurrying the engine, and the engine's thinking in the
// window's words.

#include "WindowFixture.h"
#include "ui/EngineLine.h"

namespace {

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

}  // namespace
