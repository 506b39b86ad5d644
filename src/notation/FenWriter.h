// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The position as Forsyth-Edwards Notation, the text the board's set-up reads.

#include <string>

class Board;

namespace FenWriter {

// The board's position in the six fields of FEN, as Board::getFen writes it but
// with the en passant square only when a capture onto it is legal, as other
// programs write it, so that equal positions have equal texts. board is left
// as it was (the legality test plays the capture and takes it back).
std::string fen(Board& board);

}  // namespace FenWriter
