/*
 * Gives the file, rank or square that tells a moving piece from others of its kind able to reach
 * the same target.
 */
#include "notation/Disambiguation.h"

#include <bit>

#include "board/Board.h"

std::string Disambiguation::fromSquare(const Board& board, int from, int to) {
    const int piece = board.piece_in_square[from];
    Bitboard others = board.getAttack2(to) & board.pieceBoard[piece] & ~Global::set_Mask[from];
    Bitboard rivals = 0;
    for (; others != 0; others &= others - 1) {
        const int s = std::countr_zero(others);
        // A piece that would expose its king by moving there is no rival.
        if (board.keepsKingSafe(s, to)) rivals |= Global::set_Mask[s];
    }
    std::string text;
    if (rivals == 0) return text;
    const char file = static_cast<char>('a' + Global::fileOf(from));
    const char rank = static_cast<char>('1' + Global::rankOf(from));
    // Rooks on a1 and a5 going to a3 share the file, so the first is told by "1"; on a1 and h1,
    // "a" is enough.
    if ((rivals & Global::fileMasks[Global::fileOf(from)]) == 0) {
        text += file;
    } else if ((rivals & Global::rankMasks[Global::rankOf(from)]) == 0) {
        text += rank;
    } else {
        text += file;
        text += rank;
    }
    return text;
}
