// The moves several searchers are on: what a slot shared by two moves keeps.

#include <gtest/gtest.h>

#include "board/MoveFunctions.h"
#include "search/BusyMoves.h"

TEST(BusyMoves, EnterLeaveAndSharedSlots) {
    BusyMoves moves;
    const int32_t e2e4 = MoveFunctions::setValue(12 | 28 << 6, 0);
    const uint64_t k = BusyMoves::key(0x1234, 0x5678, e2e4);
    // The ordering value is not part of the move; the position's both keys are.
    EXPECT_EQ(BusyMoves::key(0x1234, 0x5678, MoveFunctions::setValue(e2e4, 77)), k);
    EXPECT_NE(BusyMoves::key(0x1234, 0x5679, e2e4), k);
    EXPECT_NE(BusyMoves::key(0x1235, 0x5678, e2e4), k);

    EXPECT_FALSE(moves.busy(k));
    moves.enter(k);
    EXPECT_TRUE(moves.busy(k));
    moves.leave(k);
    EXPECT_FALSE(moves.busy(k));

    // A key in the same slot: the later move holds it, and the earlier one's
    // leaving does not free it.
    const uint64_t other = k + (uint64_t{1} << 40);
    moves.enter(k);
    moves.enter(other);
    EXPECT_FALSE(moves.busy(k));
    EXPECT_TRUE(moves.busy(other));
    moves.leave(k);
    EXPECT_TRUE(moves.busy(other));
    moves.leave(other);
    EXPECT_FALSE(moves.busy(other));
}
