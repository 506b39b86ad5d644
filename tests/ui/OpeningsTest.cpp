// The opening named in the window: the position shown beside the standing
// line, the game's in the history pane's title, following review and take-backs.

#include "WindowFixture.h"

namespace {

TEST_F(Window, TheOpeningIsNamedBesideTheStandingLineAndInTheHistorysTitle) {
    GUI& g = open();
    g.game().engineSide = 0;
    QLabel* shown = label(g, "opening");
    QLabel* caption = label(g, "historyCaption");
    EXPECT_FALSE(shown->isVisibleTo(&g));
    EXPECT_EQ(caption->text(), "MOVE HISTORY");
    drag("e2", "e4");
    drag("e7", "e5");
    drag("g1", "f3");
    EXPECT_TRUE(shown->isVisibleTo(&g));
    EXPECT_EQ(shown->text(), "C40 King's Knight Opening");
    EXPECT_EQ(caption->text(), "MOVE HISTORY — C40 King's Knight Opening");
    // Under review the position shown is named, the game keeps its name.
    item(g, "previousMove")->trigger();
    EXPECT_EQ(shown->text(), "C20 King's Pawn Game");
    EXPECT_EQ(caption->text(), "MOVE HISTORY — C40 King's Knight Opening");
    item(g, "lastPosition")->trigger();
    // A move the book does not have keeps the name.
    drag("a7", "a6");
    EXPECT_EQ(shown->text(), "C40 King's Knight Opening");
    item(g, "newGame")->trigger();
    EXPECT_FALSE(shown->isVisibleTo(&g));
    EXPECT_EQ(caption->text(), "MOVE HISTORY");
    // A long name is cut to the room the bar has, never widening the window.
    ASSERT_TRUE(writer.acceptMoves("d2d4 f7f5 c2c4 g8f6 g2g3 e7e6 f1g2 f8e7 g1f3 e8g8 e1g1 d7d6 b1c3 d8e8 b2b3"));
    g.resize(600, 400);
    QTest::qWait(50);
    EXPECT_EQ(shown->text(), "A99 Dutch Defense: Classical Variation, Ilyin-Zhenevsky Variation, Modern Main Line");
    EXPECT_LT(shown->width(), shown->fontMetrics().horizontalAdvance(shown->text()));
    EXPECT_LE(g.width(), 600);
}

}  // namespace
