// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules that end a game: checkmate, stalemate, the fifty-move rule,
// threefold repetition and material that can never mate. They are judged on the
// board's current position and the plies recorded since it was set up.

class Board;

namespace GameEnd {

enum Outcome {
    NONE,  // the game goes on
    WHITE_WINS,
    BLACK_WINS,
    STALEMATE,
    FIFTY_MOVES,
    THREEFOLD_REPETITION,
    INSUFFICIENT_MATERIAL,
};

// How the game stands; canMove tells whether the side to move has a legal move,
// as Board::hasLegalMove or the move generator answers it. The rules are tried
// in the order above.
Outcome judge(const Board& board, bool canMove);

// How often the current position has occurred since the set-up position, this
// occurrence included: positions with both keys of the current one.
int repetitions(const Board& board);

// Whether neither side has the men to mate: kings alone, one minor piece, or
// bishops all on squares of one colour.
bool insufficientMaterial(const Board& board);

// Whether side (-1 White, 1 Black) has mating material: a pawn, a rook or a
// queen, or two minor pieces. A lone king, or a king and one bishop or knight,
// cannot force mate; such a side's win on time is a draw.
bool canMate(const Board& board, int side);

}  // namespace GameEnd
