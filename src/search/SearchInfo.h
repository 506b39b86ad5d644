// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a search tells the one who started it, as data: one SearchInfo for each
// best line of each iteration, and in analysis mode the root move it is on.
// Each front end words it its own way: the UCI driver as "info" lines, the
// window in its panes.

#include <array>
#include <cstdint>

#include "search/Score.h"
#include "search/SearchLimits.h"

struct SearchInfo {
    // The iteration's depth: one less when the iteration was stopped.
    int depth = 0;
    // The deepest ply a node reached, quiescence included, at least depth;
    // kept in analysis mode only (0 otherwise).
    int selDepth = 0;
    // The line's place among several best lines (1 the best); 0 when a single
    // line is reported.
    int multiPV = 0;
    // Centipawns for the side to move at the root, or a mate score (Score.h).
    int score = 0;
    // Horizon nodes of all searchers, the time since the search began in ms,
    // and the nodes a second.
    int64_t nodes = 0;
    int64_t timeMs = 0;
    int64_t nps = 0;
    // The table's fill in thousandths.
    int hashfull = 0;
    // The line: its first move, then in analysis mode the moves that follow it.
    int pvLength = 0;
    std::array<int32_t, SearchLimits::MAX_PLY + 2> pv{};

    bool isMate() const { return Score::isMateScore(score); }
    // Moves to mate, positive when the side to move mates (only when isMate()).
    int mateInMoves() const { return Score::mateInMoves(score); }
};

// In analysis mode, a long search without a time limit says once a second
// which root move it is on.
struct SearchProgress {
    int depth = 0;
    int32_t move = 0;
    // The move's place in the root's order, from 1.
    int number = 0;
};

// The one who started a search. Its calls come on the searching thread, while
// the search runs.
class SearchOwner {
public:
    virtual ~SearchOwner() = default;
    // Asked every so many nodes: true when the search must stop now.
    virtual bool stopRequested() { return false; }
    virtual void info(const SearchInfo&) {}
    virtual void progress(const SearchProgress&) {}
};
