// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the searchers of one engine share while they search the same root: the
// transposition table with its size and age, and the one stop flag. The main
// searcher owns it; its helpers hold a reference.

#include <atomic>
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
    // Set when the clock or the input ends the search; every searcher's nodes
    // then return at once.
    std::atomic<bool> stop{false};
    // "go searchmoves": the root moves to search (move words without ordering
    // value), every legal one when empty; set before the searchers start.
    std::vector<int32_t> searchMoves;
    // With helpers, a move another searcher is on is put off (busyMoves); one
    // searcher alone searches every move in its turn.
    bool deferBusyMoves = false;
    BusyMoves busyMoves;
};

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
