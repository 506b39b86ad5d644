#pragma once
// What a flag fall means: the side whose time ran out loses, unless the other
// side has too little left to mate with, which makes the game a draw.

class Board;

namespace TimeLoss {

// Whether side (-1 White, 1 Black) has mating material: a pawn, a rook or a
// queen, or two minor pieces. A lone king, or a king and one bishop or
// knight, cannot force mate; such a side's win on time is a draw.
bool canMate(const Board& board, int side);

}  // namespace TimeLoss
