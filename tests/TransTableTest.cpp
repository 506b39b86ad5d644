#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "search/TransTable.h"

namespace {

constexpr int AGE = 3;

// Slot offsets that addHash chose, read back through the second key.
int slotOf(const TransTable& t, int index, int32_t key2) {
    TransTable::Entry e;
    return t.hasHash(index, key2, e);
}

// The entry of the slot whose second key is key2 (which must be there).
TransTable::Entry entryOf(const TransTable& t, int index, int32_t key2) {
    TransTable::Entry e;
    EXPECT_NE(t.hasHash(index, key2, e), TransTable::NO_MATCH);
    return e;
}

TEST(TransTableTest, SizeAndZeroedWords) {
    for (const int size : {1, 4, 5}) {
        SCOPED_TRACE(size);
        TransTable t(size);
        EXPECT_EQ(t.getSize(), size);
        // Every word of the eight-word buckets is there and zero (the sanitizer
        // build catches a short allocation).
        const int words = size * 8;
        for (int i = 0; i < words; ++i) ASSERT_EQ(t.words()[i], 0) << i;
        t.words()[words - 1] = -1;
        t.words()[0] = 17;
        t.clear();
        EXPECT_EQ(t.words()[words - 1], 0);
        EXPECT_EQ(t.words()[0], 0);
    }
}

TEST(TransTableTest, RejectsSizesItCannotIndex) {
    EXPECT_THROW(TransTable(0), std::length_error);
    EXPECT_THROW(TransTable(-1), std::length_error);
}

// 2^28 buckets of 8 words (8 GB, mapped but only touched where written) need
// word indices past 2^31: the last bucket holds its entry like the first.
TEST(TransTableTest, IndexesTablesBeyondTwoBillionWords) {
    std::unique_ptr<TransTable> t;
    try {
        t = std::make_unique<TransTable>(1 << 28);
    } catch (const std::bad_alloc&) {
        GTEST_SKIP() << "no 8 GB of address space here";
    }
    const int last = (1 << 28) - 1;
    t->addHash(last, last, 4242, 0, 55, 9, TransTable::EXACT, 0, 1);
    TransTable::Entry e;
    ASSERT_EQ(t->hasHash(last, 4242, e), 0);
    EXPECT_EQ(e.value(), 55);
    EXPECT_EQ(e.depth(), 9);
    EXPECT_EQ(t->hasHash(0, 4242, e), TransTable::NO_MATCH);
}

TEST(TransTableTest, FreshTableMatchesNothing) {
    TransTable t(64);
    TransTable::Entry e;
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(t.hasHash(i, 12345, e), TransTable::NO_MATCH);
        ASSERT_EQ(t.hasSecondHash(i, 12345, e), TransTable::NO_MATCH);
    }
    EXPECT_EQ(t.getHashCount(), 0);
}

TEST(TransTableTest, StoresAndReadsEveryField) {
    TransTable t(16);
    // Bits above 22 of the move word (its ordering value) are not stored.
    const int32_t move = static_cast<int32_t>(0xFF800000u | 0x123456u);
    t.addHash(9, 777, -5, move, -20000, 31, TransTable::TERMINAL, 1, 7);

    TransTable::Entry e;
    ASSERT_EQ(t.hasHash(9, -5, e), 0);
    EXPECT_EQ(e.value(), -20000);
    EXPECT_EQ(e.type(), TransTable::TERMINAL);
    EXPECT_EQ(e.depth(), 31);
    EXPECT_EQ(e.nullFail(), 1);
    EXPECT_EQ(e.age(), 7);
    EXPECT_EQ(e.move, 0x123456);

    const int32_t* w = t.words() + 8 * 9;
    const uint32_t data = 1000u | (4u << 16) | (31u << 19) | (1u << 24) | (7u << 25);
    EXPECT_EQ(w[0], 777);
    // The check: the second key XOR-ed with the move and the data less its age.
    EXPECT_EQ(static_cast<uint32_t>(w[1]), static_cast<uint32_t>(-5) ^ 0x123456u ^ (data & ~(7u << 25)));
    EXPECT_EQ(w[2], 0x123456);
    EXPECT_EQ(static_cast<uint32_t>(w[3]), data);
    EXPECT_EQ(t.getHashCount(), 1);
    // Neighbouring buckets are untouched.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.words()[8 * 8 + i], 0);
        EXPECT_EQ(t.words()[8 * 10 + i], 0);
    }
}

TEST(TransTableTest, ScoreFieldEncodingAndClamping) {
    struct Case {
        int score, field, readBack;
    };
    const Case cases[] = {
        {-20000, 1000, -20000}, {0, 21000, 0},         {44535, 0xFFFF, 44535},
        {-21000, 0, -21000},    {44536, 0xFFFF, 44535}, {-30000, 0, -21000},
        {1 << 30, 0xFFFF, 44535},
    };
    TransTable t(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        t.clear();
        t.addHash(0, 1, 2, 0, c.score, 5, TransTable::LOWER, 0, 1);
        const uint32_t p = static_cast<uint32_t>(t.words()[3]);
        EXPECT_EQ(p & 0xFFFFu, static_cast<uint32_t>(c.field));
        const TransTable::Entry e = entryOf(t, 0, 2);
        EXPECT_EQ(e.value(), c.readBack);
        // An out-of-range score must not leak into the type or depth.
        EXPECT_EQ(e.type(), TransTable::LOWER);
        EXPECT_EQ(e.depth(), 5);
    }
}

