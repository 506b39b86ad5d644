// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moves the searchers of one engine are on. A searcher that comes to a move
// another is already searching from the same position puts it off until its
// other moves are done: by then the other searcher's result is usually in the
// transposition table, and in the meantime the two search different subtrees.
// A slot holds the key of the last move begun there; two moves that share a
// slot only make a move searched at once that could have waited, or wait when
// it need not, never a different result for the move.

#include <atomic>
#include <cstdint>
#include <memory>

#include "board/MoveFunctions.h"

class BusyMoves {
public:
    // The key of move (a move word; its ordering value is ignored) from the
    // position of the two table keys.
    static uint64_t key(int32_t position, int32_t position2, int32_t move) {
        const uint64_t p = uint64_t{static_cast<uint32_t>(position)} << 32 | static_cast<uint32_t>(position2);
        return p ^ (static_cast<uint64_t>(MoveFunctions::moveOnly(move)) * 0x9E3779B97F4A7C15ULL);
    }
    bool busy(uint64_t key) const { return slot(key).load(std::memory_order_relaxed) == key; }
    void enter(uint64_t key) { slot(key).store(key, std::memory_order_relaxed); }
    // Frees the slot unless another move has been begun there since.
    void leave(uint64_t key) {
        std::atomic<uint64_t>& s = slot(key);
        if (s.load(std::memory_order_relaxed) == key) s.store(0, std::memory_order_relaxed);
    }

private:
    static constexpr uint64_t SLOTS = 1 << 15;
    std::atomic<uint64_t>& slot(uint64_t key) const { return slots[key & (SLOTS - 1)]; }
    std::unique_ptr<std::atomic<uint64_t>[]> slots{new std::atomic<uint64_t>[SLOTS]{}};
};
