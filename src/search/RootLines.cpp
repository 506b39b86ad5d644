/*
 * Keeps an iteration's root moves in a fixed array whose first count entries are live, so reset
 * empties it without clearing.
 */
#include "search/RootLines.h"

#include <algorithm>

void RootLines::reset(int n) {
    wanted = std::clamp(n, 1, SearchLimits::MAX_MULTIPV);
    count = 0;
}

// When the set is full, score must exceed lastScore(), or at would equal count and the shift below
// get an invalid range.
int RootLines::insert(int32_t move, int score, const int32_t* pv, int pvLength) {
    int at = 0;
    while (at < count && lines[at].score >= score) ++at;
    if (count < wanted) ++count;
    // In a full set of three scoring 50, 30, 10, inserting 40 moves 30 down over 10.
    std::copy_backward(lines.begin() + at, lines.begin() + count - 1, lines.begin() + count);
    RootLine& line = lines[at];
    line.move = move;
    line.score = score;
    line.pvLength = std::clamp(pvLength, 0, static_cast<int>(line.pv.size()));
    std::copy(pv, pv + line.pvLength, line.pv.begin());
    return at;
}

bool RootLines::has(int32_t move) const {
    const int32_t m = MoveFunctions::moveOnly(move);
    return std::any_of(lines.begin(), lines.begin() + count,
                       [m](const RootLine& l) { return MoveFunctions::moveOnly(l.move) == m; });
}

// Scores are not compared here, so the result may not be sorted.
void RootLines::addMissing(const RootLines& earlier) {
    // The earlier lines play distinct moves, so none added matches another.
    for (int k = 0; k < earlier.count && count < wanted; ++k)
        if (!has(earlier.lines[k].move)) lines[count++] = earlier.lines[k];
}
