// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a game in the window ended: by the board's rules (GameEnd), or on the
// clock. The side whose time ran out loses, unless the other side has too
// little left to mate with, which makes the game a draw.

#include <string>

class Board;

class GameResult {
public:
    // side's flag fell in the board's position.
    void flagFell(const Board& board, int side);
    // The game goes on from a position before the flag fell.
    void clear();
    bool onTime() const { return !timeText.empty(); }

    // "Checkmate, White wins", "Draw by threefold repetition", "White lost on
    // time", or an empty text while the game goes on. The board's rules are
    // tried on the board (which is left as it was; no search may read it
    // meanwhile).
    std::string text(Board& board) const;
    // The PGN result of a loss on time, empty when no flag fell.
    const std::string& timeToken() const { return token; }

private:
    std::string timeText, token;
};
