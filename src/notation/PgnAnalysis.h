// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an analysis adds to a game's PGN: the engine's score after a move as a
// "[%eval 0.35]" command (White's point of view, in pawns; "#3" when White
// mates in three moves, "#-3" when Black does), the move's mark as a numeric
// glyph, and the better line as a variation, all in the notes the writer puts
// after the move.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Board;

namespace PgnAnalysis {

// Scores in centipawns from White's point of view; a mate in n moves is
// MATE - n for White, n - MATE for Black, beyond every other score.
constexpr int MATE = 30000;
constexpr int MATE_BOUND = 29000;
constexpr bool isMate(int white) { return white > MATE_BOUND || white < -MATE_BOUND; }

// A score as a search's info line gives it, for the side to move (-1 White,
// +1 Black): centipawns, or moves to mate when mate is set (negative when the
// side to move is mated).
int fromSearch(bool mate, int value, int sideToMove);

// "[%eval 0.35]", "[%eval -1.20]", "[%eval #3]", "[%eval #-2]".
std::string evalCommand(int white);

// The line of moves, legal one after another from board's position, as a PGN
// variation with its move numbers: "(12... Nf6 13. d4 exd4)". The board is
// left as it was.
std::string variation(Board& board, const std::vector<int32_t>& line);

// Adds to a move's notes a glyph ("$4", or empty for none) in front, then a
// comment with the command and a variation (either may be empty) after what
// they hold already.
void addTo(std::string& notes, const std::string& glyph, const std::string& command, const std::string& variation);

// What an analysis left in a move's notes, taken out of them again: the
// score of an "[%eval ...]" command, the mark's glyph ("$4", "$2" or "$6",
// empty when unmarked) and, for a marked move, the first variation (the
// better line). Nothing is taken, and nothing returned, from notes without an
// eval command or with one that does not read; the rest of the notes (other
// comments, glyphs, variations, a clock) stays as it was.
struct Verdict {
    int white = 0;
    std::string glyph;
    std::string variation;
};
std::optional<Verdict> takeFrom(std::string& notes);

}  // namespace PgnAnalysis
