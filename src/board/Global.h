// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared constants and masks. Everything here is computed at compile time and
// never written afterwards; the mutable table sizes live with the tables' owners.

#include <array>
#include <cstdint>

using Bitboard = uint64_t;

namespace Global {

constexpr int fileOf(int s) { return s & 7; }
constexpr int rankOf(int s) { return s >> 3; }
constexpr int absInt(int v) { return v < 0 ? -v : v; }

// Capacity of a move list. A target square can be reached by at most 8 sliders,
// 8 knights, the king and 2 pawns (8 moves when they promote), so a side with P
// pieces has at most min(25 * (64 - P), 27 * P) + 2 moves: never above 833 for any
// placement FEN can express.
constexpr int MAX_MOVES = 1024;

// Plies the board can hold on its history stacks counted from the set-up position:
// more than any game can last that the seventy-five-move and fivefold-repetition
// rules end (under 17700 plies), plus a search line.
constexpr int MAX_PLIES = 32768;

// Repetition slots: a power of two above every position the history can hold, so an
// insertion always finds an empty slot.
constexpr int REPSIZE = 65536;
static_assert(REPSIZE > MAX_PLIES + 1);

// Default table sizes: buckets of the transposition table, entries of the
// evaluation and pawn tables.
constexpr int DEFAULT_HASHSIZE = 262144;
constexpr int DEFAULT_EVALHASHSIZE = 349524;
constexpr int DEFAULT_PAWNHASHSIZE = 174762;

namespace detail {
using Table64 = std::array<Bitboard, 64>;

constexpr Table64 makeSetMask() {
    Table64 t{};
    for (int s = 0; s < 64; ++s) t[s] = Bitboard{1} << s;
    return t;
}
constexpr std::array<Bitboard, 8> makeFileMasks() {
    std::array<Bitboard, 8> t{};
    for (int s = 0; s < 64; ++s) t[fileOf(s)] |= Bitboard{1} << s;
    return t;
}
constexpr std::array<Bitboard, 8> makeRankMasks() {
    std::array<Bitboard, 8> t{};
    for (int s = 0; s < 64; ++s) t[rankOf(s)] |= Bitboard{1} << s;
    return t;
}
constexpr std::array<Bitboard, 15> makeDiag1Masks() {
    std::array<Bitboard, 15> t{};
    for (int s = 0; s < 64; ++s) t[fileOf(s) + rankOf(s)] |= Bitboard{1} << s;
    return t;
}
constexpr std::array<Bitboard, 15> makeDiag2Masks() {
    std::array<Bitboard, 15> t{};
    for (int s = 0; s < 64; ++s) t[fileOf(s) - rankOf(s) + 7] |= Bitboard{1} << s;
    return t;
}
// A ray from s stepping (df, dr) to the board edge, s excluded.
constexpr Table64 makeRay(int df, int dr) {
    Table64 t{};
    for (int s = 0; s < 64; ++s) {
        int f = fileOf(s) + df, r = rankOf(s) + dr;
        while (f >= 0 && f < 8 && r >= 0 && r < 8) {
            t[s] |= Bitboard{1} << (8 * r + f);
            f += df;
            r += dr;
        }
    }
    return t;
}
// The 3x3 block around the king's file on ranks r0..r0+2, shifted inwards on the edge files.
constexpr std::array<Bitboard, 8> makeKingMask(int r0) {
    std::array<Bitboard, 8> t{};
    for (int f = 0; f < 8; ++f) {
        int lo = f == 0 ? 0 : (f == 7 ? 5 : f - 1);
        for (int r = r0; r < r0 + 3; ++r)
            for (int x = lo; x < lo + 3; ++x) t[f] |= Bitboard{1} << (8 * r + x);
    }
    return t;
}
constexpr std::array<int, 64> makeGroups(bool diag1) {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = diag1 ? fileOf(s) + rankOf(s) : fileOf(s) - rankOf(s) + 7;
    return t;
}
constexpr std::array<int, 64> makeLengths(bool diag1) {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s)
        t[s] = diag1 ? 8 - absInt(fileOf(s) + rankOf(s) - 7) : 8 - absInt(fileOf(s) - rankOf(s));
    return t;
}
// Square tables are written rank 8 first, as one reads a diagram; flip to square order.
constexpr std::array<int, 64> fromDiagram(const std::array<int, 64>& d) {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = d[8 * (7 - rankOf(s)) + fileOf(s)];
    return t;
}
constexpr std::array<int, 64> flipRanks(const std::array<int, 64>& a) {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = a[s ^ 56];
    return t;
}
}  // namespace detail

inline constexpr detail::Table64 set_Mask = detail::makeSetMask();
inline constexpr std::array<Bitboard, 8> fileMasks = detail::makeFileMasks();
inline constexpr std::array<Bitboard, 8> rankMasks = detail::makeRankMasks();
inline constexpr std::array<Bitboard, 15> diag1Masks = detail::makeDiag1Masks();
inline constexpr std::array<Bitboard, 15> diag2Masks = detail::makeDiag2Masks();
inline constexpr std::array<int, 64> Diag1Groups = detail::makeGroups(true);
inline constexpr std::array<int, 64> Diag2Groups = detail::makeGroups(false);
inline constexpr std::array<int, 64> Diag1Length = detail::makeLengths(true);
inline constexpr std::array<int, 64> Diag2Length = detail::makeLengths(false);

inline constexpr detail::Table64 plus1 = detail::makeRay(1, 0);
inline constexpr detail::Table64 minus1 = detail::makeRay(-1, 0);
inline constexpr detail::Table64 plus8 = detail::makeRay(0, 1);
inline constexpr detail::Table64 minus8 = detail::makeRay(0, -1);
inline constexpr detail::Table64 plus9 = detail::makeRay(1, 1);
inline constexpr detail::Table64 minus9 = detail::makeRay(-1, -1);
inline constexpr detail::Table64 plus7 = detail::makeRay(-1, 1);
inline constexpr detail::Table64 minus7 = detail::makeRay(1, -1);

inline constexpr std::array<Bitboard, 8> wKingMask = detail::makeKingMask(0);
inline constexpr std::array<Bitboard, 8> bKingMask = detail::makeKingMask(5);
inline constexpr std::array<Bitboard, 2> wRookTrap = {0x0303ULL, 0xC0C0ULL};
inline constexpr std::array<Bitboard, 2> bRookTrap = {0x0303ULL << 48, 0xC0C0ULL << 48};

inline constexpr std::array<bool, 12> slides = {true, false, true, true, false, false,
                                                true, false, true, true, false, false};
inline constexpr std::array<int, 12> values = {500, 325, 350, 900, 2000, 100,
                                               500, 325, 350, 900, 2000, 100};
inline constexpr std::array<const char*, 12> pieces = {
    "wRook", "wKnight", "wBishop", "wQueen", "wKing", "wPawn",
    "bRook", "bKnight", "bBishop", "bQueen", "bKing", "bPawn"};

}  // namespace Global
