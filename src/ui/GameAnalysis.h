// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's verdict on a game: a score for every position of it and the
// best move and line there, and from them a mark for every move by how much
// it lost against the engine's best, measured from the mover's side:
//
//   "??" blunder     at least 300 centipawns lost
//   "?"  mistake     at least 100
//   "?!" inaccuracy  at least 50
//
// A move is not judged when the game was won or lost by more than 500
// centipawns both before and after it: the result was not at stake.

#include <cstdint>
#include <string>
#include <vector>

#include "notation/PgnNotes.h"

struct GameAnalysis {
    static constexpr int BLUNDER = 300, MISTAKE = 100, INACCURACY = 50;
    static constexpr int DECIDED = 500;
    enum Mark { NONE, INACCURACY_MARK, MISTAKE_MARK, BLUNDER_MARK };

    struct Position {
        bool done = false;
        bool whiteToMove = true;
        int white = 0;         // the score, White's point of view (PgnAnalysis's scale)
        int32_t best = 0;      // the engine's move, 0 at the end of the game
        std::string line;      // its line as a PGN variation, "(12. Nf3 Nf6)", or empty
    };
    // The game's moves, and positions[i] the position before moves[i]; the
    // last is the position after the game.
    std::vector<int32_t> moves;
    std::vector<Position> positions;

    // A new analysis of the game with these moves, nothing known yet.
    void start(const std::vector<int32_t>& gameMoves);
    bool empty() const { return moves.empty(); }
    // Drops what does not belong to the game with these moves any more: the
    // positions past the first move that differs.
    void keepPrefix(const std::vector<int32_t>& gameMoves);

    // Whether the move at ply has scores before and after it.
    bool judged(int ply) const;
    // The centipawns the move at ply lost from its mover's side, 0 for the
    // engine's own move; only for judged plies.
    int loss(int ply) const;
    Mark mark(int ply) const;
    static const char* glyph(Mark mark);  // "??", "?", "?!", ""
    static const char* nag(Mark mark);    // "$4", "$2", "$6", ""
    // How many moves have each mark, by Mark.
    std::vector<int> counts() const;

    // Adds to notes.after (one entry a move, grown as needed) every analysed
    // move's glyph, its score and, for a marked move, the better line.
    void addTo(PgnNotes& notes) const;
};
