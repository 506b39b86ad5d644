// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game as Portable Game Notation, for other chess programs: the seven
// standard tags, the set-up position when the game did not start from the
// usual one, the moves in standard algebraic notation with move numbers, and
// the result, in lines shorter than 80 characters.

#include <string>

class Board;

struct PgnTags {
    std::string event = "Casual game";
    std::string site = "?";
    std::string date = "????.??.??";  // YYYY.MM.DD
    std::string round = "-";
    std::string white = "?";
    std::string black = "?";
};

namespace PgnWriter {

// The board's recorded game. The moves are replayed from the set-up position
// on the board itself, taken back without the record flag and played again,
// so the board, its record and its observers end as they were; nothing may
// search on the board meanwhile. The result is judged on the final position:
// "1-0" or "0-1" after mate, "1/2-1/2" after a draw by rule, "*" otherwise.
std::string write(Board& board, const PgnTags& tags);

// The result token for the game as it stands.
std::string result(Board& board);

}  // namespace PgnWriter
