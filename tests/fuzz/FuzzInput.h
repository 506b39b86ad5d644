#pragma once
// Shared pieces of the fuzz targets: a console reader whose input has already
// ended, the splitting of an input into console lines, and the engine session.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "io/ConsoleReader.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"

namespace fuzz {

// A reader on a pipe whose write end is closed: every read reports the end of
// input at once, so a search never finds a command waiting.
inline ConsoleReader& endedReader() {
    static ConsoleReader* reader = [] {
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        close(fds[1]);
        return new ConsoleReader(fds[0]);
    }();
    return *reader;
}

// Lines as the console reader cuts them.
inline std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    LineSplitter splitter;
    auto keep = [&](std::string line) { lines.push_back(std::move(line)); };
    splitter.feed(text.data(), text.size(), keep);
    splitter.finish(keep);
    return lines;
}

// One board, record and engine for the whole fuzzing run, as in a long-lived engine.
struct Session {
    Board board;
    HistoryWriter writer{board};
    SearchPool engine{board};
    Session() { board.newGame(); }
};

}  // namespace fuzz
