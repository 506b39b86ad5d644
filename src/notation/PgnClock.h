#pragma once
// Clocks in PGN: the TimeControl tag's value and the clock command in the
// comment after each move ("{[%clk 0:04:32]}", the mover's time left once the
// move is made), which other programs read and show beside the moves.

#include <cstdint>
#include <string>

namespace PgnClock {

// "180+2": the base and the increment in whole seconds.
std::string timeControl(int64_t baseMs, int64_t incrementMs);
// "[%clk 0:04:32]": hours, minutes and whole seconds left (none below 0).
std::string command(int64_t leftMs);
// Adds the clock command to a move's notes (PgnNotes::after): into the
// comment that follows the move's glyphs, or as a comment of its own there,
// before any variation. One comment a move, after the glyphs and before the
// variations, is the order strict readers take.
void addTo(std::string& notes, int64_t leftMs);

}  // namespace PgnClock
