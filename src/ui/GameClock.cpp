/*
 * Keeps a stored time for each side and works out the running side's time on demand from the
 * moment it started. A move under the clock needs start first, because press does nothing while
 * both clocks stand. display and parse only convert times and time controls to and from text and
 * touch no clock.
 */
#include "ui/GameClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

GameClock::GameClock()
    : now([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

void GameClock::reset(int64_t base, int64_t increment) {
    baseMs = base;
    incrementMs = increment;
    left[0] = left[1] = base;
    runningSide = 0;
    plyTimes.clear();
}

void GameClock::start(int side) {
    stop();
    runningSide = side;
    startedAt = now();
}

void GameClock::stop() {
    if (runningSide == 0) return;
    // Stored before runningSide is cleared, since remaining subtracts the elapsed time only for
    // the running side.
    left[index(runningSide)] = remaining(runningSide);
    runningSide = 0;
}

void GameClock::press(int ply) {
    const int mover = runningSide;
    if (mover == 0) return;
    stop();
    left[index(mover)] += incrementMs;
    // The time kept includes the increment: 60000 ms left with 2000 gained is kept as 62000.
    plyTimes[ply] = left[index(mover)];
    start(-mover);
}

void GameClock::forgetFrom(int ply) { plyTimes.erase(plyTimes.lower_bound(ply), plyTimes.end()); }

int64_t GameClock::remaining(int side) const {
    const int64_t kept = left[index(side)];
    return side == runningSide ? kept - (now() - startedAt) : kept;
}

std::optional<int64_t> GameClock::afterPly(int ply) const {
    const auto at = plyTimes.find(ply);
    if (at == plyTimes.end()) return std::nullopt;
    return at->second;
}

std::string GameClock::display(int64_t ms) {
    if (ms < 0) ms = 0;
    char text[32];
    if (ms < 10000) {
        // Tenths are cut off, not rounded: 9345 ms gives 9 and 3, shown as 0:09.3.
        std::snprintf(text, sizeof text, "0:%02lld.%lld", static_cast<long long>(ms / 1000),
                      static_cast<long long>(ms / 100 % 10));
    } else {
        const long long s = ms / 1000;
        if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    }
    return text;
}

bool GameClock::parse(std::string_view text, int64_t& base, int64_t& increment) {
    const std::string s(text);
    const std::size_t plus = s.find('+');
    if (plus == std::string::npos) return false;
    const std::string minutes = s.substr(0, plus), seconds = s.substr(plus + 1);
    char* end = nullptr;
    const double m = std::strtod(minutes.c_str(), &end);
    // An empty text also leaves end at its terminator, so emptiness needs its own test.
    if (minutes.empty() || *end != '\0' || !std::isfinite(m) || m <= 0 || m > 24 * 60) return false;
    const long inc = std::strtol(seconds.c_str(), &end, 10);
    if (seconds.empty() || *end != '\0' || inc < 0 || inc > 3600) return false;
    base = static_cast<int64_t>(std::llround(m * 60000));
    increment = inc * 1000;
    // A tiny fraction of a minute can still have rounded to 0 ms.
    return base > 0;
}
