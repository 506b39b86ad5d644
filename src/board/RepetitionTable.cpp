#include "board/RepetitionTable.h"

#include <algorithm>

namespace {

constexpr uint32_t SLOTS = static_cast<uint32_t>(Global::REPSIZE);
constexpr uint32_t MASK = SLOTS - 1;
static_assert((SLOTS & MASK) == 0, "the probe sequence needs a power-of-two table");

// Probe sequence of a key: start at k mod SLOTS and walk downwards by an odd
// step taken from the key's higher bits. An odd step is coprime with a power of
// two, so SLOTS steps visit every slot exactly once.
struct Probe {
    uint32_t index, step;
    explicit Probe(int32_t key)
        : index(static_cast<uint32_t>(key) & MASK),
          step(((static_cast<uint32_t>(key) / SLOTS) & MASK) | 1u) {}
    void next() { index = (index - step) & MASK; }
};

}  // namespace

RepetitionTable::RepetitionTable() : table(Global::REPSIZE, 0), occupied(Global::REPSIZE / 64, 0) {}

// Every occurrence of key sits on its probe sequence before the first empty
// slot, so counting the matches up to that slot counts the occurrences.
//
// The board never holds more positions than REPSIZE - 1, so an empty slot always
// turns up. Were the table ever full, the walk stops after visiting every slot
// and the count is returned without storing the key; removePosition then takes
// out an older occurrence of the key, if any, one call too early.
int RepetitionTable::addPosition(int32_t key) {
    int count = 1;
    Probe p(key);
    for (uint32_t visited = 0; visited < SLOTS; ++visited, p.next()) {
        if (!taken(p.index)) {
            table[p.index] = key;
            mark(p.index);
            return count;
        }
        if (table[p.index] == key) ++count;
    }
    return count;
}

// Positions are removed in the reverse order of their insertion, so the last
// match on the sequence is the occurrence added last, and clearing it restores
// the table exactly as it was before that insertion.
void RepetitionTable::removePosition(int32_t key) {
    Probe p(key);
    uint32_t last = SLOTS;
    for (uint32_t visited = 0; visited < SLOTS; ++visited, p.next()) {
        if (!taken(p.index)) break;
        if (table[p.index] == key) last = p.index;
    }
    if (last != SLOTS) {
        table[last] = 0;
        mark(last);
    }
}

void RepetitionTable::clear() {
    std::fill(table.begin(), table.end(), 0);
    std::fill(occupied.begin(), occupied.end(), 0);
}
