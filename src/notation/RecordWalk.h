#pragma once
// Walking a board's recorded game from the position it was set up in, for the
// writers that need each move in the position it was played from.

#include <cstdint>
#include <vector>

#include "board/Board.h"

namespace RecordWalk {

// Takes every recorded ply back without the record flag, calls atStart(board)
// in the set-up position, then for each ply i calls beforeMove(board, i, move)
// in the position the move was played from and plays it again. The board, its
// record and its observers end as they were; nothing may search on the board
// meanwhile.
template <class AtStart, class BeforeMove>
void walk(Board& board, AtStart atStart, BeforeMove beforeMove) {
    const int plies = board.recordedPlies();
    std::vector<int32_t> moves(plies);
    for (int i = 0; i < plies; ++i) moves[i] = board.recordedMove(i);
    for (int i = plies - 1; i >= 0; --i) board.unMake(moves[i], false, false);
    atStart(board);
    for (int i = 0; i < plies; ++i) {
        beforeMove(board, i, moves[i]);
        board.makeMove(moves[i], false, false);
    }
}

}  // namespace RecordWalk
