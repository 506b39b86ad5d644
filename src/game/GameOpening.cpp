/*
 * Replays a game on one board kept between calls and stores, for the start and after each move,
 * the latest book entry met, so that at() and game() only look up what the last follow() left.
 */
#include "game/GameOpening.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "board/Board.h"

GameOpening::GameOpening(const OpeningBook& b) : book(b), board(std::make_unique<Board>()) {}

GameOpening::~GameOpening() = default;

void GameOpening::follow(const std::string& fen, const std::vector<int32_t>& moves) {
    // One slot more than the moves, since slot 0 is the set-up position; filled with null first,
    // so a refused FEN leaves a game without names.
    named.assign(moves.size() + 1, nullptr);
    try {
        board->acceptFen(fen);
    } catch (const std::invalid_argument&) {
        return;  // a board not set up yet (a game made on an empty board) has no name
    }
    const Opening* last = book.find(*board);
    named[0] = last;
    bool inBook = std::popcount(board->bitboard) >= book.fewestPieces();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (inBook) {
            board->makeMove(moves[i], false, false);
            // No move adds a piece, so once the count is under the book's fewest, the board itself
            // stops being advanced.
            inBook = std::popcount(board->bitboard) >= book.fewestPieces();
            if (const Opening* found = inBook ? book.find(*board) : nullptr) last = found;
        }
        named[i + 1] = last;
    }
}

const Opening* GameOpening::at(int ply) const {
    if (named.empty()) return nullptr;
    return named[static_cast<std::size_t>(std::clamp(ply, 0, static_cast<int>(named.size()) - 1))];
}
