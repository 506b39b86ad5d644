// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine reports of a search while it runs, as the window uses it:
// the depth reached, the score for the side to move (centipawns, or moves to
// mate when mate is set, negative when that side is mated) and the principal
// variation as UCI move texts from the root.

#include <string>
#include <vector>

struct EngineReport {
    int depth = 0;
    bool hasScore = false, mate = false;
    int score = 0;
    std::vector<std::string> pv;
};
