#pragma once
// The position as Forsyth-Edwards Notation, the text the board's set-up reads.

#include <string>

class Board;

namespace FenWriter {

// The board's position in the six fields of FEN. The en passant square is
// written only when a capture onto it is legal, as other programs write it, so
// that equal positions have equal texts. board is left as it was (the legality
// test plays the capture and takes it back).
std::string fen(Board& board);

// The number of the move that recorded ply i (0 the first after the set-up
// position) belongs to, counted from the set-up position's number. The board's
// ply counter starts at that number minus one whichever side moves first, so
// it cannot simply be halved.
int moveNumberOfPly(const Board& board, int ply);
// The number of the move the side to move is about to make.
int fullMoveNumber(const Board& board);

// The side to move in the set-up position, before the recorded plies.
int setupTurn(const Board& board);

}  // namespace FenWriter
