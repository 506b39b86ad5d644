/*
 * Computes one move's thinking time from the clock, raising a too-small move count, increment or
 * overhead to its minimum.
 */
#include "search/TimeBudget.h"

#include <algorithm>

int64_t TimeBudget::forMove(int64_t clock, int64_t increment, int64_t movesToGo, int64_t overhead) {
    if (clock <= 0) return 0;
    const int64_t share = clock / std::max<int64_t>(movesToGo, 1) + std::max<int64_t>(increment, 0);
    const int64_t reserve = std::min<int64_t>(std::max<int64_t>(overhead, 0), share / 4);
    // With clock 1000, increment 0, one move to go and overhead 200, 1000 - 200 = 800 is cut to
    // 500.
    return std::clamp<int64_t>(share - reserve, 0, clock / 2);
}
