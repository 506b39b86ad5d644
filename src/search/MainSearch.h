// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main searcher's own duties in a search, beside the tree it searches like
// every searcher: the clock and the node bound, the caller's input, the
// reports, the several best lines of MultiPV, and the move a chosen strength
// plays. One per SearchPool; a search begins it with its request.

#include <cstdint>
#include <functional>

#include "search/RootControl.h"
#include "search/RootLines.h"
#include "search/SearchInfo.h"
#include "search/SearchRequest.h"
#include "search/SearchShared.h"

class MainSearch final : public RootControl {
public:
    // The searchers' shared state, where begin sets the limits they all watch;
    // the horizon nodes and the visited nodes of all searchers and the table's
    // fill, read while they search.
    MainSearch(SearchShared& shared, std::function<int64_t()> allNodes, std::function<int64_t()> allVisited,
               std::function<int()> hashfull);

    // A search of request for side to move begins now, on searchers threads;
    // owner, if any, is asked for stops and told the reports.
    void begin(const SearchRequest& request, SearchOwner* owner, int side, int searchers);
    // The move to play once the search has found best on board: best, or under
    // a chosen strength one of the best lines drawn by that strength.
    int32_t movePlayed(int32_t best, const Board& board);

    int linesWanted() const override { return wanted; }
    bool collectsPv() const override { return analyseMode; }
    void rootStarted(Engine& searcher) override;
    bool timeLeft(Engine& searcher) override;
    void searching(Engine& searcher, int depth, int32_t move, int number) override;
    bool iterationDone(Engine& searcher, int depth, const RootLines& lines, int32_t* moves, int count) override;

private:
    // hashPrune steps between two looks at the node bound: often enough to keep
    // it within an eighth and never more than a thousand nodes past it, the
    // other searchers' nodes counted (each looks as often).
    int64_t nodeCheckInterval() const;
    void report(Engine& searcher, int depth);

    SearchShared& shared;
    std::function<int64_t()> allNodes, allVisited;
    std::function<int()> hashfull;
    SearchOwner* owner = nullptr;
    // The search's start and its deadline, in ms of nowMs.
    int64_t mills1 = 0, mills2 = 0;
    int64_t budget = 0;
    // No deadline: the clock is not read.
    bool infinite = false;
    // A chosen strength's bound on every node visited, 0 for none: where few
    // lines reach the horizon (a mate hunt in a bare ending) the horizon bound
    // alone would let the tree run on for minutes.
    int64_t visitBound = 0;
    int mate = 0;
    int searchers = 1;
    int reported = 1;  // lines reported
    int wanted = 1;    // lines kept: more than reported when a strength chooses among them
    bool analyseMode = false;
    int strengthElo = 0;
    int64_t lastProgress = 0;
    // The lines of the last iteration that found any, for the reports of a
    // stopped one and for a strength's choice.
    RootLines shown;
    // Moves chosen under a strength limit, which varies the draws between games.
    uint64_t strengthDraws = 0;
};
