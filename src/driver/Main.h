// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console driver: the first-word loop and the UCI command loop.

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "io/ConsoleReader.h"
#include "search/Engine.h"
#include "search/SearchLimits.h"
#include "search/TimeBudget.h"

class HistoryWriter;

class Main : public SearchInput {
public:
    Main(Board& board, HistoryWriter& writer, Engine& search, ConsoleReader& reader, std::ostream& out,
         std::ostream& err);

    // Reads first words until "uci" (then runs the UCI loop), "quit" or the end of
    // input. Returns the process exit status.
    int run();

    // Handles one UCI command line; false when the loop must end ("quit").
    // Failures escape as exceptions.
    bool uciCommand(const std::string& cmd);

    // Opens the play window and runs it until it closes; returns its exit status,
    // non-zero when the window could not be opened. Unset when the build has no window.
    std::function<int()> openWindow;

    // Prints a line to standard output, whole and flushed.
    void say(const std::string& line);

    // While a search runs: answers "isready", keeps other commands for after
    // "bestmove", and asks the search to stop on "stop" or "quit".
    bool stopRequested() override;
    // A line read while a search runs or waits for "stop": true for "stop" and
    // "quit" (which also sets quitRequested); "isready" is answered, anything
    // else kept for after "bestmove".
    bool endsSearch(std::string line);

    // The search inputs of a "go" line.
    struct GoLimits {
        bool infinite = false;
        int depth = SearchLimits::NO_DEPTH_LIMIT;
        int time = 0;
        int nodes = 0, mate = 0;              // 0: no bound
        std::vector<std::string> searchMoves;  // the texts after "searchmoves"
    };
    // Reads the parameters of a "go" line, as tokens in any order; side is the side to move.
    GoLimits goLimits(const std::string& cmd, int side);

private:
    int uci();
    void position(const std::string& cmd);
    void setoption(const std::string& cmd);
    // A spin option's value clamped to min..max, said in an info string when it is not.
    int spin(const std::string& name, int requested, int min, int max);
    // A check option's value, "true" or "false"; anything else keeps current and says so.
    bool check(const std::string& name, std::string_view value, bool current);
    // The Threads option: the searchers of the next search.
    void setThreads(int count);
    void go(const std::string& cmd);
    // An evaluation table's option: value megabytes of entriesPerMB entries each.
    void resizeTable(const std::string& cmd, const std::string& name, int entriesPerMB,
                     const std::function<void(int)>& resize);
    // The next command: one kept during a search, else the next input line.
    std::optional<std::string> nextLine();
    // Reports a failure that ends the loops; returns the exit status.
    int failed(const std::exception& e);

    Board& Tavrin;
    HistoryWriter& writer;
    Engine& theSearch;
    ConsoleReader& reader;
    std::ostream& out;
    std::ostream& err;
    std::deque<std::string> pending;  // commands read during a search
    bool quitRequested = false;
    // "Move Overhead": the ms the clock budget keeps back for the line to and from the front end.
    static constexpr int MAX_MOVE_OVERHEAD = 5000;
    int moveOverhead = TimeBudget::DEFAULT_OVERHEAD;
};
