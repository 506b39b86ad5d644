#include "search/TransTable.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Words per bucket: two four-word slots.
constexpr int64_t BUCKET_WORDS = 8;

constexpr int SCORE_OFFSET = 21000;
// The score field is 16 bits wide; anything outside would carry into the type.
constexpr int MIN_SCORE = -SCORE_OFFSET;
constexpr int MAX_SCORE = 0xFFFF - SCORE_OFFSET;

// First word of a search slot. Index arithmetic stays in size_t: a table of
// 2^28 buckets has word indices well past INT32_MAX / 8 * 8.
inline std::size_t slotBase(int index, int slot) {
    return 8 * static_cast<std::size_t>(index) + static_cast<std::size_t>(slot);
}

inline uint32_t packed(const int32_t* t, int index, int slot) {
    return static_cast<uint32_t>(t[slotBase(index, slot) + 3]);
}

}  // namespace

TransTable::TransTable(int entries) : size(entries) {
    if (entries < 1) throw std::length_error("hash table size must be positive");
    wordCount = static_cast<int64_t>(entries) * BUCKET_WORDS;
    if (wordCount > std::numeric_limits<int32_t>::max())
        throw std::length_error("hash table too large");
    memory = TableMemory::allocate(static_cast<std::size_t>(wordCount) * sizeof(int32_t));
    Table = static_cast<int32_t*>(memory.get());
    if ((entries & (entries - 1)) == 0) mask = static_cast<uint32_t>(entries) - 1;
}

void TransTable::clear() {
    std::memset(Table, 0, static_cast<std::size_t>(wordCount) * sizeof(int32_t));
}

// Only the second key is compared: the bucket index already encodes the first.
int TransTable::hasHash(int index, int32_t /*key*/, int32_t key2) const {
    const int32_t* t = Table;
    if (t[slotBase(index, 0) + 1] == key2) return 0;
    if (t[slotBase(index, 4) + 1] == key2) return 4;
    return NO_MATCH;
}

int TransTable::hasSecondHash(int index, int32_t /*key*/, int32_t key2) const {
    return Table[slotBase(index, 4) + 1] == key2 ? 4 : NO_MATCH;
}

int TransTable::getValue(int index, int slot) const {
    return static_cast<int>(packed(Table, index, slot) & 0xFFFFu) - SCORE_OFFSET;
}

int TransTable::getType(int index, int slot) const {
    return static_cast<int>((packed(Table, index, slot) >> 16) & 7u);
}

int TransTable::getDepth(int index, int slot) const {
    return static_cast<int>((packed(Table, index, slot) >> 19) & 31u);
}

int TransTable::getNullFail(int index, int slot) const {
    return static_cast<int>((packed(Table, index, slot) >> 24) & 1u);
}

int32_t TransTable::getMove(int index, int slot) const { return Table[slotBase(index, slot) + 2]; }

void TransTable::setNew(int index, int slot, int age) {
    int32_t& word = Table[slotBase(index, slot) + 3];
    const uint32_t p = static_cast<uint32_t>(word) & ~(7u << 25);
    word = static_cast<int32_t>(p | ((static_cast<uint32_t>(age) & 7u) << 25));
}

void TransTable::addHash(int index, int32_t key, int32_t key2, int32_t move, int score, int depth,
                         int kind, int nullFail, int age) {
    int32_t* t = Table;
    const std::size_t b0 = slotBase(index, 0);
    const uint32_t p0 = static_cast<uint32_t>(t[b0 + 3]);

    // Slot 0 keeps the deepest entry of the current search; an older or shallower
    // one gives way. Anything shallower than a current slot-0 entry goes to slot 1.
    std::size_t b = b0;
    if (t[b0] != 0 && depth < static_cast<int>((p0 >> 19) & 31u) &&
        age == static_cast<int>((p0 >> 25) & 7u))
        b = slotBase(index, 4);

    if (t[b] == 0) ++hashCount;
    if (score < MIN_SCORE) score = MIN_SCORE;
    if (score > MAX_SCORE) score = MAX_SCORE;
    const uint32_t data = static_cast<uint32_t>(score + SCORE_OFFSET) |
                          (static_cast<uint32_t>(kind) << 16) |
                          (static_cast<uint32_t>(depth) << 19) |
                          (static_cast<uint32_t>(nullFail) << 24) |
                          (static_cast<uint32_t>(age) << 25);
    t[b] = key;
    t[b + 1] = key2;
    t[b + 2] = static_cast<int32_t>(static_cast<uint32_t>(move) & 0x7FFFFFu);
    t[b + 3] = static_cast<int32_t>(data);
}
