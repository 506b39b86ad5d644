#include "notation/FenWriter.h"

#include "board/Board.h"
#include "board/Squares.h"

namespace {

constexpr char LETTERS[] = "RNBQKPrnbqkp";

std::string castling(const Board& b) {
    // Rights 7 both sides, 2 king side, 3 queen side; 0 and 1 (castled) none.
    std::string text;
    if (b.wCastle == 7 || b.wCastle == 2) text += 'K';
    if (b.wCastle == 7 || b.wCastle == 3) text += 'Q';
    if (b.bCastle == 7 || b.bCastle == 2) text += 'k';
    if (b.bCastle == 7 || b.bCastle == 3) text += 'q';
    return text.empty() ? "-" : text;
}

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

int FenWriter::setupTurn(const Board& board) {
    return (board.recordedPlies() & 1) == 0 ? board.turn : -board.turn;
}

int FenWriter::moveNumberOfPly(const Board& board, int ply) {
    const int setupNumber = board.moveCount - board.recordedPlies() + 1;
    const int blackFirst = setupTurn(board) == Side::BLACK ? 1 : 0;
    return setupNumber + (ply + blackFirst) / 2;
}

int FenWriter::fullMoveNumber(const Board& board) { return moveNumberOfPly(board, board.recordedPlies()); }

std::string FenWriter::fen(Board& board) {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int p = board.piece_in_square[rank * 8 + file];
            if (p == Piece::NONE) {
                ++empty;
                continue;
            }
            if (empty > 0) text += static_cast<char>('0' + empty);
            empty = 0;
            text += LETTERS[p];
        }
        if (empty > 0) text += static_cast<char>('0' + empty);
        if (rank > 0) text += '/';
    }
    text += board.turn == Side::WHITE ? " w " : " b ";
    text += castling(board) + ' ' + passant(board) + ' ';
    text += std::to_string(board.drawCount) + ' ' + std::to_string(fullMoveNumber(board));
    return text;
}
