// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bounds of one search that every part of it shares: how deep a line may
// run, and the time and depth a search is given when nothing else bounds it.

namespace SearchLimits {

// The time in ms of a search bounded by neither a clock nor a move time: far
// beyond any search.
constexpr int NO_TIME_LIMIT = 9999999;
// The depth of a search bounded by no depth: deeper than any search reaches.
constexpr int NO_DEPTH_LIMIT = 49;
// Deepest ply a node may have; deeper lines are cut off with the static score.
constexpr int MAX_PLY = 128;
// The root's best lines that a search may keep and report.
constexpr int MAX_MULTIPV = 64;
// The searchers of one search, the main one included.
constexpr int MAX_THREADS = 256;

}  // namespace SearchLimits
