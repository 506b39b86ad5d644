#pragma once
// The two clocks of a game under a time control: each side has the base time
// for the whole game and gains the increment after each of its moves; only the
// side to move's clock runs. Time is read from a source that tests replace.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class GameClock {
public:
    GameClock();

    // Milliseconds from any fixed point; a steady clock unless replaced.
    std::function<int64_t()> now;

    // Both clocks at base, stopped, and no move's time kept.
    void reset(int64_t baseMs, int64_t incrementMs);
    int64_t base() const { return baseMs; }
    int64_t increment() const { return incrementMs; }
    // Starts side's clock (-1 White, 1 Black), stopping the other.
    void start(int side);
    // Stops the running clock where it stands.
    void stop();
    // The running side moved, making recorded ply: its clock stops and gains
    // the increment, its time is kept for the ply, and the other side's runs.
    void press(int ply);
    // Forgets the times kept for ply and the plies after it.
    void forgetFrom(int ply);

    // The side whose clock runs, or 0.
    int running() const { return runningSide; }
    int64_t remaining(int side) const;
    // Whether the running clock has reached zero.
    bool flagFell() const { return runningSide != 0 && remaining(runningSide) <= 0; }
    // The mover's time left after ply, for the plies made under the clock.
    std::optional<int64_t> afterPly(int ply) const;

    // "4:32", "1:05:00", and with tenths under ten seconds, "0:09.3".
    static std::string display(int64_t ms);
    // Reads "minutes+seconds" ("3+2", "0.5+0"): the base in minutes, decimals
    // allowed, and the increment in whole seconds; false when the text is not
    // such a pair or the base is not positive.
    static bool parse(std::string_view text, int64_t& baseMs, int64_t& incrementMs);

private:
    static int index(int side) { return side < 0 ? 0 : 1; }
    int64_t baseMs = 0, incrementMs = 0;
    int64_t left[2] = {0, 0};
    int runningSide = 0;
    int64_t startedAt = 0;
    std::map<int, int64_t> plyTimes;
};
