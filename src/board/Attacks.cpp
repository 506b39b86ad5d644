// Attack queries on the current position and the castling test.

#include "board/Board.h"

using namespace Piece;

// Looks outward from s with each piece type's own attack pattern: a piece standing where its own
// kind would hit from s also attacks s. Both colours come back in one set. Pawns aren't symmetric,
// so the white pattern finds black pawns and the reverse.
Bitboard Board::getAttack2(int s) const {
    const auto& pb = pieceBoard;
    const Bitboard queens = pb[WQUEEN] | pb[BQUEEN];
    return (getMagicBishopMoves(s) & (pb[WBISHOP] | pb[BBISHOP] | queens)) |
           (getMagicRookMoves(s) & (pb[WROOK] | pb[BROOK] | queens)) |
           (Chess::KnightMoveBoard[s] & (pb[WKNIGHT] | pb[BKNIGHT])) |
           (Chess::KingMoveBoard[s] & (pb[WKING] | pb[BKING])) |
           (Chess::WhitePawnAttackBoard[s] & pb[BPAWN]) |
           (Chess::BlackPawnAttackBoard[s] & pb[WPAWN]);
}

// Pieces of either colour that could move to s, pins ignored. Kings and pawn captures are left
// out.
Bitboard Board::getMovesTo(int s) const {
    const auto& pb = pieceBoard;
    const Bitboard queens = pb[WQUEEN] | pb[BQUEEN];
    Bitboard result = (getMagicBishopMoves(s) & (pb[WBISHOP] | pb[BBISHOP] | queens)) |
                      (getMagicRookMoves(s) & (pb[WROOK] | pb[BROOK] | queens)) |
                      (Chess::KnightMoveBoard[s] & (pb[WKNIGHT] | pb[BKNIGHT]));
    // Pawns can't push onto an occupied square, so the pushes below apply to an empty s only.
    if (bitboard & Global::set_Mask[s]) return result;
    const int rank = Global::rankOf(s);
    if (rank > 0) {
        result |= pb[WPAWN] & Global::set_Mask[s - 8];
        // A double step needs the skipped square empty too: for e4 (28), e3 (20) must be empty
        // before a pawn on e2 (12) counts.
        if (rank == 3 && !(bitboard & Global::set_Mask[s - 8]))
            result |= pb[WPAWN] & Global::set_Mask[s - 16];
    }
    if (rank < 7) {
        result |= pb[BPAWN] & Global::set_Mask[s + 8];
        if (rank == 4 && !(bitboard & Global::set_Mask[s + 8]))
            result |= pb[BPAWN] & Global::set_Mask[s + 16];
    }
    return result;
}

// Squares the piece on s attacks, including those held by its own side; an empty square gives 0.
Bitboard Board::getAttackBoard(int s) const {
    const int p = piece_in_square[s];
    if (p == NONE) return 0;
    switch (kind(p)) {
        case PAWN: return p == WPAWN ? Chess::WhitePawnAttackBoard[s] : Chess::BlackPawnAttackBoard[s];
        case KNIGHT: return Chess::KnightMoveBoard[s];
        case KING: return Chess::KingMoveBoard[s];
        case BISHOP: return getMagicBishopMoves(s);
        case ROOK: return getMagicRookMoves(s);
        default: return getQueenMoves(s);
    }
}

// Castling squares that pass the occupancy test of the back rank and whose
// king's path is not attacked. The king's own square is not tested here: the
// generator castles only when the side is not in check.
Bitboard Board::getWKingCastle(int) const {
    Bitboard result = Chess::WKingBoard[bitboard & 0xFF];
    // Masking with g1 drops c1. An attack on b1 doesn't matter, since the king never crosses it.
    if ((result & Global::set_Mask[2]) && (isWhiteAttacked(2) || isWhiteAttacked(3)))
        result &= Global::set_Mask[6];
    if ((result & Global::set_Mask[6]) && (isWhiteAttacked(5) || isWhiteAttacked(6)))
        result &= Global::set_Mask[2];
    return result;
}

Bitboard Board::getBKingCastle(int) const {
    // The shift brings rank 8 down to the low byte, so White's table serves Black; its squares 2
    // and 6 become 58 and 62.
    const Bitboard candidates = Chess::WKingBoard[bitboard >> 56];
    Bitboard result = 0;
    if ((candidates & Global::set_Mask[2]) && !isBlackAttacked(58) && !isBlackAttacked(59))
        result |= Global::set_Mask[58];
    if ((candidates & Global::set_Mask[6]) && !isBlackAttacked(61) && !isBlackAttacked(62))
        result |= Global::set_Mask[62];
    return result;
}
