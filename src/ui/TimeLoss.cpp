/*
 * Judges one side's mating material from its piece bitboards, without looking at where the pieces
 * stand.
 */
#include "ui/TimeLoss.h"

#include <bit>

#include "board/Board.h"

bool TimeLoss::canMate(const Board& board, int side) {
    const int o = side == Side::WHITE ? 0 : 6;
    const auto& pb = board.pieceBoard;
    if (pb[o + Piece::PAWN] | pb[o + Piece::ROOK] | pb[o + Piece::QUEEN]) return true;
    // Bishops and knights never share a square, so the bits add up: one of each gives 2.
    return std::popcount(pb[o + Piece::BISHOP] | pb[o + Piece::KNIGHT]) >= 2;
}
