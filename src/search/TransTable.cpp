#include "search/TransTable.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "board/MoveFunctions.h"

namespace {

// 32-bit words per bucket: two four-word slots.
constexpr int64_t BUCKET_WORDS = 8;


// First 64-bit word of a slot (offset 0 or 4). Index arithmetic stays in
// size_t: a table of 2^28 buckets has word indices well past INT32_MAX.
inline std::size_t slotBase(int index, int slot) {
    return 4 * static_cast<std::size_t>(index) + static_cast<std::size_t>(slot / 2);
}

// Each word is read and written whole; relaxed order is enough, the check
// catches a slot whose words come from different writes.
inline uint64_t load(const uint64_t& w) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(w)).load(std::memory_order_relaxed);
}
inline void put(uint64_t& w, uint64_t v) { std::atomic_ref<uint64_t>(w).store(v, std::memory_order_relaxed); }

inline uint32_t low(uint64_t w) { return static_cast<uint32_t>(w); }
inline uint32_t high(uint64_t w) { return static_cast<uint32_t>(w >> 32); }
inline uint64_t pair(uint32_t lo, uint32_t hi) { return uint64_t{lo} | (uint64_t{hi} << 32); }

}  // namespace

static_assert(std::atomic_ref<uint64_t>::is_always_lock_free, "slots are read and written without locks");

TransTable::TransTable(int entries) : size(entries) {
    if (entries < 1) throw std::length_error("hash table size must be positive");
    wordCount = static_cast<int64_t>(entries) * BUCKET_WORDS;
    memory = TableMemory::allocate(static_cast<std::size_t>(wordCount) * sizeof(int32_t));
    Table = static_cast<uint64_t*>(memory.get());
    if ((entries & (entries - 1)) == 0) mask = static_cast<uint32_t>(entries) - 1;
}

void TransTable::clear(int threads) {
    TableMemory::zero(Table, static_cast<std::size_t>(wordCount) * sizeof(int32_t), threads);
}

int64_t TransTable::getHashCount() const {
    int64_t n = 0;
    // A slot's key word is zero until it is first written.
    for (int64_t w = 0; w < wordCount / 2; w += 2) n += low(Table[w]) != 0;
    return n;
}

int TransTable::hashfull() const {
    const int64_t slots = std::min<int64_t>(wordCount / 4, 1000);
    int n = 0;
    for (int64_t i = 0; i < slots; ++i) n += low(load(Table[2 * i])) != 0;
    return static_cast<int>(n * 1000 / slots);
}

bool TransTable::read(int index, int slot, int32_t key2, Entry& entry) const {
    const std::size_t b = slotBase(index, slot);
    const uint32_t check = high(load(Table[b]));
    const uint64_t body = load(Table[b + 1]);
    entry.move = static_cast<int32_t>(low(body));
    entry.data = high(body);
    return (check ^ low(body) ^ (entry.data & ~AGE_BITS)) == static_cast<uint32_t>(key2);
}

int TransTable::hasHash(int index, int32_t key2, Entry& entry) const {
    if (read(index, 0, key2, entry)) return 0;
    if (read(index, 4, key2, entry)) return 4;
    return NO_MATCH;
}

int TransTable::hasSecondHash(int index, int32_t key2, Entry& entry) const {
    return read(index, 4, key2, entry) ? 4 : NO_MATCH;
}

void TransTable::setNew(int index, int slot, const Entry& entry, int age) {
    const uint32_t data = (entry.data & ~AGE_BITS) | ((static_cast<uint32_t>(age) & 7u) << 25);
    // An entry of this search already has the age: leaving its cache line
    // unwritten keeps it shared between the searchers that read it.
    if (data == entry.data) return;
    put(Table[slotBase(index, slot) + 1], pair(static_cast<uint32_t>(entry.move), data));
}

void TransTable::addHash(int index, int32_t key, int32_t key2, int32_t move, int score, int depth,
                         int kind, int nullFail, int age) {
    const std::size_t b0 = slotBase(index, 0);
    const uint32_t key0 = low(load(Table[b0]));
    const uint32_t p0 = high(load(Table[b0 + 1]));

    // Slot 0 keeps the deepest entry of the current search; an older or shallower
    // one gives way. Anything shallower than a current slot-0 entry goes to slot 1.
    std::size_t b = b0;
    if (key0 != 0 && depth < static_cast<int>((p0 >> 19) & 31u) && age == static_cast<int>((p0 >> 25) & 7u))
        b = slotBase(index, 4);

    // The score field is 16 bits wide; anything outside would carry into the type.
    score = std::clamp(score, -SCORE_OFFSET, 0xFFFF - SCORE_OFFSET);
    const uint32_t data = static_cast<uint32_t>(score + SCORE_OFFSET) |
                          (static_cast<uint32_t>(kind) << 16) |
                          (static_cast<uint32_t>(depth) << 19) |
                          (static_cast<uint32_t>(nullFail) << 24) |
                          (static_cast<uint32_t>(age) << 25);
    const uint32_t stored = static_cast<uint32_t>(MoveFunctions::moveOnly(move));
    const uint32_t check = static_cast<uint32_t>(key2) ^ stored ^ (data & ~AGE_BITS);
    put(Table[b], pair(static_cast<uint32_t>(key), check));
    put(Table[b + 1], pair(stored, data));
}
