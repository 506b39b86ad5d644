// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a live analysis has found in one position, as the window shows it: the
// best lines of the search, best first, each in standard notation numbered
// from that position ("12... Nf6 13. d4 exd4"), with its depth and its score
// from White's side (PgnAnalysis's scale, as the graph of Analyse Game).
//
// The search reports an iteration's lines one after another, best first.
// Until an iteration has reported them all, the places it has not reached yet
// keep the last iteration's lines of the other moves, so that the set never
// shrinks for a moment or shows a move twice.

#include <cstdint>
#include <string>
#include <vector>

#include "board/Board.h"
#include "search/SearchInfo.h"

class LiveLines {
public:
    struct Line {
        int depth = 0;
        int white = 0;
        // Legal one after another from the position; the first is the line's move.
        std::vector<int32_t> moves;
        std::string text;
        // "+0.35", "-1.20", "+M3" (White mates in three), "-M2".
        std::string score() const;
    };

    // A new position, as FEN (whose move number numbers the lines), and the
    // lines wanted: nothing found yet.
    void reset(const std::string& fen, int wanted);
    // A report of the search of the position; a line whose first move is not
    // legal here is not taken.
    void take(const SearchInfo& report);

    // The lines known, best first, at most the number wanted.
    const std::vector<Line>& lines() const { return shown; }
    int wanted() const { return count; }
    // The side to move in the position (-1 White, +1 Black).
    int turn() const { return root.turn; }
    // Whether the side to move has a legal move: a position without one has
    // no lines to find.
    bool hasMoves() const { return movable; }
    // From the last report: horizon nodes and nodes a second.
    int64_t nodes() const { return lastNodes; }
    int64_t nps() const { return lastNps; }

private:
    Board root;
    int count = 1;
    bool movable = false;
    std::vector<Line> iteration;  // the lines of the iteration under way
    std::vector<Line> earlier;    // the lines known when it began
    std::vector<Line> shown;
    int64_t lastNodes = 0, lastNps = 0;
};
