// A chosen playing strength: how many nodes it gets and which root line it plays.

#include <gtest/gtest.h>

#include <array>

#include "search/StrengthLimit.h"

// Weaker settings search less and may give up more, the strongest almost nothing.
TEST(StrengthLimit, WeakerSearchesLessAndGivesUpMore) {
    for (int elo = StrengthLimit::MIN_ELO; elo < StrengthLimit::MAX_ELO; elo += 50) {
        EXPECT_LE(StrengthLimit::nodesFor(elo), StrengthLimit::nodesFor(elo + 50)) << elo;
        EXPECT_GE(StrengthLimit::marginFor(elo), StrengthLimit::marginFor(elo + 50)) << elo;
    }
    EXPECT_GT(StrengthLimit::nodesFor(StrengthLimit::MIN_ELO), 0);
    EXPECT_LE(StrengthLimit::marginFor(StrengthLimit::MAX_ELO), 20);
    // Settings outside the range are the range's ends.
    EXPECT_EQ(StrengthLimit::nodesFor(0), StrengthLimit::nodesFor(StrengthLimit::MIN_ELO));
    EXPECT_EQ(StrengthLimit::marginFor(5000), StrengthLimit::marginFor(StrengthLimit::MAX_ELO));
}

// The line played is never further below the best than the margin, the best is
// the likeliest, and the draws vary with the seed.
TEST(StrengthLimit, ChoosesWithinTheMargin) {
    const int scores[] = {100, 95, 40, -300};
    for (const int elo : {StrengthLimit::MIN_ELO, 1500, StrengthLimit::MAX_ELO}) {
        SCOPED_TRACE(elo);
        std::array<int, 4> seen{};
        for (uint64_t seed = 0; seed < 2000; ++seed) ++seen[StrengthLimit::choose(scores, 4, elo, seed)];
        for (int i = 0; i < 4; ++i) {
            if (scores[0] - scores[i] > StrengthLimit::marginFor(elo)) {
                EXPECT_EQ(seen[i], 0) << i;
            }
        }
        EXPECT_GT(seen[1], 0);  // 5 centipawns below: every setting plays it sometimes
        EXPECT_GT(seen[0], seen[2]);  // a move 60 below, when allowed at all, much less often
    }
    // One line, or lines all far below the best: the best.
    EXPECT_EQ(StrengthLimit::choose(scores, 1, StrengthLimit::MIN_ELO, 7), 0);
    const int far[] = {500, -500, -900};
    for (uint64_t seed = 0; seed < 100; ++seed) EXPECT_EQ(StrengthLimit::choose(far, 3, StrengthLimit::MIN_ELO, seed), 0);
}
