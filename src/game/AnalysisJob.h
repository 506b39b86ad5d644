// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Analyse Game as a walk through the game: every position of it in turn is
// set on the game board for the engine to search, from the start to the
// position after the last move, and what the search found is kept in a
// verdict of the job's own. The board is taken back without the record, which
// stays as it is, and each move is played again once the position before it
// is done; ending the job, finished or not, plays the rest again, so that the
// board ends as it began.
//
// What the game keeps: a finished job's verdict replaces the one the game
// had; a cancelled job's only when it got further than it, so that a
// cancelled second analysis keeps the finished first one.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/GameAnalysis.h"
#include "search/SearchInfo.h"

class Board;

class AnalysisJob {
public:
    explicit AnalysisJob(Board& board) : board(board) {}

    // The best line kept: the engine's move and a few after it.
    static constexpr std::size_t LINE_PLIES = 8;

    // Starts on the board's recorded game, taking the board back to its start.
    void start();
    bool running() const { return active; }
    // The position on the board now: plies played from the start.
    int ply() const { return at; }
    int plies() const { return static_cast<int>(verdict.moves.size()); }
    // When the position on the board needs no search (the game is over there,
    // or the record has no room for a search's moves) it is scored here and
    // true returned.
    bool scoredWithoutSearch();
    // What the search of the position found: its move and its last report.
    void searched(int32_t best, const std::optional<SearchInfo>& last);
    // Plays the next move of the game; false when the last position is done.
    bool step();
    // Ends the job, handing the verdict to kept as described above, and plays
    // the rest of the game on the board again.
    void finish(GameAnalysis& kept);
    void cancel(GameAnalysis& kept);
    const GameAnalysis& result() const { return verdict; }

private:
    void replayRest();
    Board& board;
    GameAnalysis verdict;
    bool active = false;
    int at = 0;
};
