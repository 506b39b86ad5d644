// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one side attacks, kept as sets of squares: one set per kind of attacker,
// the squares attacked at all, and those attacked at least twice. The evaluation
// adds each piece's attacks as it scores the piece; the terms after it ask which
// kinds attack a square and whether it is attacked once or more.

#include <array>
#include <cstdint>

#include "board/Global.h"

struct AttackMap {
    // Kinds of attacker; a set of kinds has bit k for kind k.
    enum Kind { PAWN, MINOR, ROOK, QUEEN, KING, KINDS };
    static constexpr unsigned bit(Kind k) { return 1u << k; }

    std::array<Bitboard, KINDS> by{};
    Bitboard any = 0;    // attacked by at least one piece
    Bitboard twice = 0;  // attacked by at least two

    // One attacker of kind k (or one capture direction of all pawns: a square
    // two pawns attack is then seen twice) on the targets.
    void add(Bitboard targets, Kind k) {
        twice |= any & targets;
        any |= targets;
        by[k] |= targets;
    }

    bool attacks(int s) const { return (any >> s) & 1; }
    bool byKing(int s) const { return (by[KING] >> s) & 1; }
    // Attacked, and not by the king.
    bool byOthersOnly(int s) const { return attacks(s) && !byKing(s); }
    // The king is the only attacker.
    bool kingAlone(int s) const { return ((by[KING] & ~twice) >> s) & 1; }
    // 0, 1, or 2 for two or more attackers.
    int count(int s) const { return static_cast<int>((any >> s) & 1) + static_cast<int>((twice >> s) & 1); }
    // The set of kinds that attack square s.
    unsigned kinds(int s) const {
        unsigned k = 0;
        for (int i = 0; i < KINDS; ++i) k |= static_cast<unsigned>((by[i] >> s) & 1) << i;
        return k;
    }
};
