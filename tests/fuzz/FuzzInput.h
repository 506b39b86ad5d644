#pragma once
// Shared pieces of the fuzz targets: a console reader whose input has already
// ended, and the splitting of an input into console lines.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/ConsoleReader.h"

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

// Lines as the console reader cuts them: ended by "\n", "\r" or "\r\n"; a last
// line without an ending still counts.
inline std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool afterCR = false;
    for (char c : text) {
        if (c == '\n' && afterCR) {
            afterCR = false;
            continue;
        }
        afterCR = c == '\r';
        if (c == '\n' || c == '\r') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace fuzz
