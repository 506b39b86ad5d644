// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A multiset of position keys: how often each position has occurred in the game
// and along the line being searched. Open addressing with double hashing; one
// slot per occurrence, 0 marks an empty slot.
//
// A game fills a few hundred of the table's slots, scattered over 256 KB: most
// probes would miss the cache to find an empty slot. A bit per slot (8 KB, which
// stays cached) says which slots are taken, so that only taken slots are read.

#include <cstdint>
#include <vector>

#include "board/Global.h"

class RepetitionTable {
public:
    RepetitionTable();

    // Enters one occurrence of key (never 0) and returns how many times the
    // position has now occurred.
    int addPosition(int32_t key);
    // Removes the most recent occurrence of key; nothing if there is none.
    void removePosition(int32_t key);
    // Empties the table.
    void clear();

private:
    bool taken(uint32_t i) const { return (occupied[i >> 6] >> (i & 63)) & 1; }
    void mark(uint32_t i) { occupied[i >> 6] ^= uint64_t{1} << (i & 63); }

    std::vector<int32_t> table;
    std::vector<uint64_t> occupied;  // bit i: slot i holds a key
};
