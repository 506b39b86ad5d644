// The settings kept between runs, and the strength and threads taken by the engine from its next
// search.

#include "WindowFixture.h"

namespace {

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
        EXPECT_EQ(engine.threadCount(), 1);
        drag("e2", "e4");  // the engine, playing Black, answers
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.play().thinking() && board.recordedPlies() == 2; }, 20000));
        EXPECT_EQ(engine.threadCount(), 4);
        // The PGN names the engine with its strength.
        EXPECT_NE(g.files().pgn().find("[Black \"Tavrin (2 ply, Club 1600)\"]"), std::string::npos);
        gui.reset();
    }
    // Closed: the engine is as its owner had it.
    EXPECT_EQ(engine.threadCount(), 1);
    GUI& g = open(false);
    EXPECT_EQ(group(g, "strengthGroup")->checkedAction(), item(g, "club"));
    EXPECT_EQ(group(g, "threadGroup")->checkedAction(), item(g, "threads4"));
    item(g, "fullStrength")->trigger();
    item(g, "threads1")->trigger();
    EXPECT_EQ(g.windowTitle(), "Tavrin - 4 ply");
}

}  // namespace
