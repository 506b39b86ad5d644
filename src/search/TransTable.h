// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search's transposition table, held as one flat array of 32-bit words:
// bucket i is words 8i..8i+7, two slots of four words (key, second key, move,
// packed data).
//
// Packed data word of a search slot:
//   bits  0-15  score + 21000
//   bits 16-18  type: 0 upper bound, 1 exact, 2 lower bound, 4 terminal
//   bits 19-23  remaining depth (0-31)
//   bit  24     null-move threat
//   bits 25-27  search age

#include <cstdint>

#include "board/TableMemory.h"

class TransTable {
public:
    static constexpr int UPPER = 0, EXACT = 1, LOWER = 2, TERMINAL = 4;
    static constexpr int NO_MATCH = 1;

    // Allocates size buckets of zeroed words. Throws std::bad_alloc when the
    // table cannot be had, std::length_error when size is not positive or its
    // word count does not fit.
    explicit TransTable(int size);

    int getSize() const { return size; }
    // The bucket of a position key (never negative): key mod size, a mask for
    // the power-of-two sizes the megabyte option gives.
    int indexOf(int32_t key) const {
        const uint32_t k = static_cast<uint32_t>(key);
        return static_cast<int>(mask != 0 ? k & mask : k % static_cast<uint32_t>(size));
    }
    // Starts loading the bucket of key, for a probe soon after.
    void prefetch(int32_t key) const { TableMemory::prefetch(Table + 8 * static_cast<std::size_t>(indexOf(key))); }
    int getHashCount() const { return hashCount; }
    // Sets every word to 0.
    void clear();

    // Slot offset (0 or 4) whose second key equals key2, or NO_MATCH.
    int hasHash(int index, int32_t key, int32_t key2) const;
    int hasSecondHash(int index, int32_t key, int32_t key2) const;
    int getValue(int index, int slot) const;
    int getType(int index, int slot) const;
    int getDepth(int index, int slot) const;
    int getNullFail(int index, int slot) const;
    int32_t getMove(int index, int slot) const;
    void setNew(int index, int slot, int age);
    void addHash(int index, int32_t key, int32_t key2, int32_t move, int score, int depth, int type,
                 int nullFail, int age);

    // The raw words, for the tests of the slot layout.
    int32_t* words() { return Table; }
    const int32_t* words() const { return Table; }

private:
    TableMemory::Block memory;
    int32_t* Table;
    int size;
    uint32_t mask = 0;  // size - 1 when size is a power of two
    int hashCount = 0;
    int64_t wordCount;
};
