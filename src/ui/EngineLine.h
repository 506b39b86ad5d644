// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine thinks, from one of the search's reports, in the words the
// window shows: "depth 6, +0.35, Nf3". The score is the engine's own, pawns to
// its good; a mate is "+M3" for the engine, "-M3" against it.

#include <QString>

#include "search/SearchInfo.h"

class Board;

namespace EngineLine {
// root: the position the search started from, where the report's move is read.
QString describe(Board& root, const SearchInfo& info);
}
