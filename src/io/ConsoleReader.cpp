/*
 * Moves blocking reads onto a thread of their own, which hands finished lines over through a queue
 * guarded by one mutex. readLine() sleeps until a line or the end arrives, poll() returns at once,
 * and both take from the front.
 */
#include "io/ConsoleReader.h"

#include <unistd.h>

#include <cerrno>

ConsoleReader::ConsoleReader(int fd) : shared(std::make_shared<Shared>()) {
    // The thread gets its own share of the state, which therefore outlives the reader if need be.
    std::thread(run, fd, shared).detach();
}

ConsoleReader::~ConsoleReader() = default;

void ConsoleReader::run(int fd, std::shared_ptr<Shared> shared) {
    LineSplitter splitter;
    auto push = [&](std::string line) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->lines.push_back(std::move(line));
        shared->arrived.notify_all();
    };
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal only interrupts the read; any other error counts as the end of input.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        splitter.feed(buffer, static_cast<size_t>(got), push);
    }
    // An unfinished last line is queued before the end is announced, so a waiting caller gets it
    // first.
    splitter.finish(push);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
    shared->arrived.notify_all();
}

std::optional<std::string> ConsoleReader::readLine() {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->arrived.wait(lock, [this] { return !shared->lines.empty() || shared->ended; });
    // Empty after the wait can only mean ended.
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

bool ConsoleReader::ended() {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->ended;
}
