// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game as Portable Game Notation, for other chess programs: the seven
// standard tags, the set-up position when the game did not start from the
// usual one, further tags, the moves in standard algebraic notation with move
// numbers and the notes between them, and the result, in lines shorter than 80
// characters (a comment is broken at its blanks; a longer word stands alone).

#include <string>
#include <utility>
#include <vector>

#include "notation/PgnNotes.h"

class Board;

struct PgnTags {
    std::string event = "Casual game";
    std::string site = "?";
    std::string date = "????.??.??";  // YYYY.MM.DD
    std::string round = "-";
    std::string white = "?";
    std::string black = "?";
    // Tags written after the seven and the set-up position's, in this order.
    std::vector<std::pair<std::string, std::string>> more;
};

namespace PgnWriter {

// The board's recorded game. The moves are replayed from the set-up position
// on the board itself, taken back without the record flag and played again,
// so the board, its record and its observers end as they were; nothing may
// search on the board meanwhile. The result is judged on the final position:
// "1-0" or "0-1" after mate, "1/2-1/2" after a draw by rule, "*" otherwise,
// unless the notes give it.
std::string write(Board& board, const PgnTags& tags, const PgnNotes& notes = {});

// The board's recorded moves in standard algebraic notation, walked as write
// walks them.
std::vector<std::string> sanMoves(Board& board);

// The result token for the game as it stands.
std::string result(Board& board);

}  // namespace PgnWriter
