// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The evaluation's caches: direct-mapped tables of plain entries that always
// replace. A key's slot is |key mod entries|. An entry whose key (its first
// word) is 0 is empty and never matches, so emptying a table only has to
// clear that word of every entry.

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "board/Global.h"
#include "board/TableMemory.h"

// Evaluation-table entry: both position keys and the score for the side to move.
struct EvalEntry {
    int32_t key, key2, score;
};

// Pawn-table entry: the second pawn key, the pawn-structure score, the file
// words of White and Black and the passed pawns.
struct PawnEntry {
    int32_t key, score, wFile, bFile;
    Bitboard passed;
};

static_assert(sizeof(EvalEntry) == 12 && sizeof(PawnEntry) == 24, "the options count entries of these sizes");

template <class Entry>
class EvalCache {
    static_assert(std::is_trivial_v<Entry> && sizeof(Entry) % sizeof(int32_t) == 0);

public:
    // entries zeroed entries. Throws std::length_error when entries is not
    // positive or the table would hold more 32-bit words than an int can count,
    // std::bad_alloc when the memory cannot be had.
    explicit EvalCache(int entries) : size(entries) {
        constexpr int64_t WORDS = sizeof(Entry) / sizeof(int32_t);
        if (entries < 1) throw std::length_error("hash table size must be positive");
        if (static_cast<int64_t>(entries) * WORDS > std::numeric_limits<int32_t>::max())
            throw std::length_error("hash table too large");
        memory = TableMemory::allocate(static_cast<std::size_t>(entries) * sizeof(Entry));
        table = static_cast<Entry*>(memory.get());
    }

    int getSize() const { return size; }
    // Slot of a key.
    int index(int32_t key) const {
        const int i = key % size;
        return i < 0 ? -i : i;
    }
    // Starts loading the slot of key (both of its cache lines when it straddles
    // two), for a look-up soon after.
    void prefetch(int32_t key) const {
        const char* e = reinterpret_cast<const char*>(table + index(key));
        TableMemory::prefetch(e);
        TableMemory::prefetch(e + sizeof(Entry) - 1);
    }
    Entry& operator[](int i) { return table[i]; }
    const Entry& operator[](int i) const { return table[i]; }

    // Empties every entry, leaving all but its key as it was.
    void clear() {
        for (int i = 0; i < size; ++i) table[i].key = 0;
    }

private:
    TableMemory::Block memory;
    Entry* table;
    int size;
};
