// The evaluation's caches: zeroed allocation, the slot of a key, clearing, and
// the sizes they refuse.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "eval/EvalCache.h"

namespace {

template <class Entry>
class EvalCacheTest : public ::testing::Test {};
using EntryTypes = ::testing::Types<EvalEntry, PawnEntry>;
TYPED_TEST_SUITE(EvalCacheTest, EntryTypes);

// The bytes of an entry from offset on, all equal to b.
template <class Entry>
bool bytesFrom(const Entry& e, std::size_t offset, unsigned char b) {
    const auto* p = reinterpret_cast<const unsigned char*>(&e);
    for (std::size_t i = offset; i < sizeof(Entry); ++i)
        if (p[i] != b) return false;
    return true;
}

TYPED_TEST(EvalCacheTest, StartsZeroedAndClearEmptiesTheKeysOnly) {
    for (const int size : {1, 7}) {
        SCOPED_TRACE(size);
        EvalCache<TypeParam> t(size);
        EXPECT_EQ(t.getSize(), size);
        // Every byte of every entry is there and zero (the sanitizer build
        // catches a short allocation).
        for (int i = 0; i < size; ++i) ASSERT_TRUE(bytesFrom(t[i], 0, 0)) << i;
        for (int i = 0; i < size; ++i) std::memset(&t[i], 0xAB, sizeof(TypeParam));
        t.clear();
        // The key is the entry's first word; the rest of the entry is kept.
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(t[i].key, 0) << i;
            EXPECT_TRUE(bytesFrom(t[i], sizeof(int32_t), 0xAB)) << i;
        }
    }
}

TYPED_TEST(EvalCacheTest, RefusesSizesItCannotIndex) {
    constexpr int words = sizeof(TypeParam) / sizeof(int32_t);
    for (const int size : {0, -1, INT_MIN, INT_MAX / words + 1, INT_MAX}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(EvalCache<TypeParam>{size}, std::length_error);
    }
}

TEST(EvalCache, SlotIsTheRemainderWithoutItsSign) {
    const struct {
        int size;
        int32_t key;
        int slot;
    } cases[] = {{7, 0, 0}, {7, 15, 1}, {7, -15, 1}, {7, INT32_MAX, 1}, {7, INT32_MIN, 2}, {1, -123, 0}, {4096, -4097, 1}};
    for (const auto& c : cases) {
        EvalCache<EvalEntry> t(c.size);
        EXPECT_EQ(t.index(c.key), c.slot) << c.size << " " << c.key;
    }
}

}  // namespace
