// The window's layout: at a small size the standing line and the last moves
// stay in sight, and the board keeps its size and place when a review or an
// analysis shows.

#include "WindowFixture.h"

namespace {

using Layout = Window;

// Whether the widget is shown whole inside the window.
bool inSight(QWidget& window, QWidget* w) {
    if (!w->isVisibleTo(&window) || w->height() <= 0) return false;
    const QRect shown(w->mapTo(&window, QPoint(0, 0)), w->size());
    return window.rect().contains(shown);
}

TEST_F(Layout, TheStandingLineAndTheLastMovesStayInSightAtASmallSize) {
    GUI& g = open();
    g.game().engineSide = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6"));
    g.resize(600, 400);
    QTest::qWait(100);
    if (const char* path = std::getenv("TAVRIN_LAYOUT_SCREENSHOT")) g.grab().save(path);
    QLabel* bar = label(g, "standing");
    EXPECT_TRUE(inSight(g, bar));
    EXPECT_EQ(bar->text(), "White to move");
    EXPECT_GE(bar->height(), bar->fontMetrics().height());
    // The log and the history show three lines at the least, the last ones.
    for (QPlainTextEdit* pane : {statusLog(g), history(g)}) {
        EXPECT_TRUE(inSight(g, pane)) << pane->objectName().toStdString();
        EXPECT_GE(pane->viewport()->height(), 3 * pane->fontMetrics().lineSpacing())
            << pane->objectName().toStdString();
        const QTextBlock last = pane->document()->lastBlock();
        const QRect lastLine = pane->cursorRect(QTextCursor(last));
        EXPECT_TRUE(pane->viewport()->rect().contains(lastLine)) << pane->objectName().toStdString();
    }
}

TEST_F(Layout, TheBoardKeepsItsSizeAndPlaceWhenAReviewOrAnAnalysisShows) {
    GUI& g = open();
    g.game().engineSide = 0;
    g.analysis().depth = 2;
    g.prompts().askAnalysisTime = [](int) { return SearchLimits::NO_TIME_LIMIT; };
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 d8h4 f3h4"));
    g.resize(960, 640);
    QTest::qWait(50);
    auto where = [&] { return QRect(view().mapTo(&g, view().squareCentre(sq("a8"))), QSize(view().squareSize(), 0)); };
    const QRect before = where();
    item(g, "previousMove")->trigger();
    ASSERT_TRUE(g.game().reviewing());
    QTest::qWait(50);
    EXPECT_EQ(where(), before);
    item(g, "analyse")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.analysis().running(); }, 60000));
    QTest::qWait(50);
    ASSERT_TRUE(graph(g)->isVisible());
    EXPECT_EQ(where(), before);
}

}  // namespace
