// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scores of the search, in centipawns from the view of the side to move, and
// the margins and material limits its pruning compares them with.
//
// A mate is scored from the root: the side that mates n plies below the root
// scores MATE - n, the side mated there n - MATE. Every other score lies well
// inside +-MATE_BOUND.

#include <limits>

namespace Score {

constexpr int MATE = 20000;
// Below every score: a node's best score before it has searched a move.
constexpr int LOWEST = -2147483548;
// The root's lower bound for a move searched with the full window: just above
// LOWEST, so that its negation stays a valid int.
constexpr int ROOT_WIDE_BOUND = -2147483547;
// Below even LOWEST: the root's best score before its first move.
constexpr int ROOT_NO_SCORE = std::numeric_limits<int>::min();
// A root move that draws at once (repetition, fifty moves, stalemate): a little
// worse than an even position, so that the engine plays on when it can.
constexpr int DRAW_AT_ROOT = -25;

// Beyond +-MATE_BOUND a score is reported as a mate in the info line.
constexpr int MATE_BOUND = 10000;
// From MATE_FOUND up (down from -MATE_FOUND) the search takes a score as a mate
// found for (against) the side to move: for mate killers and null-move threats.
constexpr int MATE_FOUND = 19000;

// The score of being mated ply plies below the root.
constexpr int matedIn(int ply) { return ply - MATE; }
// Whether the info line reports score as a mate.
constexpr bool isMateScore(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }
// The moves of a mate score as the info line's "mate" reports them: positive
// when the side to move mates, negative when it is mated.
constexpr int mateInMoves(int score) { return score > 0 ? (MATE - score + 1) / 2 : (-MATE - score) / 2; }
// Whether score is a mate the side to move has found.
constexpr bool isMating(int score) { return score >= MATE_FOUND; }
// Whether score is a mate the side to move suffers.
constexpr bool isMated(int score) { return score <= -MATE_FOUND; }

// ---- pruning margins and material limits ---------------------------------------
// A depth-1 node is futile when alpha is this far above its material.
constexpr int FUTILITY_MARGIN_DEPTH_1 = 200;
// A depth-2 node is futile when alpha is this far above its material.
constexpr int FUTILITY_MARGIN_DEPTH_2 = 500;
// A depth-3 node is reduced to depth 2 when alpha is this far above its material.
constexpr int REDUCTION_MARGIN_DEPTH_3 = 900;
// Null move is tried only while both sides together have more material than this.
constexpr int NULL_MOVE_MIN_MATERIAL = 1200;
// A pawn reaching its seventh rank is extended while the material on the board
// is below this.
constexpr int PAWN_PUSH_EXTENSION_MATERIAL = 5000;

}  // namespace Score
