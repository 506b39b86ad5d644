// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables move ordering reads: victim values for captures, and square tables
// that rank the quiet moves of knights and bishops. They order moves only; the
// evaluation keeps square tables of its own (EvalTables), some with the same
// names and other values.

#include <array>

#include "board/Global.h"

namespace MoveOrder {

// By captured piece code: the capture's ordering value before the mover's bonus.
inline constexpr std::array<int, 12> mvvValues = {150, 100, 100, 200, 0, 50,
                                                  150, 100, 100, 200, 0, 50};

inline constexpr std::array<int, 64> bishopVals = Global::detail::fromDiagram({
    8, 8,  8,  8,  8,  8,  8,  8,
    8, 10, 10, 10, 10, 10, 10, 8,
    8, 10, 12, 12, 12, 12, 10, 8,
    8, 10, 12, 14, 14, 12, 10, 8,
    8, 10, 12, 14, 14, 12, 10, 8,
    8, 10, 12, 12, 12, 12, 10, 8,
    8, 10, 10, 10, 10, 10, 10, 8,
    8, 8,  8,  8,  8,  8,  8,  8});
inline constexpr std::array<int, 64> wKnightVals = Global::detail::fromDiagram({
    0, 0, 0, 0,  0,  0, 0, 0,
    0, 3, 3, 3,  3,  3, 3, 0,
    0, 3, 8, 10, 10, 8, 3, 0,
    0, 3, 8, 10, 10, 8, 3, 0,
    0, 3, 7, 8,  8,  7, 3, 0,
    0, 3, 6, 6,  6,  6, 3, 0,
    0, 3, 3, 3,  3,  3, 3, 0,
    0, 0, 0, 0,  0,  0, 0, 0});
inline constexpr std::array<int, 64> bKnightVals = Global::detail::flipRanks(wKnightVals);

}  // namespace MoveOrder
