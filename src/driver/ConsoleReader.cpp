/*
 * Reads a file descriptor on a background thread, cuts the bytes into lines and queues them for
 * callers that either wait (readLine) or only look (poll). The queue, its end flag and the
 * condition variable live in one shared block guarded by its mutex.
 */
#include "driver/ConsoleReader.h"

#include <unistd.h>

#include <cerrno>

ConsoleReader::ConsoleReader(int fd) : shared(std::make_shared<Shared>()) {
    // The detached thread holds its own reference to the shared block, so the block survives if
    // the reader is destroyed while the thread is blocked in read.
    std::thread(run, fd, shared).detach();
}

ConsoleReader::~ConsoleReader() = default;

void ConsoleReader::run(int fd, std::shared_ptr<Shared> shared) {
    std::string line;
    bool afterCR = false;  // a "\n" right after "\r" ends nothing more
    char buffer[4096];
    auto push = [&] {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->lines.push_back(std::move(line));
        line.clear();
        shared->arrived.notify_all();
    };
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // End of input and read errors are treated alike.
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\n' || c == '\r')
                push();
            else
                line.push_back(c);
        }
    }
    // A last line without a line ending still counts.
    if (!line.empty()) push();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
    shared->arrived.notify_all();
}

std::optional<std::string> ConsoleReader::readLine() {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->arrived.wait(lock, [this] { return !shared->lines.empty() || shared->ended; });
    // Queued lines are handed out before the end is reported.
    if (shared->lines.empty()) return std::nullopt;
    std::string line = std::move(shared->lines.front());
    shared->lines.pop_front();
    return line;
}

std::optional<std::string> ConsoleReader::poll() {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->lines.empty()) return std::nullopt;
    std::string line = std::move(shared->lines.front());
    shared->lines.pop_front();
    return line;
}

// Can be true while lines are still queued.
bool ConsoleReader::ended() {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->ended;
}
