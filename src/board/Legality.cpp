// Whether a move is one of the side to move here: a move word from outside (a
// front end's move list, a person's drop, a transposition-table entry that may
// belong to another position), or a piece's step judged without playing it.

#include "board/Board.h"

using namespace Piece;

bool Board::isPseudoLegal(int32_t move) const {
    const int from = MoveFunctions::getFrom(move);
    const int to = MoveFunctions::getTo(move);
    const int p = MoveFunctions::getPiece(move);
    const int type = MoveFunctions::moveType(move);
    const int captured = piece_in_square[to];
    const int colour = turn == Side::WHITE ? 0 : 1;

    if (p > 11 || piece_in_square[from] != p || Piece::colour(p) != colour) return false;
    if (captured != NONE && Piece::colour(captured) == colour) return false;
    if (captured == KING || captured == BKING) return false;
    if (MoveFunctions::getCapture(move) != (type == MoveType::EN_PASSANT ? NONE : captured)) return false;

    const Bitboard target = Global::set_Mask[to];
    if (kind(p) == PAWN) {
        const bool white = p == WPAWN;
        const int forward = white ? 8 : -8;
        const int lastRank = white ? 7 : 0;
        const Bitboard attacks = white ? Chess::WhitePawnAttackBoard[from] : Chess::BlackPawnAttackBoard[from];
        const int passant = white ? passantB : passantW;
        bool reaches;
        if (type == MoveType::EN_PASSANT) {
            reaches = to == passant && (attacks & target);
        } else if (captured != NONE) {
            reaches = (attacks & target) != 0;
        } else {
            const bool single = to == from + forward;
            const bool dbl = to == from + 2 * forward && Global::rankOf(from) == (white ? 1 : 6) &&
                             piece_in_square[from + forward] == NONE;
            reaches = single || dbl;
        }
        const bool promotes = Global::rankOf(to) == lastRank;
        if (!reaches || promotes != MoveType::isPromotion(type)) return false;
        if (!promotes && type != MoveType::ORDINARY && type != MoveType::EN_PASSANT) return false;
    } else if (type == MoveType::CASTLE_KING || type == MoveType::CASTLE_QUEEN) {
        const int rights = colour ? bCastle : wCastle;
        const bool kingSide = type == MoveType::CASTLE_KING;
        const int home = colour ? 60 : 4;
        if (p != (colour ? BKING : WKING) || from != home || to != home + (kingSide ? 2 : -2)) return false;
        if (!(rights == 7 || rights == (kingSide ? 2 : 3))) return false;
        if (kingAttacked(turn)) return false;
        if (!((colour ? getBKingCastle(from) : getWKingCastle(from)) & target)) return false;
    } else {
        if (type != MoveType::ORDINARY || !(getAttackBoard(from) & target)) return false;
    }

    return true;
}

bool Board::isLegal(int32_t move) { return pliesLeft() >= 1 && isPseudoLegal(move) && keepsKingSafe(move); }

bool Board::keepsKingSafe(int32_t move) {
    const int side = turn;
    makeMove(move, false, false);
    const bool safe = !kingAttacked(side);
    unMake(move, false, false);
    return safe;
}

bool Board::hasLegalMove() {
    const bool white = turn == Side::WHITE;
    const Bitboard own = white ? whitepieces : blackpieces;
    for (Bitboard pieces = own; pieces != 0; pieces &= pieces - 1) {
        const int from = std::countr_zero(pieces);
        const int p = piece_in_square[from];
        // The squares it attacks, a pawn's steps and a king's castling squares:
        // a superset of where its legal moves go.
        Bitboard targets = getAttackBoard(from);
        if (kind(p) == PAWN) targets |= white ? Chess::WhitePawnMoveBoard[from] : Chess::BlackPawnMoveBoard[from];
        if (kind(p) == KING && from == (white ? 4 : 60))
            targets |= Global::set_Mask[from - 2] | Global::set_Mask[from + 2];
        for (targets &= ~own; targets != 0; targets &= targets - 1) {
            if (isLegal(MoveFunctions::makeMove(*this, std::countr_zero(targets), from))) return true;
        }
    }
    return false;
}

bool Board::keepsKingSafe(int from, int to) const {
    // The mover is not a king, so its king stays where it is; only the lines
    // the move opens and the piece it takes change.
    const int own = Piece::colour(piece_in_square[from]);
    std::array<Bitboard, 12> after = pieceBoard;
    const int victim = piece_in_square[to];
    if (victim != NONE) after[victim] &= ~Global::set_Mask[to];
    const Bitboard occupied = (bitboard & ~Global::set_Mask[from]) | Global::set_Mask[to];
    const int king = getPos(pieceBoard[own == 0 ? WKING : BKING]);
    return !attackedBy(after, occupied, king, 1 - own);
}
