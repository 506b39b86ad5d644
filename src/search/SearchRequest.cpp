#include "search/SearchRequest.h"

#include <algorithm>

#include "board/MoveFunctions.h"

int64_t SearchRequest::timeBudget(int side) const {
    int64_t budget = SearchLimits::NO_TIME_LIMIT;
    if (moveTime) budget = std::min(budget, std::max<int64_t>(*moveTime, 0));
    if (clock) {
        const bool black = side == Side::BLACK;
        budget = std::min(budget, TimeBudget::forMove(black ? clock->blackTime : clock->whiteTime,
                                                      black ? clock->blackIncrement : clock->whiteIncrement,
                                                      clock->movesToGo, moveOverhead));
    }
    return budget;
}

int SearchRequest::lastDepth() const {
    int last = depth ? *depth : SearchLimits::NO_DEPTH_LIMIT;
    // The mating side's last move of a mate in n is ply 2n - 1.
    if (mate > 0) last = std::min(last, 2 * std::min(mate, SearchLimits::NO_DEPTH_LIMIT) - 1);
    // No line runs deeper than MAX_PLY: deeper iterations would search the same tree.
    return std::min(last, SearchLimits::MAX_PLY);
}
