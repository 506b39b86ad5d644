/*
 * Keeps each side's remaining milliseconds in left and works out the running side's time from
 * startedAt when asked, so nothing has to tick. Whenever a clock stops or changes over, the
 * elapsed time is first banked into left. While a pause is open, start merely notes the side in
 * pausedSide, and the last resume starts it. The times press keeps by ply let takeBackTo rebuild
 * both clocks.
 */
#include "game/GameClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

GameClock::GameClock()
    : now([] {
          // A steady clock does not jump when the system's time is set, which would otherwise add
          // to or take from a player's time.
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

void GameClock::reset(int64_t base, int64_t increment) {
    baseMs = base;
    incrementMs = increment;
    left[0] = left[1] = base;
    on = base > 0;
    // The count of open pauses is kept, so a clock started after a reset inside a pause still
    // waits for the resume.
    runningSide = pausedSide = 0;
    plyTimes.clear();
}

void GameClock::switchOff() {
    stop();
    on = false;
}

void GameClock::start(int side) {
    if (!on) return;
    if (pauses > 0) {
        pausedSide = side;
        return;
    }
    // Banks the time before runningSide and startedAt change, since remaining depends on both.
    if (runningSide != 0) left[index(runningSide)] = remaining(runningSide);
    runningSide = side;
    startedAt = now();
}

void GameClock::stop() {
    pausedSide = 0;
    if (runningSide == 0) return;
    left[index(runningSide)] = remaining(runningSide);
    runningSide = 0;
}

void GameClock::pause() {
    if (pauses++ > 0) return;
    const int side = runningSide;
    stop();
    // Set after stop, which clears pausedSide.
    pausedSide = side;
}

void GameClock::resume() {
    if (pauses == 0 || --pauses > 0) return;
    const int side = pausedSide;
    pausedSide = 0;
    if (side != 0) start(side);
}

void GameClock::press(int ply, int mover) {
    if (!on) return;
    if (runningSide == mover) {
        left[index(mover)] = remaining(mover) + incrementMs;
        // Cleared so that start does not bank the mover again, which would subtract the same
        // elapsed time twice.
        runningSide = 0;
    } else if (pausedSide == mover) {
        left[index(mover)] += incrementMs;
    }
    // With 3+2, White's first move on standing clocks keeps 180000; Black then using 5 seconds
    // keeps 180000 - 5000 + 2000 = 177000.
    plyTimes[ply] = left[index(mover)];
    start(-mover);
}

void GameClock::takeBackTo(int ply, int sideToMove, int setUpSide) {
    // Plies count from 0, so going back to 4 plies keeps plies 0 to 3.
    plyTimes.erase(plyTimes.lower_bound(ply), plyTimes.end());
    if (!on) return;
    left[0] = left[1] = baseMs;
    // The map runs in ply order, so each side ends with the time of its latest kept move.
    for (const auto& [kept, time] : plyTimes) {
        // Ply i was made by the set-up side when i is even.
        const int mover = kept % 2 == 0 ? setUpSide : -setUpSide;
        left[index(mover)] = time;
    }
    // The clock that ran is dropped without banking, or start would overwrite a restored time.
    runningSide = 0;
    pausedSide = 0;
    if (ply > 0) start(sideToMove);
}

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
        // Tenths are cut, not rounded: 9399 gives "0:09.3".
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
    // An empty text also leaves end at its terminator, hence the separate test; isfinite rejects
    // "inf" and "nan".
    if (minutes.empty() || *end != '\0' || !std::isfinite(m) || m <= 0 || m > 24 * 60) return false;
    const long inc = std::strtol(seconds.c_str(), &end, 10);
    if (seconds.empty() || *end != '\0' || inc < 0 || inc > 3600) return false;
    base = static_cast<int64_t>(std::llround(m * 60000));
    increment = inc * 1000;
    // A tiny base can round to 0 milliseconds, in which case both outputs are already written
    // though the result is false.
    return base > 0;
}
