// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long one move may think, from the clock a "go" command gives.

#include <cstdint>

namespace TimeBudget {

// Milliseconds for the next move with clock ms left, increment ms added after
// each move and movesToGo moves (at least 1) to play before the clock is
// refilled. The move's share is clock / movesToGo + increment, less a reserve
// for the engine's and the front end's own delays: overhead ms once the share
// is large, a quarter of it below 4 x overhead, so that a short clock still
// searches. The budget never exceeds half of the clock: the increment arrives
// only after the move is made.
constexpr int DEFAULT_OVERHEAD = 200;
int64_t forMove(int64_t clock, int64_t increment, int64_t movesToGo, int64_t overhead = DEFAULT_OVERHEAD);

}  // namespace TimeBudget
