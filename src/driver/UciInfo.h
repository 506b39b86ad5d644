// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The UCI words of a search's reports.

#include <string>

#include "search/SearchInfo.h"

namespace UciInfo {
// "info depth 5 score cp 35 nodes 2700 pv d2d4"; in analysis mode with the
// deepest ply, the node rate, the time, the table's fill and the whole line:
// "info depth 5 seldepth 9 score cp 35 nodes 2700 nps 90000 time 30 hashfull 4 pv d2d4 d7d5 ...".
// A line of several carries its place ("multipv 2") after the depth words.
std::string line(const SearchInfo& info, bool analyseMode);
// "info depth 12 currmove e2e4 currmovenumber 3".
std::string line(const SearchProgress& progress);
}  // namespace UciInfo
