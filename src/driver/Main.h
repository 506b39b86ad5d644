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
#include "driver/UciOptions.h"
#include "io/ConsoleReader.h"
#include "search/SearchInfo.h"
#include "search/SearchPool.h"

class HistoryWriter;

class Main : public SearchOwner {
public:
    Main(Board& board, HistoryWriter& writer, SearchPool& search, ConsoleReader& reader, std::ostream& out,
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
    // The search's reports, as "info" lines.
    void info(const SearchInfo& info) override;
    void progress(const SearchProgress& progress) override;
    // A line read while a search runs or waits for "stop": true for "stop" and
    // "quit" (which also sets quitRequested); "isready" is answered, anything
    // else kept for after "bestmove".
    bool endsSearch(std::string line);

private:
    int uci();
    void position(const std::string& cmd);
    void setoption(const std::string& cmd);
    // A value for row from the text after "value": a spin option's number held
    // within the range it takes, a check option's "true" or "false". Nothing
    // when the text does not do for a check option; a spin number that does
    // not parse throws.
    std::optional<int> optionValue(const UciOptions::Row& row, std::string_view text);
    void go(const std::string& cmd);
    // The next command: one kept during a search, else the next input line.
    std::optional<std::string> nextLine();
    // Reports a failure that ends the loops; returns the exit status.
    int failed(const std::exception& e);

    Board& Tavrin;
    HistoryWriter& writer;
    SearchPool& theSearch;
    ConsoleReader& reader;
    std::ostream& out;
    std::ostream& err;
    std::deque<std::string> pending;  // commands read during a search
    bool quitRequested = false;
    // A "stop" or "quit" has ended the search under way.
    bool stopSeen = false;
    // The options each search request carries.
    UciSettings settings;
};
