// Pieces of the side to move that are en prise: one can be saved, two or more
// cost material. A piece counts when it is attacked and undefended, or attacked
// by a cheaper kind; a piece the enemy king attacks is never counted, nor is a
// defended pawn.

#include <bit>

#include "eval/Evaluation2.h"

namespace {

int hungCount(const Board& b, int colour, const AttackMap& own, const AttackMap& enemy) {
    const auto& by = enemy.by;
    const Bitboard pawn = by[AttackMap::PAWN];
    const Bitboard minorOrPawn = pawn | by[AttackMap::MINOR];
    const int base = colour == Side::WHITE ? 0 : 6;  // white pieces come first
    const Bitboard pieces = (colour == Side::WHITE ? b.whitepieces : b.blackpieces) & ~b.pieceBoard[base + Piece::KING];
    const Bitboard cheaper = (b.pieceBoard[base + Piece::ROOK] & minorOrPawn) |
                             ((b.pieceBoard[base + Piece::KNIGHT] | b.pieceBoard[base + Piece::BISHOP]) & pawn) |
                             (b.pieceBoard[base + Piece::QUEEN] & (minorOrPawn | by[AttackMap::ROOK]));
    const Bitboard attacked = pieces & enemy.any & ~by[AttackMap::KING];
    return std::popcount(attacked & (~own.any | cheaper));
}

}  // namespace

int Evaluation2::whiteHungPieces() const {
    const int h = hungCount(Tavrin, Side::WHITE, WB, BB);
    return h == 2 ? 15 : (h >= 3 ? 30 : 0);
}

int Evaluation2::blackHungPieces() const {
    const int h = hungCount(Tavrin, Side::BLACK, BB, WB);
    return h == 2 ? -15 : (h >= 3 ? -30 : 0);
}
