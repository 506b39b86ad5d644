// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The opening of a game as it goes: each position after a move is looked up
// in the book, and the game's opening at a ply is the last position named up
// to it, so that a game that has left the book keeps the name it had and a
// transposition is named as the book's line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/OpeningBook.h"

class Board;

class GameOpening {
public:
    explicit GameOpening(const OpeningBook& book = OpeningBook::shipped());
    ~GameOpening();
    GameOpening(const GameOpening&) = delete;
    GameOpening& operator=(const GameOpening&) = delete;

    // Names the game: the position set up by fen, then the moves from it.
    // Past the point where the game has fewer pieces than any named position
    // nothing is looked up: the name it had stays.
    void follow(const std::string& fen, const std::vector<int32_t>& moves);
    // The opening after ply plies (0 the set-up position), clamped to the
    // game; nullptr while no position so far is named.
    const Opening* at(int ply) const;
    // The game's opening: the last position named in it.
    const Opening* game() const { return named.empty() ? nullptr : named.back(); }

private:
    const OpeningBook& book;
    std::unique_ptr<Board> board;
    std::vector<const Opening*> named;  // by ply, from the set-up position
};
