// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Constant tables of the evaluation, built at compile time. Square tables are
// written in square order: the first row of eight is rank 1 (a1..h1), the last
// rank 8. Black's tables are White's with the ranks reversed (square s ^ 56).

#include <array>
#include <bit>
#include <cstdint>

#include "board/Global.h"

namespace EvalTableBuild {

using SquareTable = std::array<int, 64>;
using Global::detail::flipRanks;

// A square table whose value depends on the rank only.
constexpr SquareTable byRank(const std::array<int, 8>& rankValue) {
    SquareTable r{};
    for (int s = 0; s < 64; ++s) r[s] = rankValue[s >> 3];
    return r;
}

}  // namespace EvalTableBuild

struct EvalTables {
    using SquareTable = EvalTableBuild::SquareTable;

    // Endgame king placement: the king nearer the centre gains.
    static constexpr SquareTable kingVals = {
        -2, -2, -2, -2, -2, -2, -2, -2,
        -2,  1,  1,  1,  1,  1,  1, -2,
        -2,  1,  4,  4,  4,  4,  1, -2,
        -2,  1,  4,  8,  8,  4,  1, -2,
        -2,  1,  4,  8,  8,  4,  1, -2,
        -2,  1,  4,  4,  4,  4,  1, -2,
        -2,  1,  1,  1,  1,  1,  1, -2,
        -2, -2, -2, -2, -2, -2, -2, -2};

    // Knight placement; move ordering keeps a table of its own in Global.
    static constexpr SquareTable wKnightVals = {
        -2, -2, -2, -2, -2, -2, -2, -2,
        -2,  1,  1,  1,  1,  1,  1, -2,
        -2,  1,  4,  4,  4,  4,  1, -2,
        -2,  1,  5,  6,  6,  5,  1, -2,
        -2,  1,  6,  8,  8,  6,  1, -2,
        -2,  1,  6,  8,  8,  6,  1, -2,
        -2,  1,  1,  1,  1,  1,  1, -2,
        -2, -2, -2, -2, -2, -2, -2, -2};
    static constexpr SquareTable bKnightVals = EvalTableBuild::flipRanks(wKnightVals);

    // Centre control: each attack on d4, e4, d5 or e5 counts five, each on the
    // ring of twelve squares around them one.
    static constexpr Bitboard CENTRE = 0x0000001818000000ULL;
    static constexpr Bitboard CENTRE_RING = 0x00003C24243C0000ULL;
    static int centreValue(Bitboard attacks) {
        return 5 * std::popcount(attacks & CENTRE) + std::popcount(attacks & CENTRE_RING);
    }

    // Pawn placement: the centre pawns are pushed off their home squares.
    static constexpr SquareTable wPawnVals = {
         0,  0,  0,   0,   0,  0,  0,  0,
         0,  0,  0, -10, -10,  0,  0,  0,
         1,  1,  1,  10,  10,  1,  1,  1,
         3,  3,  3,  13,  13,  3,  3,  3,
         6,  6,  6,  13,  13,  6,  6,  6,
        10, 10, 10,  20,  20, 10, 10, 10,
        10, 10, 10,  20,  20, 10, 10, 10,
         0,  0,  0,   0,   0,  0,  0,  0};
    static constexpr SquareTable bPawnVals = EvalTableBuild::flipRanks(wPawnVals);

    // Weight of the enemy king's distance from a passed pawn, by the pawn's square.
    static constexpr SquareTable wPawnEnemyKingTropism =
        EvalTableBuild::byRank({0, 1, 3, 5, 8, 15, 30, 0});
    static constexpr SquareTable bPawnEnemyKingTropism = EvalTableBuild::flipRanks(wPawnEnemyKingTropism);

    // Passed-pawn bonus by rank index.
    static constexpr std::array<int, 8> wPassedPawnBonus = {0, 7, 13, 17, 25, 50, 100, 0};
    static constexpr std::array<int, 8> bPassedPawnBonus = {0, 100, 50, 25, 17, 13, 7, 0};

    // Shield value of a pawn in the king zone, by rank index.
    static constexpr std::array<int, 8> whitePawnProtection = {0, 15, 8, 2, 1, 0, 0, 0};
    static constexpr std::array<int, 8> blackPawnProtection = {0, 0, 0, 1, 2, 8, 15, 0};

    // How much an attack on the king's surroundings weighs, by the king's square.
    static constexpr SquareTable wKingAttackVal = {
        2, 0, 0, 0, 0, 0, 0, 2,
        2, 1, 1, 1, 1, 1, 1, 2,
        4, 3, 3, 3, 3, 3, 3, 4,
        4, 4, 4, 4, 4, 4, 4, 4,
        4, 4, 4, 4, 4, 4, 4, 4,
        4, 4, 4, 4, 4, 4, 4, 4,
        4, 4, 4, 4, 4, 4, 4, 4,
        4, 4, 4, 4, 4, 4, 4, 4};
    static constexpr SquareTable bKingAttackVal = EvalTableBuild::flipRanks(wKingAttackVal);

    // Weight of a set of attacker kinds (bit 0 pawn, 1 minor, 2 rook, 3 queen,
    // 4 king): only combinations with a queen, or a rook and a minor, count.
    static constexpr std::array<int8_t, 32> TABLE = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 2, 3, 3, 3,
                                                     0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};

    // King-attack penalty by attack index. The index is at most 3 (TABLE) + 19
    // (attacked squares) + 4 (king square), so the last entries only pad.
    static constexpr std::array<int, 35> kingSafetyEval = {
        0,   2,   3,   6,   12,  18,  25,  37,  50,  75,  100, 125, 150, 175, 200, 225, 250, 275,
        300, 325, 350, 375, 400, 425, 450, 475, 500, 525, 550, 575, 600, 600, 600, 600, 600};
};
