// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine for the window: its searches on a worker thread, the flag that
// stops them, the number of each search, and the settings it takes (threads,
// strength, table size). Every call the window makes into the engine is made
// here.
//
// Threads: while a search runs the worker owns the engine outright, and the
// search reads the game board (it works on a copy of its own); the window
// does not change the board until the search is stopped and joined. A live
// analysis searches a position of the runner's own instead, copied when it
// starts, which nothing changes while it runs; the window stops it too before
// the board changes, since a new game empties the engine's tables. The
// worker hands what it reports and the move it found over through a mailbox
// under a mutex and wakes the window's thread, which takes them out and tells
// them with the search's number: a search stopped meanwhile is stale, and
// whatever it left is dropped.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/SearchInfo.h"
#include "search/SearchPool.h"
#include "search/SearchRequest.h"

class EngineRunner : public QObject {
    Q_OBJECT
public:
    explicit EngineRunner(SearchPool& engine, QObject* parent = nullptr);
    // Stops a search and gives the engine back with the threads its owner had.
    ~EngineRunner() override;

    struct Request {
        int depth = 4;
        int time = 0;       // ms
        int elo = 0;        // a strength (UCI_Elo), 0 for full
        bool analysis = false;  // whole lines in the reports
    };
    // Starts a search of the game board's position with the threads and
    // table chosen; returns its number.
    int start(const Request& request);
    // Starts a live analysis of position, copied now: no limit but a stop,
    // at full strength, the best lines (MultiPV) in full; returns its number.
    // Its move, when it ends by itself, is nobody's to play.
    int analyse(const Board& position, int lines);
    bool running() const { return worker.joinable(); }
    // Whether a search of the game board runs: the board must stay as it is.
    bool searchingGame() const { return running() && !ownPosition; }
    // The number of the search under way or last started.
    int current() const { return searchId; }
    // The time limit in ms the search under way or last started was given.
    int lastTime() const { return lastRequest.time; }
    // Stops the search and joins its worker; its move and reports are dropped.
    void stop();
    // Asks the search to end now and play the best move it has: its finish
    // arrives as usual.
    void hurry() { owner.raised = true; }

    // The threads chosen: a count, 0 for every core; the next search takes them.
    void chooseThreads(int count) { threadChoice = count; }
    int threadsChosen() const { return threadChoice; }
    // The engine's threads for a choice.
    static int threadsFor(int count);
    // A table of megabytes: made now, or before the next search while one
    // runs (true then); a table that cannot be made leaves the table as it is
    // and says why in error.
    bool chooseTable(int megabytes, std::string& error);
    // The size of the table in force, or of the one chosen for the next search.
    int tableMegabytes() const;
    // Set when the engine could not take the threads or table chosen at the
    // last start, saying why; cleared by the next start.
    std::string startProblem;

Q_SIGNALS:
    // What the search numbered id reports, and the move it found (0 for none).
    void reported(int id, const SearchInfo& report);
    void finished(int id, int32_t move);

private:
    Q_INVOKABLE void deliver();
    // Takes the threads and table chosen, then starts search on the worker.
    int launch(const SearchRequest& search);

    // The runner's side of a search, called on the worker: the stop, and the
    // reports posted to the mailbox with the number of the search (set before
    // the worker starts).
    class Owner : public SearchOwner {
    public:
        explicit Owner(EngineRunner& runner) : runner(runner) {}
        std::atomic<bool> raised{false};
        int id = 0;
        bool stopRequested() override { return raised.load(std::memory_order_relaxed); }
        void info(const SearchInfo& report) override { runner.post(id, report, std::nullopt); }

    private:
        EngineRunner& runner;
    };
    void post(int id, const std::optional<SearchInfo>& report, std::optional<int32_t> move);

    SearchPool& engine;
    // The position a live analysis searches, and whether the search under
    // way or last started is one.
    std::unique_ptr<Board> position;
    bool ownPosition = false;
    Owner owner{*this};
    std::thread worker;
    int searchId = 0;
    Request lastRequest;
    int threadChoice = 1;
    int pendingTable = 0;  // megabytes chosen while a search runs, else 0
    // The mailbox the worker fills and the window's thread empties.
    struct Letter {
        int id;
        std::optional<SearchInfo> report;
        std::optional<int32_t> move;
    };
    std::mutex mailboxLock;
    std::vector<Letter> mailbox;
    // The threads the engine had before the window, given back when it closes.
    int savedThreads = 1;
};
