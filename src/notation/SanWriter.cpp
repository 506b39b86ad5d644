#include "notation/SanWriter.h"

#include "board/Board.h"
#include "board/Squares.h"

namespace {

constexpr char PIECE_LETTER[] = "RNBQK";
constexpr char PROMOTION_LETTER[8] = {0, 'N', 0, 0, 0, 'Q', 'R', 'B'};

bool legalFrom(Board& b, int from, int to) { return b.isLegal(MoveFunctions::makeMove(b, to, from)); }

}  // namespace

bool SanWriter::canMove(Board& board) {
    Bitboard own = board.turn == Side::WHITE ? board.whitepieces : board.blackpieces;
    for (; own != 0; own &= own - 1) {
        const int from = std::countr_zero(own);
        for (int to = 0; to < 64; ++to) {
            if (legalFrom(board, from, to)) return true;
        }
    }
    return false;
}

std::string SanWriter::san(Board& board, int32_t move) {
    move = MoveFunctions::moveOnly(move);
    const int from = MoveFunctions::getFrom(move);
    const int to = MoveFunctions::getTo(move);
    const int piece = MoveFunctions::getPiece(move);
    const int type = MoveFunctions::moveType(move);
    const int kind = Piece::kind(piece);
    std::string text;

    if (type == MoveType::CASTLE_KING) {
        text = "O-O";
    } else if (type == MoveType::CASTLE_QUEEN) {
        text = "O-O-O";
    } else {
        const bool capture = MoveFunctions::getCapture(move) != Piece::NONE || type == MoveType::EN_PASSANT;
        if (kind == Piece::PAWN) {
            if (capture) text += static_cast<char>('a' + Global::fileOf(from));
        } else {
            text += PIECE_LETTER[kind];
            bool others = false, sameFile = false, sameRank = false;
            Bitboard rivals = board.pieceBoard[piece] & ~Global::set_Mask[from];
            for (; rivals != 0; rivals &= rivals - 1) {
                const int s = std::countr_zero(rivals);
                if (!legalFrom(board, s, to)) continue;
                others = true;
                sameFile |= Global::fileOf(s) == Global::fileOf(from);
                sameRank |= Global::rankOf(s) == Global::rankOf(from);
            }
            if (others && (!sameFile || sameRank)) text += static_cast<char>('a' + Global::fileOf(from));
            if (others && sameFile) text += static_cast<char>('1' + Global::rankOf(from));
        }
        if (capture) text += 'x';
        text += Squares::boardString[to];
        if (MoveType::isPromotion(type)) {
            text += '=';
            text += PROMOTION_LETTER[type];
        }
    }

    board.makeMove(move, false, false);
    if (board.kingAttacked(board.turn)) text += canMove(board) ? '+' : '#';
    board.unMake(move, false, false);
    return text;
}
