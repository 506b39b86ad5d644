// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The helper searchers of a search, each on a thread of its own, parked
// between searches. A search wakes them all on the same root; each deepens on
// a board, an evaluation and ordering tables of its own and shares the main
// searcher's transposition table, so that what a helper finds first shortens
// the main searcher's work. Every searcher, the main one too, puts off a move
// that another is on (BusyMoves), so that they spread over different subtrees.
// The main searcher's stop flag ends them.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/RootControl.h"

class Engine;

class SearchThreads {
public:
    // How a thread is started: std::thread, or in a test one that fails.
    using Starter = std::function<std::thread(std::function<void()>)>;
    static std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

    // count helpers beside main, with tables of main's sizes, their threads
    // started and parked. When a thread cannot be started, the ones started
    // are ended and the failure is thrown.
    SearchThreads(const Engine& main, int count, const Starter& start = startThread);
    // Ends and joins the threads; no search may be under way.
    ~SearchThreads();
    SearchThreads(const SearchThreads&) = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;

    int size() const { return static_cast<int>(helpers.size()); }
    // Wakes every helper to search the game position up to lastDepth.
    void start(int lastDepth);
    // Waits until every helper has returned from its search.
    void wait();
    // The helpers' node counts summed, also while they search.
    int64_t prune() const;
    int64_t visitedNodes() const;
    // Calls f on each helper; only between searches.
    void forEach(const std::function<void(Engine&)>& f);

private:
    void run(int index);
    // Ends the threads started and joins them.
    void endThreads();

    std::vector<std::unique_ptr<Engine>> helpers;
    std::vector<std::thread> threads;
    HelperRoot root;
    std::mutex mutex;
    std::condition_variable wake, idle;
    int generation = 0;  // counts the searches started; a helper runs once per value
    int running = 0;     // helpers still searching the current generation
    int depthLimit = 0;
    bool quitting = false;
};
