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
//
// A verdict read back from a game's PGN (takeFrom) has the scores after the
// moves, the marks as the file gave them and the better lines, but no best
// move: the file does not say which moves were the engine's own.

#include <cstdint>
#include <optional>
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
        int32_t best = 0;      // the engine's move, 0 at the end of the game or when not known
        std::string line;      // its line as a PGN variation, "(12. Nf3 Nf6)", or empty
    };
    // The game's moves, and positions[i] the position before moves[i]; the
    // last is the position after the game.
    std::vector<int32_t> moves;
    std::vector<Position> positions;
    // The marks a file gave, by move; they stand for the marks computed.
    std::vector<std::optional<Mark>> given;

    // A new analysis of the game with these moves, nothing known yet; White
    // to move first or not.
    void start(const std::vector<int32_t>& gameMoves, bool whiteFirst);
    bool empty() const { return moves.empty(); }
    // How many positions have their score.
    int doneCount() const;
    bool complete() const { return !empty() && doneCount() == static_cast<int>(positions.size()); }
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

    // A score as the window writes it: "+0.35", "-1.20", "+M3" (the side it
    // is good for mates in three), "checkmate" for a position where the side
    // to move is mated.
    static std::string scoreText(int white);
    // The verdict on the move at ply in words, san being the move's text:
    // "Qh4?? +8.87, lost 8.46; better 2... Nc6 3. Bb5 +0.41". A better line is
    // offered only when it scores better than the move played; where a mate
    // is at stake no centipawns are counted. Empty when nothing is known of
    // the move.
    std::string describe(int ply, const std::string& san) const;

    // Adds to notes.after (one entry a move, grown as needed) every analysed
    // move's glyph, its score and, for a marked move, the better line.
    void addTo(PgnNotes& notes) const;
    // The verdict a game's notes carry (see PgnAnalysis::takeFrom), taken out
    // of them: a game written with addTo and read back has its analysis again
    // and notes without it. False, with nothing taken, when no move has one.
    bool takeFrom(const std::vector<int32_t>& gameMoves, bool whiteFirst, PgnNotes& notes);
};
