// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two clocks of a game under a time control: each side has the base time
// for the whole game and gains the increment after each of its moves; only the
// side to move's clock runs. A new game's clocks stand until White's first
// move, which starts Black's. A pause (a dialog that asks something, an
// analysis) holds the running clock where it stands and a resume starts it
// again from there; a take-back gives each side the time it had after its last
// move that stays. Time is read from a source that tests replace.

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

    // Both clocks at base, standing until the next move, and no move's time
    // kept. A base of 0 is no time control: the clocks never count.
    void reset(int64_t baseMs, int64_t incrementMs);
    int64_t base() const { return baseMs; }
    int64_t increment() const { return incrementMs; }
    // Whether the clocks count this game: a time control, not switched off.
    bool counting() const { return on; }
    // The clocks stay as they are and count nothing until the next reset (a
    // game loaded, whose time nobody knows).
    void switchOff();
    // Starts side's clock (-1 White, 1 Black), stopping the other; nothing
    // when the clocks do not count.
    void start(int side);
    // Stops the running clock where it stands, for good: the game is over.
    void stop();
    // Holds the running clock while something else has the person's
    // attention; resume starts it again from where it stood. Pauses nest.
    void pause();
    void resume();
    // mover made recorded ply: its clock stops and gains the increment when it
    // ran, its time is kept for the ply, and the other side's runs (or will,
    // once a pause ends). The first move of a game, made on standing clocks,
    // starts them.
    void press(int ply, int mover);
    // The game went back to ply plies: the times kept for the plies from
    // there are forgotten and each side has what it had after its last move
    // before them (the base before its first). The clock of sideToMove runs
    // then, unless the game went back to its start, where they stand again.
    void takeBackTo(int ply, int sideToMove, int setUpSide);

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
    bool on = false;
    int runningSide = 0;
    int pausedSide = 0;  // the clock a pause holds, 0 for none
    int pauses = 0;
    int64_t startedAt = 0;
    std::map<int, int64_t> plyTimes;
};