TEST(TransTableTest, ReplacementKeepsDeepestCurrentEntryInSlotZero) {
    TransTable t(4);
    const int b = 2;
    t.addHash(b, 10, 100, 0, 0, 5, TransTable::EXACT, 0, AGE);
    EXPECT_EQ(slotOf(t, b, 100), 0);

    // Shallower, same age: slot 1, and a later shallower entry replaces it.
    t.addHash(b, 11, 101, 0, 0, 3, TransTable::EXACT, 0, AGE);
    EXPECT_EQ(slotOf(t, b, 100), 0);
    EXPECT_EQ(slotOf(t, b, 101), 4);
    t.addHash(b, 12, 102, 0, 0, 4, TransTable::EXACT, 0, AGE);
    EXPECT_EQ(slotOf(t, b, 100), 0);
    EXPECT_EQ(slotOf(t, b, 101), TransTable::NO_MATCH);
    EXPECT_EQ(slotOf(t, b, 102), 4);
    EXPECT_EQ(t.getHashCount(), 2);

    // Equal depth replaces slot 0; slot 1 is left alone.
    t.addHash(b, 13, 103, 0, 0, 5, TransTable::EXACT, 0, AGE);
    EXPECT_EQ(slotOf(t, b, 103), 0);
    EXPECT_EQ(slotOf(t, b, 102), 4);
    // A shallower entry of another age replaces slot 0 as well.
    t.addHash(b, 14, 104, 0, 0, 0, TransTable::UPPER, 0, AGE + 1);
    EXPECT_EQ(slotOf(t, b, 104), 0);
    EXPECT_EQ(slotOf(t, b, 102), 4);
    // Writing over filled slots does not count them again.
    EXPECT_EQ(t.getHashCount(), 2);
}

TEST(TransTableTest, MatchingComparesOnlyTheSecondKey) {
    TransTable t(2);
    t.addHash(1, 50, 500, 0, 0, 9, TransTable::EXACT, 0, AGE);
    t.addHash(1, 51, 501, 0, 0, 2, TransTable::EXACT, 0, AGE);
    TransTable::Entry e;
    // A different first key with the same second key is the same position.
    EXPECT_EQ(t.hasHash(1, 500, e), 0);
    EXPECT_EQ(e.depth(), 9);
    EXPECT_EQ(t.hasHash(1, 501, e), 4);
    EXPECT_EQ(e.depth(), 2);
    // hasSecondHash looks at slot 1 only.
    EXPECT_EQ(t.hasSecondHash(1, 500, e), TransTable::NO_MATCH);
    EXPECT_EQ(t.hasSecondHash(1, 501, e), 4);
}

// A slot whose halves come from two different writes, as a reader on another
// thread can see it mid-write, is no entry of either position.
TEST(TransTableTest, TornSlotIsAMiss) {
    TransTable t(2);
    t.addHash(0, 50, 500, 0x1234, 17, 9, TransTable::EXACT, 0, AGE);
    t.addHash(1, 60, 600, 0x4321, -40, 3, TransTable::LOWER, 1, AGE);
    int32_t* w = t.words();
    // Bucket 0's key and check with bucket 1's move and data, and the reverse.
    for (int i = 2; i < 4; ++i) std::swap(w[i], w[8 + i]);
    TransTable::Entry e;
    EXPECT_EQ(t.hasHash(0, 500, e), TransTable::NO_MATCH);
    EXPECT_EQ(t.hasHash(1, 600, e), TransTable::NO_MATCH);
    EXPECT_EQ(t.hasHash(0, 600, e), TransTable::NO_MATCH);
    for (int i = 2; i < 4; ++i) std::swap(w[i], w[8 + i]);
    EXPECT_EQ(t.hasHash(0, 500, e), 0);
    EXPECT_EQ(e.move, 0x1234);
}

TEST(TransTableTest, SetNewChangesOnlyTheAge) {
    TransTable t(1);
    t.addHash(0, 1, 2, 0x7FFFFF, -123, 17, TransTable::UPPER, 1, 6);
    t.addHash(0, 3, 4, 0, 55, 1, TransTable::LOWER, 0, 6);
    const uint32_t before0 = static_cast<uint32_t>(t.words()[3]);
    const uint32_t before1 = static_cast<uint32_t>(t.words()[7]);

    t.setNew(0, 0, entryOf(t, 0, 2), 1);
    EXPECT_EQ(static_cast<uint32_t>(t.words()[3]), (before0 & ~(7u << 25)) | (1u << 25));
    EXPECT_EQ(static_cast<uint32_t>(t.words()[7]), before1);
    // The entry still matches, with only its age changed.
    const TransTable::Entry e = entryOf(t, 0, 2);
    EXPECT_EQ(e.value(), -123);
    EXPECT_EQ(e.depth(), 17);
    EXPECT_EQ(e.nullFail(), 1);
    EXPECT_EQ(e.age(), 1);
    EXPECT_EQ(e.move, 0x7FFFFF);

    // The refreshed age decides replacement: a shallower entry of age 1 now goes
    // to slot 1, one of age 6 to slot 0.
    t.addHash(0, 5, 6, 0, 0, 2, TransTable::EXACT, 0, 1);
    EXPECT_EQ(slotOf(t, 0, 6), 4);
    t.addHash(0, 7, 8, 0, 0, 2, TransTable::EXACT, 0, 6);
    EXPECT_EQ(slotOf(t, 0, 8), 0);
}

}  // namespace
