#include <gtest/gtest.h>

#include <cstdint>

#include "board/Global.h"
#include "board/RepetitionTable.h"

namespace {

constexpr int32_t N = Global::REPSIZE;

TEST(RepetitionTableTest, CountsOccurrences) {
    RepetitionTable t;
    EXPECT_EQ(t.addPosition(123456), 1);
    EXPECT_EQ(t.addPosition(123456), 2);
    EXPECT_EQ(t.addPosition(654321), 1);
    t.removePosition(123456);
    EXPECT_EQ(t.addPosition(123456), 2);
    EXPECT_EQ(t.addPosition(123456), 3);
}

TEST(RepetitionTableTest, KeysSharingAFirstSlotAreBothFound) {
    // Same first slot, different steps (1 and 3).
    const int32_t a = 5, b = 5 + 2 * N;
    RepetitionTable t;
    EXPECT_EQ(t.addPosition(a), 1);
    EXPECT_EQ(t.addPosition(b), 1);
    EXPECT_EQ(t.addPosition(b), 2);
    EXPECT_EQ(t.addPosition(a), 2);
}

TEST(RepetitionTableTest, RemovalInReverseOrderEmptiesTheTable) {
    // a and b walk the same sequence (step 1); c starts on the same slot with step 5.
    const int32_t a = 77, b = 77 + N, c = 77 + N * 5;
    RepetitionTable t;
    t.addPosition(a);
    t.addPosition(b);
    t.addPosition(a);
    t.addPosition(c);
    t.removePosition(c);
    t.removePosition(a);
    t.removePosition(b);
    t.removePosition(a);
    for (int32_t k : {a, b, c}) {
        EXPECT_EQ(t.addPosition(k), 1) << k;
        t.removePosition(k);
    }
}

TEST(RepetitionTableTest, RemovesTheLastOccurrenceOnTheSequence) {
    // a and c walk the same sequence; the chain is a, c, a.
    const int32_t a = 5, c = 5 + N;
    RepetitionTable t;
    t.addPosition(a);
    t.addPosition(c);
    t.addPosition(a);
    t.removePosition(a);
    // Clearing the first a instead would cut the chain in front of c.
    EXPECT_EQ(t.addPosition(c), 2);
}

TEST(RepetitionTableTest, RemovingAnAbsentKeyChangesNothing) {
    const int32_t a = 9, c = 9 + N;
    RepetitionTable t;
    t.addPosition(a);
    t.removePosition(c);
    t.removePosition(42);
    EXPECT_EQ(t.addPosition(a), 2);
}

TEST(RepetitionTableTest, FullTableStillAnswersAndClearEmptiesIt) {
    RepetitionTable t;
    // Keys 1 .. N-1 take their own slots, key N takes slot 0: every slot is used.
    for (int32_t k = 1; k <= N; ++k) ASSERT_EQ(t.addPosition(k), 1) << k;
    // No empty slot is left; the walk must still end and count the one match.
    EXPECT_EQ(t.addPosition(5), 2);
    t.removePosition(5);
    EXPECT_EQ(t.addPosition(N + 1), 1);

    t.clear();
    EXPECT_EQ(t.addPosition(5), 1);
    EXPECT_EQ(t.addPosition(N), 1);
}

}  // namespace
