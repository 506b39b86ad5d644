#include "notation/FenWriter.h"

#include "board/Board.h"
#include "board/Squares.h"
#include "notation/RecordWalk.h"

namespace {

std::string passant(Board& b) {
    const bool white = b.turn == Side::WHITE;
    const int target = white ? b.passantB : b.passantW;
    if (target < 0) return "-";
    const int pawn = white ? Piece::WPAWN : Piece::BPAWN;
    // The pawns that attack the square are those a pawn of the other side there would attack.
    Bitboard capturers =
        (white ? Chess::BlackPawnAttackBoard[target] : Chess::WhitePawnAttackBoard[target]) & b.pieceBoard[pawn];
    for (; capturers != 0; capturers &= capturers - 1) {
        const int from = std::countr_zero(capturers);
        if (b.isLegal(MoveFunctions::makeMove(b, target, from))) return Squares::boardString[target];
    }
    return "-";
}

}  // namespace

std::string FenWriter::fen(Board& board) {
    std::string text = board.getFen();
    // The fourth field is the en passant square.
    size_t at = 0;
    for (int field = 0; field < 3; ++field) at = text.find(' ', at) + 1;
    const size_t end = text.find(' ', at);
    return text.replace(at, end - at, passant(board));
}

std::string FenWriter::setUpFen(Board& board) {
    std::string setUp;
    RecordWalk::walk(board, [&](Board& b) { setUp = fen(b); }, [](Board&, int, int32_t) {});
    return setUp;
}
