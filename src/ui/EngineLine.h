// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine thinks, from one of the search's info lines
// ("info depth 6 score cp 35 nodes 1234 pv g1f3"), in the words the window
// shows: "depth 6, +0.35, Nf3". The score is the engine's own, pawns to its
// good; a mate is "+M3" for the engine, "-M3" against it.

#include <QString>
#include <optional>
#include <string>
#include <vector>

class Board;

namespace EngineLine {
// The fields of an info line with a depth: the score (centipawns, or moves to
// mate when mate is set, negative when the engine is mated) and the
// principal variation's moves as UCI text.
struct Info {
    int depth = 0;
    bool hasScore = false, mate = false;
    int score = 0;
    std::vector<std::string> pv;
};
std::optional<Info> parse(const std::string& info);

// root: the position the search started from, where the line's move is read.
// Empty when the line is not an info line with a depth.
QString describe(Board& root, const std::string& info);
}
