// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the searchers of one search share while they search the same root: the
// transposition table with its size and age, the one stop flag and the limits
// that raise it. The pool owns it; every searcher holds a reference.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/Global.h"
#include "search/BusyMoves.h"
#include "search/TransTable.h"

struct SearchShared {
    // The transposition table's size in buckets; a new table of this size
    // replaces the current one on resetHash.
    int HASHSIZE = Global::DEFAULT_HASHSIZE;
    std::unique_ptr<TransTable> HashTable = std::make_unique<TransTable>(HASHSIZE);
    // (moveCount / 2) mod 8 at the root, written into the entries; set before
    // any searcher starts.
    int ancient = 0;
    // Set when a limit or the caller ends the search; every searcher's nodes
    // then return at once.
    std::atomic<bool> stop{false};
    // The limits every searcher watches, so that the search ends on time even
    // when the main searcher waits for a core: the horizon nodes of all
    // searchers (0 for none), the deadline in ms of nowMs (none: INT64_MAX),
    // and the hashPrune steps between a helper's two looks at them. Set before
    // the searchers start.
    int64_t nodeBound = 0;
    int64_t deadline = INT64_MAX;
    int64_t checkInterval = 1000;
    // "go searchmoves": the root moves to search (move words without ordering
    // value), every legal one when empty; set before the searchers start.
    std::vector<int32_t> searchMoves;
    // With helpers searching, a move another searcher is on is put off
    // (busyMoves); one searcher alone searches every move in its turn. Set
    // before the searchers start.
    bool deferBusyMoves = false;
    BusyMoves busyMoves;
};

// Milliseconds of the steady clock, the search's clock.
inline int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A node counter that one searcher increments while others read it: each step
// is a plain load and store, atomic only so that those reads are defined.
class NodeCounter {
public:
    NodeCounter& operator++() {
        n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return *this;
    }
    NodeCounter& operator=(int64_t v) {
        n.store(v, std::memory_order_relaxed);
        return *this;
    }
    operator int64_t() const { return n.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> n{0};
};
