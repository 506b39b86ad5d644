// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a FEN is a position a game can start from as it is written: the one
// rule for the position editor and for a pasted FEN. The board's reader
// forgives what a FEN from elsewhere may carry: stray characters in the
// placement, castling rights whose king or rook is not at home and an en
// passant square no double step can just have crossed, which it drops without
// a word. A position the person writes or pastes says what they mean, so here
// each of those is refused, with its reason.

#include <string>

namespace PositionCheck {

// Why the FEN cannot be played as written ("rank 1: 'X' is not a piece
// letter or a digit", "e3 cannot be the en passant square: no pawn can just
// have stepped over it"), or an empty text when it can.
std::string problem(const std::string& fen);

}  // namespace PositionCheck
