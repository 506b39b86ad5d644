// Pieces of the side to move that are en prise: one can be saved, two or more
// cost material. A piece counts when it is attacked and undefended, or attacked
// by a cheaper kind; a piece the enemy king attacks is never counted (its entry
// reads negative), nor is a defended pawn.

#include <bit>

#include "eval/Evaluation2.h"

namespace {

// Whether attackers (an enemy map entry) include a kind cheaper than the piece.
inline bool cheaperAttacker(int kind, int attackers) {
    switch (kind) {
        case Piece::ROOK: return attackers & (Evaluation2::MINOR_BIT | Evaluation2::PAWN_BIT);
        case Piece::KNIGHT:
        case Piece::BISHOP: return attackers & Evaluation2::PAWN_BIT;
        case Piece::QUEEN:
            return attackers & (Evaluation2::MINOR_BIT | Evaluation2::PAWN_BIT | Evaluation2::ROOK_BIT);
        default: return false;
    }
}

inline int hungCount(const Board& b, Bitboard pieces, const std::array<uint8_t, 64>& own,
                     const std::array<uint8_t, 64>& enemy) {
    int h = 0;
    for (; pieces; pieces &= pieces - 1) {
        const int s = std::countr_zero(pieces);
        const int a = Evaluation2::signedEntry(enemy[s]);
        if (a <= 0) continue;
        if (own[s] == 0 || cheaperAttacker(Piece::kind(b.piece_in_square[s]), a)) ++h;
    }
    return h;
}

}  // namespace

int Evaluation2::whiteHungPieces() const {
    const Board& b = Tavrin;
    const int h = hungCount(b, b.whitepieces & ~b.pieceBoard[Piece::WKING], WB, BB);
    return h == 2 ? 15 : (h >= 3 ? 30 : 0);
}

int Evaluation2::blackHungPieces() const {
    const Board& b = Tavrin;
    const int h = hungCount(b, b.blackpieces & ~b.pieceBoard[Piece::BKING], BB, WB);
    return h == 2 ? -15 : (h >= 3 ? -30 : 0);
}
