// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard algebraic notation, as other chess programs write and read it: the
// piece letter, as much of the from square as tells the move apart from the
// other legal moves to the same square, "x" for a capture, "=Q" for a
// promotion, and "+" or "#" when the move gives check or mate.
//
// The game record keeps the board's own notation (no check marks, no "=" before
// the promotion letter); this is the text for files meant for others. Both tell
// pieces apart alike (notation/Disambiguation.h).

#include <cstdint>
#include <string>

class Board;

namespace SanWriter {

// The text of move, a legal move of the side to move on board. The board is
// left as it was: the tests for other movers and for check play moves and take
// them back.
std::string san(Board& board, int32_t move);

}  // namespace SanWriter
