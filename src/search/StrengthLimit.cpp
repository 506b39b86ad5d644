#include "search/StrengthLimit.h"

#include <algorithm>
#include <cmath>

int64_t StrengthLimit::nodesFor(int elo) {
    const int e = std::clamp(elo, MIN_ELO, MAX_ELO);
    // Fitted in matches against stockfish's settings of the same strength at
    // 10 s + 0.1 s: 2000 nodes a move play about 1600, and every 45 points
    // above double them; below 1600 the nodes fall slowly and the margin of
    // marginFor takes over. Below 1300 a few nodes more or less make a
    // shallower search: there they halve every 566 points.
    const double exponent = e >= 1600   ? (e - 1600) / 45.0
                            : e >= 1300 ? (e - 1600) / 200.0
                                        : -1.5 + (e - 1300) / 566.0;
    return static_cast<int64_t>(2000.0 * std::exp2(exponent));
}

int StrengthLimit::marginFor(int elo) {
    const int e = std::clamp(elo, MIN_ELO, MAX_ELO);
    // Above club strength the node bound alone weakens the play; below, the
    // choice among near moves adds the inaccuracies of a weaker player.
    return e >= 1600 ? 5 : 5 + (1600 - e) / 6;
}

int StrengthLimit::choose(const int* scores, int n, int elo, uint64_t seed) {
    const int margin = marginFor(elo);
    // Weights fall linearly with the score given up, to nothing past the margin.
    int64_t weights[16];
    int64_t total = 0;
    const int count = std::min(n, 16);
    for (int i = 0; i < count; ++i) {
        const int64_t loss = int64_t{scores[0]} - scores[i];
        weights[i] = loss > margin ? 0 : margin + 1 - loss;
        total += weights[i];
    }
    // One step of splitmix64: seeds that differ in one bit give unrelated draws.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    int64_t pick = static_cast<int64_t>(z % static_cast<uint64_t>(total));
    for (int i = 0; i < count; ++i) {
        if (pick < weights[i]) return i;
        pick -= weights[i];
    }
    return 0;
}
