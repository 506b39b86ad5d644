#include "board/GameEnd.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/Board.h"

namespace {
constexpr uint64_t LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;
}  // namespace

GameEnd::Outcome GameEnd::judge(const Board& board, bool canMove) {
    if (!canMove) {
        if (!board.kingAttacked(board.turn)) return STALEMATE;
        return board.turn == Side::WHITE ? BLACK_WINS : WHITE_WINS;
    }
    if (board.drawCount >= 100) return FIFTY_MOVES;
    if (repetitions(board) >= 3) return THREEFOLD_REPETITION;
    if (insufficientMaterial(board)) return INSUFFICIENT_MATERIAL;
    return NONE;
}

// Only the plies since the last capture or pawn move can lead back to the
// current position. The repetition table cannot answer this: it does not hold
// the set-up position.
int GameEnd::repetitions(const Board& board) {
    const int plies = board.recordedPlies();
    const int back = std::min(plies, board.drawCount);
    int count = 1;
    for (int i = 1; i <= back; ++i) {
        if (board.recordedKey(plies - i) == board.hashValue && board.recordedKey2(plies - i) == board.hashValue2)
            ++count;
    }
    return count;
}

bool GameEnd::insufficientMaterial(const Board& board) {
    const auto& pb = board.pieceBoard;
    const uint64_t heavy = pb[Piece::WPAWN] | pb[Piece::BPAWN] | pb[Piece::WROOK] | pb[Piece::BROOK] |
                           pb[Piece::WQUEEN] | pb[Piece::BQUEEN];
    if (heavy != 0) return false;
    const uint64_t knights = pb[Piece::WKNIGHT] | pb[Piece::BKNIGHT];
    const uint64_t bishops = pb[Piece::WBISHOP] | pb[Piece::BBISHOP];
    if (std::popcount(knights | bishops) <= 1) return true;
    // Bishops all on one colour of square can never give mate.
    return knights == 0 && ((bishops & LIGHT_SQUARES) == 0 || (bishops & ~LIGHT_SQUARES) == 0);
}

bool GameEnd::canMate(const Board& board, int side) {
    const int o = side == Side::WHITE ? 0 : 6;
    const auto& pb = board.pieceBoard;
    if (pb[o + Piece::PAWN] | pb[o + Piece::ROOK] | pb[o + Piece::QUEEN]) return true;
    return std::popcount(pb[o + Piece::BISHOP] | pb[o + Piece::KNIGHT]) >= 2;
}
