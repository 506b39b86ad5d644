/*
 * Builds the text of one move from the fields of its move word. Disambiguation needs the position
 * before the move, so that part comes first; the move is then played to find its check or mate
 * sign, and taken back.
 */
#include "notation/SanWriter.h"

#include "board/Board.h"
#include "board/Squares.h"
#include "notation/Disambiguation.h"

namespace {

constexpr char PIECE_LETTER[] = "RNBQK";
// Indexed by move type, not by piece kind: type 1 gives N, type 5 gives Q.
constexpr char PROMOTION_LETTER[8] = {0, 'N', 0, 0, 0, 'Q', 'R', 'B'};

}  // namespace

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
            // Written even when no other pawn could capture there: e4 takes d5 gives "exd5".
            if (capture) text += static_cast<char>('a' + Global::fileOf(from));
        } else {
            text += PIECE_LETTER[kind];
            if (kind != Piece::KING) text += Disambiguation::fromSquare(board, from, to);
        }
        if (capture) text += 'x';
        text += Squares::boardString[to];
        if (MoveType::isPromotion(type)) {
            text += '=';
            text += PROMOTION_LETTER[type];
        }
    }

    board.makeMove(move, false, false);
    // The turn has passed, so this tests the opponent's king; stalemate adds no sign.
    if (board.kingAttacked(board.turn)) text += board.hasLegalMove() ? '+' : '#';
    board.unMake(move, false, false);
    return text;
}
