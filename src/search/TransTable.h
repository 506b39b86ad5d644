// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search's transposition table: bucket i holds two slots of four 32-bit
// words (key, check, move, packed data), one 32-byte bucket per half cache line.
//
// Packed data word of a search slot:
//   bits  0-15  score + 21000
//   bits 16-18  type: 0 upper bound, 1 exact, 2 lower bound, 4 terminal
//   bits 19-23  remaining depth (0-31)
//   bit  24     null-move threat
//   bits 25-27  search age
//
// Several searchers share the table without locks. A slot is two 64-bit words,
// each read and written whole (key and check; move and data), and the check is
// the second key XOR-ed with the move and the data less its age: a slot whose
// two halves come from different writes fails its check and reads as a miss,
// so no searcher ever uses a torn entry. On one thread the check holds exactly
// when the second key does, so matching is the plain second-key test. The age
// is outside the check so that refreshing it rewrites one word.

#include <cstdint>

#include "board/TableMemory.h"

class TransTable {
public:
    static constexpr int UPPER = 0, EXACT = 1, LOWER = 2, TERMINAL = 4;
    static constexpr int NO_MATCH = 1;

    // A bucket is 8 words of 4 bytes: 32768 to the megabyte, the unit of the
    // "Hash" option.
    static constexpr int BUCKETS_PER_MEGABYTE = 32768;
    // The largest table in megabytes: its bucket count still fits an int.
    static constexpr int MAX_MEGABYTES = 65535;
    // The bucket count of a table of mb megabytes, for mb in 0..MAX_MEGABYTES.
    static constexpr int bucketsForMegabytes(int mb) { return mb * BUCKETS_PER_MEGABYTE; }
    // The whole megabytes a table of buckets buckets takes.
    static constexpr int megabytesForBuckets(int buckets) { return buckets / BUCKETS_PER_MEGABYTE; }

    // A slot's move and packed data, read together with its check.
    struct Entry {
        int32_t move = 0;
        uint32_t data = 0;
        int value() const { return static_cast<int>(data & 0xFFFFu) - SCORE_OFFSET; }
        int type() const { return static_cast<int>((data >> 16) & 7u); }
        int depth() const { return static_cast<int>((data >> 19) & 31u); }
        int nullFail() const { return static_cast<int>((data >> 24) & 1u); }
        int age() const { return static_cast<int>((data >> 25) & 7u); }
    };

    // Allocates size buckets of zeroed words. Throws std::bad_alloc when the
    // table cannot be had, std::length_error when size is not positive.
    explicit TransTable(int size);

    int getSize() const { return size; }
    // The bucket of a position key (never negative): key mod size, a mask for
    // the power-of-two sizes the megabyte option gives.
    int indexOf(int32_t key) const {
        const uint32_t k = static_cast<uint32_t>(key);
        return static_cast<int>(mask != 0 ? k & mask : k % static_cast<uint32_t>(size));
    }
    // Starts loading the bucket of key, for a probe soon after.
    void prefetch(int32_t key) const { TableMemory::prefetch(Table + 4 * static_cast<std::size_t>(indexOf(key))); }
    // The slots filled since the table was made or cleared, counted when asked:
    // a shared counter that every new entry bumped would be one cache line
    // written by all searchers at once. Not while a search runs.
    int64_t getHashCount() const;
    // The filled share of the first thousand slots, in thousandths: UCI's
    // "hashfull", cheap enough for every info line, also while searchers write.
    int hashfull() const;
    // Sets every word to 0, on threads threads for a large table; only while no
    // search runs.
    void clear(int threads = 1);

    // Slot offset (0 or 4) whose second key equals key2, or NO_MATCH; the
    // matching slot's entry in entry. Only the second key is compared: the
    // bucket index already encodes the first.
    int hasHash(int index, int32_t key2, Entry& entry) const;
    // Slot 1 alone: 4 when its second key equals key2, else NO_MATCH.
    int hasSecondHash(int index, int32_t key2, Entry& entry) const;
    // Rewrites the age of entry, read from slot, leaving the rest; nothing is
    // written when the age is already age.
    void setNew(int index, int slot, const Entry& entry, int age);
    void addHash(int index, int32_t key, int32_t key2, int32_t move, int score, int depth, int type,
                 int nullFail, int age);

    // The words as they lie in memory (key, check, move, data per slot), for the
    // tests of the slot layout; not while a search runs.
    int32_t* words() { return reinterpret_cast<int32_t*>(Table); }
    const int32_t* words() const { return reinterpret_cast<const int32_t*>(Table); }

private:
    static constexpr int SCORE_OFFSET = 21000;
    static constexpr uint32_t AGE_BITS = 7u << 25;

    TableMemory::Block memory;
    // Two words per slot: the key in the low half and the check in the high
    // one, then the move low and the data high.
    uint64_t* Table;
    int size;
    uint32_t mask = 0;  // size - 1 when size is a power of two
    int64_t wordCount;

    // Reads the slot at slot offset (0 or 4) of bucket index: whether its check
    // matches key2, and its entry.
    bool read(int index, int slot, int32_t key2, Entry& entry) const;
};
