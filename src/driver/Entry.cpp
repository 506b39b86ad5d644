// Process entry: the console protocol, or one of the command-line modes.

#include <iostream>
#include <memory>
#include <string>

#include "board/Text.h"
#include "driver/CommandLine.h"
#include "driver/Main.h"
#include "io/ConsoleReader.h"
#include "notation/HistoryWriter.h"
#include "ui/Launch.h"

namespace {
// commandLine accepts these same forms, so a change to a mode has to be made in both places.
constexpr const char* USAGE =
    "usage: tavrin                          read the console protocol (UCI) on standard input\n"
    "       tavrin launch [<file>]          open the play window, with a saved game or PGN file\n"
    "       tavrin perft <depth> [<fen>]    count the leaves of the move tree\n"
    "       tavrin bench [<depth>] [--threads <n>]\n"
    "                                       search a fixed set of positions; prints the node count\n"
    "       tavrin --version                print the version\n"
    "       tavrin --help                   print this text\n";

// Help that was asked for goes to standard output, while a wrong call gets the same text on
// standard error. Handing the status back lets callers write return usage(2).
int usage(int status) {
    (status == 0 ? std::cout : std::cerr) << USAGE;
    return status;
}

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Availability is checked before anything is built, since constructing the ConsoleReader already
// starts a thread that reads input. The board comes first because the writer and the pool refer to
// it and must be destroyed before it.
int window(int argc, char** argv, const std::string& gameFile) {
    if (!windowAvailable()) {
        std::cerr << "tavrin: the play window is not available in this build\n";
        return 1;
    }
    auto board = std::make_unique<Board>();
    HistoryWriter writer(*board);
    board->newGame();
    ConsoleReader reader;
    SearchPool pool(*board);
    return launchWindow(*board, writer, pool, reader, argc, argv, gameFile);
}

// Picks the mode from the first argument, which main has checked is there. Help for a mode is
// recognised only directly after its name. An unknown mode or malformed arguments end in the usage
// text and status 2.
int commandLine(int argc, char** argv) {
    const std::string mode = argv[1];
    if (mode == "launch") {
        if (argc > 2 && isHelp(argv[2])) {
            std::cout << "usage: tavrin launch [<file>]\nOpens the play window: you play White against the engine.\n"
                         "A file (the window's saved game or PGN) is loaded into it.\n";
            return 0;
        }
        if (argc > 3) return usage(2);
        // An empty name stands for no file given.
        return window(argc, argv, argc == 3 ? argv[2] : "");
    }
    if (isHelp(mode)) return usage(0);
    if (mode == "--version") {
        std::cout << "tavrin " << TAVRIN_VERSION << "\n"
                  << "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n"
                  << "This is free software: you are free to change and redistribute it.\n"
                  << "There is NO WARRANTY, to the extent permitted by law." << std::endl;
        return 0;
    }
    if (mode == "perft") {
        if (argc > 2 && isHelp(argv[2])) {
            std::cout << "usage: tavrin perft <depth> [<fen>]\n"
                         "Counts the leaf positions <depth> plies below the position (the start position\n"
                         "when no FEN is given) and prints: nodes <n> time <ms> ms nps <rate>\n";
            return 0;
        }
        // A missing depth and one that is not wholly a number, such as "5x", both end up as
        // nullopt and so in the usage text.
        const auto depth = argc > 2 ? Text::tryParseInt(argv[2]) : std::nullopt;
        if (!depth) return usage(2);
        std::string fen;
        // A FEN contains spaces, so unquoted it arrives as several arguments. They are joined
        // again with single spaces, and a quoted FEN passes through as one piece.
        for (int i = 3; i < argc; ++i) fen += std::string(i > 3 ? " " : "") + argv[i];
        return CommandLine::perft(*depth, fen, std::cout, std::cerr);
    }
    if (mode == "bench") {
        if (argc > 2 && isHelp(argv[2])) {
            std::cout << "usage: tavrin bench [<depth>] [--threads <n>]\n"
                         "Searches thirty fixed positions to <depth> (default 7) from empty tables and prints\n"
                         "each position's best move and nodes, then: Bench: <nodes> nodes <ms> ms <rate> nps\n"
                         "With --threads (default 1) <n> searchers share the table; the nodes are summed.\n";
            return 0;
        }
        // Defaults that stay in force unless an argument replaces them; a failed parse replaces
        // them with nullopt, which the check after the loop rejects.
        std::optional<int32_t> depth = 7, threads = 1;
        // The depth is accepted only as the first argument after the mode: "bench 9 --threads 4"
        // works, "bench --threads 4 9" is refused. A lone "--threads" without a value is parsed as
        // a depth and fails there.
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == "--threads" && i + 1 < argc)
                threads = Text::tryParseInt(argv[++i]);
            else if (i == 2)
                depth = Text::tryParseInt(argv[i]);
            else
                return usage(2);
        }
        if (!depth || !threads || *threads < 1 || *threads > SearchLimits::MAX_THREADS) return usage(2);
        return CommandLine::bench(*depth, *threads, std::cout);
    }
    return usage(2);
}
}  // namespace

int main(int argc, char** argv) {
    // Has to come before any input or output on the standard streams. The reader takes its bytes
    // with read, not through std::cin, so it is unaffected.
    std::ios::sync_with_stdio(false);
    if (argc > 1) return commandLine(argc, argv);
    auto board = std::make_unique<Board>();
    HistoryWriter writer(*board);
    board->newGame();
    ConsoleReader reader;
    SearchPool theSearch(*board);
    // The driver works on the objects above by reference, so they are declared before it and
    // outlive it.
    Main driver(*board, writer, theSearch, reader, std::cout, std::cerr);
    // The callback is set only when a window can be opened. It captures locals by reference, which
    // is sound because it is used while driver.run is still on the stack below.
    if (windowAvailable())
        driver.openWindow = [&] { return launchWindow(*board, writer, theSearch, reader, argc, argv); };
    return driver.run();
}
