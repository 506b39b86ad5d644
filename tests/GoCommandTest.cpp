// The words of a "go" line as a search request, and the limits a request
// combines into a time budget and a last depth.

#include <gtest/gtest.h>

#include "board/MoveFunctions.h"
#include "driver/GoCommand.h"
#include "search/SearchLimits.h"

namespace {
constexpr int64_t NONE = SearchLimits::NO_TIME_LIMIT;
}

TEST(GoCommand, LimitsCombineAndTheFirstReachedEnds) {
    const struct {
        const char* line;
        int64_t whiteBudget, blackBudget;  // ms
        int lastDepth;
    } cases[] = {
        // The default clock: 1000 ms, 40 moves to go.
        {"go", 19, 19, SearchLimits::NO_DEPTH_LIMIT},
        {"go ponder", 19, 19, SearchLimits::NO_DEPTH_LIMIT},
        {"go depth 6", NONE, NONE, 6},
        {"go movetime 500", 500, 500, SearchLimits::NO_DEPTH_LIMIT},
        {"go infinite", NONE, NONE, SearchLimits::NO_DEPTH_LIMIT},
        // A depth and a clock: whichever comes first.
        {"go wtime 1000 btime 1000 winc 10 binc 10 depth 30", 27, 27, 30},
        {"go depth 12 movetime 300", 300, 300, 12},
        {"go movetime 300 wtime 1000 btime 60000", 19, 300, SearchLimits::NO_DEPTH_LIMIT},
        {"go wtime 300000 btime 60000 movestogo 40 winc 0 binc 1000", 7300, 2300, SearchLimits::NO_DEPTH_LIMIT},
        // A mate in n needs 2n - 1 plies; a depth below still searches the first iteration.
        {"go mate 2", NONE, NONE, 3},
        {"go mate 1", NONE, NONE, 1},
        {"go mate 5 depth 4", NONE, NONE, 4},
        {"go nodes 1", NONE, NONE, SearchLimits::NO_DEPTH_LIMIT},
        // Beyond 32 bits: numbers, held where they have to be; no budget runs
        // past the longest search.
        {"go wtime 2147483648 btime 2147483648", NONE, NONE, SearchLimits::NO_DEPTH_LIMIT},
        {"go wtime 99999999999 btime 99999999999 movestogo 1", NONE, NONE, SearchLimits::NO_DEPTH_LIMIT},
        {"go wtime 200000000 btime 2000000 movestogo 1", NONE, 1000000, SearchLimits::NO_DEPTH_LIMIT},
        {"go movetime 99999999999999999999999", NONE, NONE, SearchLimits::NO_DEPTH_LIMIT},
        {"go depth 99999999999", NONE, NONE, SearchLimits::MAX_PLY},
        // A number that is missing or bad: the shortest search, the first iteration with no time.
        {"go depth x", 0, 0, SearchLimits::NO_DEPTH_LIMIT},
        {"go nodes", 0, 0, SearchLimits::NO_DEPTH_LIMIT},
        {"go movestogo 20 wtime 6o000", 0, 0, SearchLimits::NO_DEPTH_LIMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const GoCommand::Parsed go = GoCommand::parse(c.line);
        EXPECT_EQ(go.request.timeBudget(Side::WHITE), c.whiteBudget);
        EXPECT_EQ(go.request.timeBudget(Side::BLACK), c.blackBudget);
        EXPECT_EQ(go.request.lastDepth(), c.lastDepth);
    }
}

TEST(GoCommand, WordsInAnyOrderAndTheirFailures) {
    GoCommand::Parsed go = GoCommand::parse("go searchmoves e2e4 d2d4 infinite nodes 5000 mate 3");
    EXPECT_EQ(go.searchMoves, (std::vector<std::string>{"e2e4", "d2d4"}));
    EXPECT_TRUE(go.request.infinite);
    EXPECT_EQ(go.request.nodes, 5000);
    EXPECT_EQ(go.request.mate, 3);
    EXPECT_TRUE(go.badWords.empty());
    EXPECT_FALSE(go.request.clock);

    go = GoCommand::parse("go\tnodes -4 mate -1 wtime 10 depth");
    EXPECT_EQ(go.request.nodes, 0);  // no bound
    EXPECT_EQ(go.request.mate, 0);
    EXPECT_EQ(go.badWords, (std::vector<std::string>{"depth"}));
    ASSERT_TRUE(go.request.clock);
    EXPECT_EQ(go.request.clock->whiteTime, 10);
    EXPECT_EQ(go.request.timeBudget(Side::WHITE), 0);
}
