// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the console's inspection commands print: "d" shows the board, "eval"
// the static evaluation term by term. Neither changes anything.

#include <string>
#include <vector>

#include "eval/Evaluation2.h"

class Board;

namespace ConsoleViews {

// The board as an 8x8 diagram, White at the bottom, then its FEN (the en
// passant square only where a capture onto it is legal), both keys in
// hexadecimal, the side to move and whether it is in check. board is left as
// it was.
std::vector<std::string> boardDiagram(Board& board);

// The evaluation's terms for White and Black and their difference (White's
// point of view), then the score for the side to move, the one the search uses.
std::vector<std::string> evaluationTable(const Evaluation2::Trace& trace, int side);

}  // namespace ConsoleViews
