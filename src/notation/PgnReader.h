// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a game in Portable Game Notation, as other chess programs write it,
// and the window's own saved record, which is a plainer form of the same text.
//
// The reader takes the tags, the set-up position of a [FEN "..."] tag, and the
// moves of the main line: move numbers and check and mate marks are read past;
// annotation glyphs ("!?" as "$5", "$1"), comments in braces or after ";" (as
// braces, blanks run together), variations in parentheses (as their text) and
// a result other than "*" are kept as the game's notes, so that a writer can
// give them back. Lines starting with "%" are read past. Only the first game
// of the text is read.
// Every move is resolved and played on a board of the reader's own, so a text
// that cannot be read is found out before any game is touched.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notation/PgnNotes.h"

class Board;

struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;  // in file order
    std::string fen;              // the set-up position; empty for the usual start
    std::vector<int32_t> moves;   // move words, legal one after another from it
    PgnNotes notes;               // what stood beside the moves; after has one entry a move

    // The value of tag name, or an empty text.
    std::string tag(std::string_view name) const;
    // Replaces the board's game with this one: a new game (the engine's tables
    // are emptied), the set-up position, then every move with the record flag.
    void playOn(Board& board) const;
};

struct PgnRead {
    PgnGame game;
    int line = 0;       // the 1-based line where reading failed, 0 when it did not
    std::string error;  // why, empty when the game was read
    bool ok() const { return error.empty(); }
};

namespace PgnReader {
PgnRead read(std::string_view text);
}
