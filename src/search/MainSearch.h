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

class MainSearch final : public RootControl {
public:
    // The horizon nodes of all searchers and the table's fill, read while they search.
    MainSearch(std::function<int64_t()> allNodes, std::function<int()> hashfull);

    // A search of request for side to move begins now; owner, if any, is asked
    // for stops and told the reports.
    void begin(const SearchRequest& request, SearchOwner* owner, int side);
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
    // it within an eighth and never more than a thousand nodes past it.
    int64_t nodeCheckInterval() const;
    // The time check the clock asks for after the first iteration.
    int64_t firstTimeCheck() const;
    void report(Engine& searcher, int depth);

    std::function<int64_t()> allNodes;
    std::function<int()> hashfull;
    SearchOwner* owner = nullptr;
    // The search's start and its deadline, in ms of the steady clock.
    int64_t mills1 = 0, mills2 = 0;
    int64_t budget = 0;
    // No deadline: the clock is not read.
    bool infinite = false;
    // The horizon nodes the search may take: the request's, or the strength's,
    // or the smaller of both; 0 for none.
    int64_t nodeBound = 0;
    int mate = 0;
    int reported = 1;  // lines reported
    int wanted = 1;    // lines kept: more than reported when a strength chooses among them
    bool analyseMode = false;
    int strengthElo = 0;
    bool firstIteration = true;
    int64_t lastProgress = 0;
    // The lines of the last iteration that found any, for the reports of a
    // stopped one and for a strength's choice.
    RootLines shown;
    // Moves chosen under a strength limit, which varies the draws between games.
    uint64_t strengthDraws = 0;
};
