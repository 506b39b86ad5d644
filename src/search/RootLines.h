// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The best root moves of an iteration, best first, each with its score and, in
// analysis mode, the moves that follow it. At most `wanted` are kept: a move
// must beat the last of a full set to join it, so with one line this is the
// best move and its score.

#include <array>
#include <cstdint>

#include "board/MoveFunctions.h"
#include "search/SearchLimits.h"

struct RootLine {
    int32_t move = 0;
    int score = 0;
    // The moves after move on its principal variation.
    int pvLength = 0;
    std::array<int32_t, SearchLimits::MAX_PLY + 1> pv;
};

class RootLines {
public:
    // wanted: 1 to SearchLimits::MAX_MULTIPV.
    void reset(int wanted);
    int size() const { return count; }
    int capacity() const { return wanted; }
    bool full() const { return count == wanted; }
    // The score a move must beat to join a full set.
    int lastScore() const { return lines[count - 1].score; }
    const RootLine& operator[](int i) const { return lines[i]; }
    // Places move by its score, after the lines that score as much; the last
    // line drops out of a full set. Returns the place.
    int insert(int32_t move, int score, const int32_t* pv, int pvLength);
    // Whether a line plays move (ordering values aside).
    bool has(int32_t move) const;
    // After the lines here, earlier's lines of the moves not here, in earlier's
    // order, while there is room: a stopped iteration's deeper lines first,
    // then what the last whole iteration knew of the other moves.
    void addMissing(const RootLines& earlier);

private:
    int wanted = 1;
    int count = 0;
    std::array<RootLine, SearchLimits::MAX_MULTIPV> lines;
};
