#pragma once
// How the text of a piece move names its from square when another piece of its
// kind can legally go to the same square: the file when that tells them apart,
// else the rank, else both. The game record and standard notation write it
// alike.

#include <string>

class Board;

namespace Disambiguation {

// The from square's part of the text of from -> to, a legal move of a piece that
// is neither pawn nor king on board as it stands before the move; empty when no
// rival can go to to. Nothing is played, so that the record's writer can ask
// while the board is making the move.
std::string fromSquare(const Board& board, int from, int to);

}  // namespace Disambiguation
