#pragma once
// A multiset of position keys: how often each position has occurred in the game
// and along the line being searched. Open addressing with double hashing; one
// slot per occurrence, 0 marks an empty slot.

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
    std::vector<int32_t> table;
};
