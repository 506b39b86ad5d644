// Process entry: the console protocol, or a command-line perft for benchmarks.

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "board/Text.h"
#include "driver/ConsoleReader.h"
#include "driver/Main.h"

namespace {
// Returns 2 so that callers can pass it straight on as the exit status for a bad command line.
int usage() {
    std::cerr << "usage: tavrin                   read the console protocol on standard input\n"
                 "       tavrin perft <depth> [<fen>]  count the leaves of the move tree\n";
    return 2;
}

// Reads argv[2] unchecked, so the caller must have made sure that argc is above 2.
int perftMode(int argc, char** argv) {
    const auto depth = Text::tryParseInt(argv[2]);
    if (!depth) return usage();
    auto board = std::make_unique<Board>();
    board->newGame();
    if (argc > 3) {
        std::string fen;
        // An unquoted FEN arrives as several arguments; they are joined again with single spaces,
        // none before the first.
        for (int i = 3; i < argc; ++i) fen += std::string(i > 3 ? " " : "") + argv[i];
        try {
            board->acceptFen(fen);
        } catch (const std::exception& e) {
            std::cerr << "tavrin: " << e.what() << '\n';
            return 2;
        }
    }
    Engine engine(*board);
    const auto start = std::chrono::steady_clock::now();
    engine.Perft(board->getTurn(), *depth);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // A count that takes under a millisecond gives ms 0, and the rate is then reported as 0
    // instead of dividing by it. 500000 leaves in 250 ms give 2000000.
    const long long nps = ms > 0 ? engine.perft * 1000 / ms : 0;
    std::cout << "nodes " << engine.perft << " time " << ms << " ms nps " << nps << std::endl;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Has to come before any stream input or output; afterwards C stdio and the C++ streams must
    // not be mixed on the same stream.
    std::ios::sync_with_stdio(false);
    if (argc > 1) {
        if (std::string(argv[1]) == "perft" && argc > 2) return perftMode(argc, argv);
        return usage();
    }
    auto board = std::make_unique<Board>();
    board->newGame();
    ConsoleReader reader;
    Engine theSearch(*board);
    HistoryWriter::setAlgebraicNotes();
    Main driver(*board, theSearch, reader, std::cout, std::cerr);
    return driver.run();
}
