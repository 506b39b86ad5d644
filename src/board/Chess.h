// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Leaper, pawn and castling tables, and the one-diagonal attack routines that
// fill the bishop look-up tables. All built at compile time.

#include <array>
#include <cstdint>

#include "board/Global.h"

namespace Chess {

namespace detail {
using Global::fileOf;
using Global::rankOf;
using Table64 = std::array<Bitboard, 64>;

constexpr Bitboard bitAt(int f, int r) {
    return (f >= 0 && f < 8 && r >= 0 && r < 8) ? Bitboard{1} << (8 * r + f) : 0;
}
constexpr Table64 makeLeaper(const int (&df)[8], const int (&dr)[8]) {
    Table64 t{};
    for (int s = 0; s < 64; ++s)
        for (int i = 0; i < 8; ++i) t[s] |= bitAt(fileOf(s) + df[i], rankOf(s) + dr[i]);
    return t;
}
constexpr int kingDf[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kingDr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int knightDf[8] = {1, 2, 2, 1, -1, -2, -2, -1};
constexpr int knightDr[8] = {2, 1, -1, -2, -2, -1, 1, 2};

// Rank-8 (white) or rank-1 (black) entries stay empty.
constexpr Table64 makePawnAttacks(int dir) {
    Table64 t{};
    for (int s = 0; s < 64; ++s) {
        int r = rankOf(s) + dir;
        if (r < 0 || r > 7) continue;
        t[s] = bitAt(fileOf(s) - 1, r) | bitAt(fileOf(s) + 1, r);
    }
    return t;
}
constexpr Table64 makePawnMoves(int dir) {
    Table64 t{};
    for (int s = 0; s < 64; ++s) {
        int r = rankOf(s);
        if (dir > 0 && r < 7) {
            t[s] = bitAt(fileOf(s), r + 1) | (r == 1 ? bitAt(fileOf(s), 3) : 0);
        } else if (dir < 0 && r > 0 && r < 7) {
            t[s] = bitAt(fileOf(s), r - 1) | (r == 6 ? bitAt(fileOf(s), 4) : 0);
        }
    }
    return t;
}
// Castling destinations on a back rank judged by its occupancy byte alone:
// g when e and h are occupied with f and g empty, c when a and e are occupied
// with b, c and d empty.
constexpr std::array<Bitboard, 256> makeKingCastle() {
    std::array<Bitboard, 256> t{};
    for (int i = 0; i < 256; ++i) {
        if (i >= 144 && i <= 159) t[i] |= 64;
        if ((i & 31) == 17) t[i] |= 4;
    }
    return t;
}
}  // namespace detail

inline constexpr detail::Table64 KingMoveBoard = detail::makeLeaper(detail::kingDf, detail::kingDr);
inline constexpr detail::Table64 KnightMoveBoard =
    detail::makeLeaper(detail::knightDf, detail::knightDr);
inline constexpr detail::Table64 WhitePawnAttackBoard = detail::makePawnAttacks(1);
inline constexpr detail::Table64 BlackPawnAttackBoard = detail::makePawnAttacks(-1);
inline constexpr detail::Table64 WhitePawnMoveBoard = detail::makePawnMoves(1);
inline constexpr detail::Table64 BlackPawnMoveBoard = detail::makePawnMoves(-1);
inline constexpr std::array<Bitboard, 256> WKingBoard = detail::makeKingCastle();

// Attacks along one diagonal from an occupancy byte in which bit k stands for the
// k-th square of the diagonal counted from its lowest file. The walk goes to lower
// files, then to higher files, and stops after the first occupied square.
constexpr Bitboard diagonalAttack(int s, uint32_t occ, int length, int lowStep, int index) {
    occ &= (1u << length) - 1;
    Bitboard result = 0;
    for (int k = index - 1, sq = s + lowStep; k >= 0; --k, sq += lowStep) {
        result |= Bitboard{1} << sq;
        if (occ & (1u << k)) break;
    }
    for (int k = index + 1, sq = s - lowStep; k < length; ++k, sq -= lowStep) {
        result |= Bitboard{1} << sq;
        if (occ & (1u << k)) break;
    }
    return result;
}
// Diag1: file + rank constant, the low-file end is the north-west end.
constexpr Bitboard getDiag1Attack(int s, uint32_t occ) {
    int index = detail::fileOf(s) < 7 - detail::rankOf(s) ? detail::fileOf(s) : 7 - detail::rankOf(s);
    return diagonalAttack(s, occ, Global::Diag1Length[s], 7, index);
}
// Diag2: file - rank constant, the low-file end is the south-west end.
constexpr Bitboard getDiag2Attack(int s, uint32_t occ) {
    int index = detail::fileOf(s) < detail::rankOf(s) ? detail::fileOf(s) : detail::rankOf(s);
    return diagonalAttack(s, occ, Global::Diag2Length[s], -9, index);
}

}  // namespace Chess
