// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Static exchange evaluation, hidden attackers and pins, read off the board
// without changing it. Values are in units of 20 centipawns (SEEvalues).

#include <array>
#include <cstdint>

class Board;

namespace SEE {

// Centipawns to a unit of exchange value.
constexpr int CENTIPAWNS_PER_UNIT = 20;

// Piece values by piece code, in exchange units: a pawn is 5, a king 60.
inline constexpr std::array<int, 12> SEEvalues = {25, 17, 17, 45, 60, 5, 25, 17, 17, 45, 60, 5};

// Exchange value, for side (-1 White, +1 Black), of the piece on from capturing
// on to; passant is the en passant target square or -1 (equal to to for an en
// passant capture, which takes a pawn).
int getSEE(const Board& board, int side, int to, int from, int passant);

// The slider of either colour standing first behind from on the line from to
// through from, packed as value * 64 + square, or -1.
int hasHidden(const Board& board, int to, int from);

// Whether the piece of side on from may not go to to because it shields its own
// king from an enemy slider along a line that to does not lie on.
bool isPinned(const Board& board, int side, int to, int from);

}  // namespace SEE
