// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One search as its caller asks for it: the limits that end it, the root moves
// it may play, and how it reports and plays. The front ends (the UCI driver,
// the window, the bench) each fill one in; nothing of it outlives the search.
//
// The limits combine: the search ends at whichever is reached first. Whatever
// the limits, the first iteration is finished, so that the move played has
// been searched.

#include <cstdint>
#include <optional>
#include <vector>

#include "search/SearchLimits.h"
#include "search/TimeBudget.h"

struct SearchRequest {
    // The clock of a game: each side's time left and increment in ms, and the
    // moves to play before the time control refills it.
    struct Clock {
        int64_t whiteTime = 1000, blackTime = 1000;
        int64_t whiteIncrement = 0, blackIncrement = 0;
        int64_t movesToGo = 40;
    };

    // ---- limits --------------------------------------------------------------------
    // Plies of the last iteration; below 2 the first iteration alone.
    std::optional<int> depth;
    // Milliseconds for this move.
    std::optional<int64_t> moveTime;
    std::optional<Clock> clock;
    // Horizon nodes of all searchers together; 0 for none.
    int64_t nodes = 0;
    // A mate in this many moves or fewer ends the search, and so does the last
    // iteration such a mate needs; 0 for none.
    int mate = 0;
    // No time limit at all: the search runs until its other limits or a stop.
    bool infinite = false;
    // ---- the root ------------------------------------------------------------------
    // The root moves to search (move words without ordering value); every legal
    // move when empty or when none of them is legal.
    std::vector<int32_t> searchMoves;
    // ---- reports and play -----------------------------------------------------------
    // The best lines to report, 1 to SearchLimits::MAX_MULTIPV.
    int multiPV = 1;
    // Reports with the whole principal variation, the deepest ply, the time,
    // the node rate and the table's fill, and the root move being searched.
    bool analyseMode = false;
    // A chosen playing strength (StrengthLimit::MIN_ELO to MAX_ELO): fewer
    // nodes a move and a choice among the best few root moves. 0: full strength.
    int strengthElo = 0;
    // The ms a clock's budget keeps back for the line to and from the front end.
    int64_t moveOverhead = TimeBudget::DEFAULT_OVERHEAD;

    // The time the side to move (-1 White, +1 Black) may think, in ms: the
    // least of the move time and the clock's budget, NO_TIME_LIMIT without either.
    int64_t timeBudget(int side) const;
    // The depth of the last iteration: the least of the depth limit, the plies
    // a mate in mate moves takes, and SearchLimits::MAX_PLY.
    int lastDepth() const;
};
