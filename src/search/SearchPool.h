// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search of a game: the main searcher, its helpers on threads of their
// own, and what they share (the transposition table, the stop flag, the moves
// they are on), with the main searcher's duties toward the caller. A front end
// hands it one SearchRequest a search and reads the reports as SearchInfo.
//
// It observes the game board: a new game searches as a fresh engine would,
// with empty tables and no history counters or killers, so that the same
// search prints the same lines.

#include <cstdint>
#include <memory>

#include "board/Board.h"
#include "search/Engine.h"
#include "search/MainSearch.h"
#include "search/SearchInfo.h"
#include "search/SearchRequest.h"
#include "search/SearchShared.h"
#include "search/SearchThreads.h"

class SearchPool : public BoardObserver {
public:
    explicit SearchPool(Board& gameBoard);
    ~SearchPool() override;
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // The board of the game, searched and never changed here: playing the move
    // found is its owner's business.
    Board& game;
    // What the searchers share.
    SearchShared shared;
    // The main searcher, which also counts perft and generates the game's moves.
    Engine& main() { return *mainSearcher; }
    const Engine& main() const { return *mainSearcher; }

    // Searches the game position as request asks, answering to owner (none:
    // no reports, no stop but the limits); returns the move to play, 0 when
    // the side to move has no legal move.
    int32_t search(const SearchRequest& request, SearchOwner* owner = nullptr);
    // Whether the last search was stopped, by a limit or its owner, before it
    // reached its depth.
    bool stopped() const { return shared.stop.load(std::memory_order_relaxed); }

    // ---- tables: only between searches ---------------------------------------------------
    // Empties the transposition table, the evaluation caches, the history
    // counters and the killers of every searcher, as a new game does.
    void clear();
    // An empty transposition table of shared.HASHSIZE buckets. The work is
    // done here, on as many threads as there are searchers (at least four),
    // so that the next search starts at once: a table no search has written
    // since it was made or emptied is left as it is.
    void resetHash();
    // Sets HASHSIZE to buckets and builds the table, its memory written once
    // here rather than page by page in the first search. On failure (not
    // positive, too big to allocate) throws and keeps the current size and table.
    void resizeHash(int buckets);
    // The evaluation caches of every searcher, resized alike (entries each); on
    // failure throws and keeps the current tables.
    void resizeEvalHash(int entries);
    void resizePawnHash(int entries);

    // ---- threads: only between searches ---------------------------------------------------
    // The searchers, the main one included (1 to SearchLimits::MAX_THREADS); a
    // new count makes a new pool of helpers, parked until the next search. When
    // their threads cannot be started it throws and leaves one searcher.
    void setThreads(int count, const SearchThreads::Starter& start = SearchThreads::startThread);
    int threadCount() const;

    // prune and visitedNodes summed over every searcher, also while they search.
    int64_t allPrune() const;
    int64_t allVisitedNodes() const;

    void newGameStarted() override { clear(); }

private:
    std::unique_ptr<Engine> mainSearcher;
    std::unique_ptr<SearchThreads> helpers;  // none at one thread
    MainSearch duties;
    // No search has written the table since it was made or emptied.
    bool tableBlank = false;
};
