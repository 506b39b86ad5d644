// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number of legal moves of a side, worked out from the bitboards without
// listing a single move: the last ply of perft, where only the count matters.
//
// Checks, pins and the squares the enemy attacks are found once; then every
// piece's target squares are counted, less what a check or a pin forbids, the
// pawns a whole board at a time. Promotions count four times. En passant and
// castling are tested exactly, each the way its rule reads.

#include "board/Board.h"

class LegalMoveCounter {
public:
    // The legal moves side (-1 White, +1 Black) has on board, side being the
    // side to move.
    static int count(const Board& board, int side);

private:
    template <int Side>
    static int countFor(const Board& board);
};
