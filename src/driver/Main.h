#pragma once
// The console driver: the first-word loop and the UCI command loop.

#include <ostream>
#include <string>

#include "board/Board.h"
#include "driver/ConsoleReader.h"
#include "search/Engine.h"

class Main {
public:
    Main(Board& board, Engine& search, ConsoleReader& reader, std::ostream& out, std::ostream& err);

    // Reads first words until "uci" (then runs the UCI loop), "quit" or the end of
    // input. Returns the process exit status.
    int run();

    // Handles one UCI command line; false when the loop must end ("quit").
    // Failures escape as exceptions.
    bool uciCommand(const std::string& cmd);

    // Prints a line to standard output, whole and flushed.
    void say(const std::string& line);

private:
    int uci();
    void position(const std::string& cmd);
    void setoption(const std::string& cmd);
    // Reports a failure that ends the loops; returns the exit status.
    int failed(const std::exception& e);

    Board& Tavrin;
    Engine& theSearch;
    ConsoleReader& reader;
    std::ostream& out;
    std::ostream& err;
};
