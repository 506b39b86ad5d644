// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the console's inspection commands print: "d" shows the board, "eval"
// the static evaluation term by term. Neither changes anything.

#include <string>
#include <vector>

#include "eval/Evaluation2.h"

class Board;

namespace ConsoleViews {

// The board as an 8x8 diagram, White at the bottom, then its FEN, both keys in
// hexadecimal, the side to move and whether it is in check.
std::vector<std::string> boardDiagram(const Board& board);

// The evaluation's terms for White and Black and their difference (White's
// point of view), then the score for the side to move, the one the search uses.
std::vector<std::string> evaluationTable(const Evaluation2::Trace& trace, int side);

}  // namespace ConsoleViews
