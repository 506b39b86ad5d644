// The time a move may take, from the clock of a "go" command.

#include <gtest/gtest.h>

#include "search/TimeBudget.h"

TEST(TimeBudget, ShareLessReserveWithinHalfTheClock) {
    const struct {
        int64_t clock, increment, movesToGo, budget;
    } cases[] = {
        {60000, 1000, 40, 2300},  // long clocks keep the 200 ms reserve
        {300000, 0, 40, 7300},
        {8000, 0, 40, 150},  // short ones keep a quarter of the share
        {2000, 50, 40, 75},
        {1000, 0, 40, 19},   // "go" without a clock
        {5000, 2000, 1, 2500},  // the last move before the refill: half the clock
        {1000, 2000, 40, 500},  // an increment larger than the clock
        {20, 0, 1, 10},
        {0, 100, 40, 0},
        {-50, 100, 40, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeBudget::forMove(c.clock, c.increment, c.movesToGo), c.budget)
            << c.clock << " + " << c.increment << " / " << c.movesToGo;
}

// "Move Overhead" in place of the 200 ms reserve; a quarter of the share still
// caps it, so a large overhead never empties a short clock.
TEST(TimeBudget, MoveOverheadIsTheReserve) {
    const struct {
        int64_t clock, increment, movesToGo, overhead, budget;
    } cases[] = {
        {60000, 1000, 40, 200, 2300}, {60000, 1000, 40, 0, 2500}, {60000, 1000, 40, 1000, 1875},
        {300000, 0, 40, 500, 7000},   {8000, 0, 40, 0, 200},      {8000, 0, 40, 5000, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeBudget::forMove(c.clock, c.increment, c.movesToGo, c.overhead), c.budget)
            << c.clock << " + " << c.increment << " / " << c.movesToGo << " overhead " << c.overhead;
}

TEST(TimeBudget, NeverNothingNeverMoreThanTheClockPays) {
    for (int64_t clock = 40; clock <= 600000; clock += clock / 7 + 1)
        for (int64_t increment : {0, 20, 100, 2000, 10000})
            for (int64_t movesToGo : {1, 2, 10, 40}) {
                const int64_t budget = TimeBudget::forMove(clock, increment, movesToGo);
                EXPECT_GT(budget, 0) << clock << " " << increment << " " << movesToGo;
                EXPECT_LE(budget, clock / 2) << clock << " " << increment << " " << movesToGo;
            }
}
