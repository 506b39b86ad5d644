// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a chosen playing strength (UCI_Elo, with UCI_LimitStrength) does to the
// search. The search itself stays as it is; a weaker setting gets fewer nodes
// for each move and picks among the best few root moves, giving up a little
// score in a measured way, so that it plays at once, legally and like a person
// of that strength, rather than blundering at random. The figures were fitted
// against stockfish's UCI_Elo scale (see the README).

#include <cstdint>

namespace StrengthLimit {

constexpr int MIN_ELO = 1000;
constexpr int MAX_ELO = 1900;
// The root lines a limited search keeps to choose from.
constexpr int LINES = 4;

// The horizon nodes a move of this strength may search.
int64_t nodesFor(int elo);
// The centipawns a chosen move may lose against the best one found.
int marginFor(int elo);
// The line to play, from n lines' scores (best first): any within the margin
// of the best, nearer ones likelier; random draws from seed.
int choose(const int* scores, int n, int elo, uint64_t seed);

}  // namespace StrengthLimit
