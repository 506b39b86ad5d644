// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of standard input: a thread that splits the input into lines
// (ended by "\n", "\r" or "\r\n", blanks at either end dropped) and queues them.
// The command loop takes lines from the queue; the search asks without
// blocking whether one is waiting.

#include <condition_variable>
#include <memory>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Cuts text into lines ended by "\n", "\r" or "\r\n", as it arrives in pieces.
class LineSplitter {
public:
    // Passes each line completed by the text to onLine.
    template <typename OnLine>
    void feed(const char* data, size_t size, OnLine&& onLine) {
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\n' && afterCR) {  // the second half of "\r\n"
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\n' || c == '\r') {
                emit(onLine);
            } else {
                line.push_back(c);
            }
        }
    }
    // At the end of the text: a last line without an ending still counts.
    template <typename OnLine>
    void finish(OnLine&& onLine) {
        if (!line.empty()) emit(onLine);
    }

private:
    // Commands are matched word for word: blanks and control characters a
    // front end leaves at either end of a line ("isready ", " go depth 3") are
    // not part of it.
    template <typename OnLine>
    void emit(OnLine& onLine) {
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32) line.pop_back();
        size_t first = 0;
        while (first < line.size() && static_cast<unsigned char>(line[first]) <= 32) ++first;
        line.erase(0, first);
        onLine(std::move(line));
        line.clear();
    }

    std::string line;
    bool afterCR = false;
};

class ConsoleReader {
public:
    // Starts reading the file descriptor (standard input by default).
    explicit ConsoleReader(int fd = 0);
    ~ConsoleReader();
    ConsoleReader(const ConsoleReader&) = delete;
    ConsoleReader& operator=(const ConsoleReader&) = delete;

    // The next line, waiting for it; nothing once the input has ended and every
    // line has been taken.
    std::optional<std::string> readLine();
    // The next line if one is waiting, without blocking.
    std::optional<std::string> poll();
    // Whether the input has ended (lines may still be waiting).
    bool ended();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<std::string> lines;
        bool ended = false;
    };
    static void run(int fd, std::shared_ptr<Shared> shared);

    // Owned jointly with the reading thread, which is detached: it may still be
    // blocked in read() when the reader is destroyed or the process ends.
    std::shared_ptr<Shared> shared;
};
