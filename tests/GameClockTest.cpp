// The game's clocks: one side's running, the first move starting them, a
// pause holding them, a take-back giving the times back, and the texts.

#include <gtest/gtest.h>

#include "board/MoveFunctions.h"
#include "game/GameClock.h"

namespace {

struct Timed : ::testing::Test {
    Timed() { clock.now = [this] { return t; }; }
    int64_t t = 1000;
    GameClock clock;
};

TEST_F(Timed, RunsForOneSideAndKeepsEachMovesTime) {
    clock.reset(60000, 2000);
    EXPECT_TRUE(clock.counting());
    EXPECT_EQ(clock.running(), 0);
    clock.start(Side::WHITE);
    t += 7500;
    EXPECT_EQ(clock.remaining(Side::WHITE), 52500);
    EXPECT_EQ(clock.remaining(Side::BLACK), 60000);
    clock.press(0, Side::WHITE);  // White's move: its increment, Black's clock runs
    EXPECT_EQ(clock.running(), Side::BLACK);
    EXPECT_EQ(clock.afterPly(0), 54500);
    t += 60000;
    EXPECT_TRUE(clock.flagFell());
    clock.stop();
    EXPECT_EQ(clock.remaining(Side::BLACK), 0);
    EXPECT_FALSE(clock.flagFell());  // stopped: nothing runs out
    t += 5000;
    EXPECT_EQ(clock.remaining(Side::WHITE), 54500);
}

TEST_F(Timed, StandUntilWhitesFirstMove) {
    clock.reset(60000, 2000);
    t += 30000;  // White thinks about the first move on standing clocks
    EXPECT_EQ(clock.remaining(Side::WHITE), 60000);
    clock.press(0, Side::WHITE);
    EXPECT_EQ(clock.afterPly(0), 60000);
    EXPECT_EQ(clock.running(), Side::BLACK);
    // No time control: nothing counts or runs.
    clock.reset(0, 0);
    EXPECT_FALSE(clock.counting());
    clock.press(0, Side::WHITE);
    EXPECT_EQ(clock.running(), 0);
    EXPECT_FALSE(clock.afterPly(0));
}

TEST_F(Timed, APauseHoldsTheRunningClockAndAMoveMeanwhilePassesIt) {
    clock.reset(60000, 0);
    clock.start(Side::WHITE);
    t += 1000;
    clock.pause();
    clock.pause();  // nested: a dialog over an analysis
    t += 50000;
    EXPECT_EQ(clock.running(), 0);
    EXPECT_EQ(clock.remaining(Side::WHITE), 59000);
    clock.resume();
    EXPECT_EQ(clock.running(), 0);
    clock.resume();
    EXPECT_EQ(clock.running(), Side::WHITE);
    t += 1000;
    EXPECT_EQ(clock.remaining(Side::WHITE), 58000);
    // The engine's move arrives while a question is open: Black's clock
    // starts when the question is answered.
    clock.pause();
    clock.press(0, Side::WHITE);
    t += 9000;
    EXPECT_EQ(clock.remaining(Side::BLACK), 60000);
    clock.resume();
    EXPECT_EQ(clock.running(), Side::BLACK);
}

TEST_F(Timed, ATakeBackGivesEachSideItsTimeAfterItsLastMoveThatStays) {
    clock.reset(60000, 1000);
    clock.press(0, Side::WHITE);  // 60000
    t += 5000;
    clock.press(1, Side::BLACK);  // 56000
    t += 7000;
    clock.press(2, Side::WHITE);  // 54000
    t += 60000;
    ASSERT_TRUE(clock.flagFell());  // Black's flag
    clock.stop();
    clock.takeBackTo(2, Side::WHITE, Side::WHITE);
    EXPECT_EQ(clock.remaining(Side::WHITE), 60000);
    EXPECT_EQ(clock.remaining(Side::BLACK), 56000);
    EXPECT_EQ(clock.running(), Side::WHITE);  // the game goes on from there
    EXPECT_FALSE(clock.afterPly(2));
    // Back to the start: full and standing again.
    clock.takeBackTo(0, Side::WHITE, Side::WHITE);
    EXPECT_EQ(clock.remaining(Side::BLACK), 60000);
    EXPECT_EQ(clock.running(), 0);
    // A game whose time nobody knows counts nothing until the next reset.
    clock.switchOff();
    clock.press(0, Side::WHITE);
    EXPECT_EQ(clock.running(), 0);
}

TEST(GameClockText, ShowsTenthsUnderTenSecondsAndReadsTimeControls) {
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

}  // namespace
