// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines between two squares, as tables: what pin and check tests ask of a king
// and the piece that shields or attacks it.

#include <array>

#include "board/Global.h"

namespace Lines {

namespace detail {
using Table = std::array<std::array<Bitboard, 64>, 64>;

// The eight rays of a square, in pairs of opposite directions.
constexpr std::array<const Global::detail::Table64*, 8> RAYS = {
    &Global::plus1, &Global::minus1, &Global::plus8, &Global::minus8,
    &Global::plus9, &Global::minus9, &Global::plus7, &Global::minus7};

constexpr Table makeBetween() {
    Table t{};
    for (int a = 0; a < 64; ++a)
        for (int r = 0; r < 8; ++r) {
            const auto& forward = *RAYS[r];
            const auto& backward = *RAYS[r ^ 1];
            for (int b = 0; b < 64; ++b)
                if (forward[a] & Global::set_Mask[b]) t[a][b] = forward[a] & backward[b];
        }
    return t;
}

constexpr Table makeThrough() {
    Table t{};
    for (int a = 0; a < 64; ++a)
        for (int r = 0; r < 8; r += 2) {
            const Bitboard line = (*RAYS[r])[a] | (*RAYS[r + 1])[a] | Global::set_Mask[a];
            for (int b = 0; b < 64; ++b)
                if (b != a && (line & Global::set_Mask[b])) t[a][b] = line;
        }
    return t;
}
}  // namespace detail

// between[a][b]: the squares strictly between a and b on their rank, file or
// diagonal; 0 when they share none (or are next to each other).
inline constexpr detail::Table between = detail::makeBetween();

// through[a][b]: the whole line through a and b, edge to edge, both included;
// 0 when they share none or a == b.
inline constexpr detail::Table through = detail::makeThrough();

// The diagonals and the rank and file through a square, the square excluded:
// where a bishop or a rook on an empty board would go.
inline constexpr Global::detail::Table64 diagonals = [] {
    Global::detail::Table64 t{};
    for (int s = 0; s < 64; ++s) t[s] = Global::plus9[s] | Global::minus9[s] | Global::plus7[s] | Global::minus7[s];
    return t;
}();
inline constexpr Global::detail::Table64 straights = [] {
    Global::detail::Table64 t{};
    for (int s = 0; s < 64; ++s) t[s] = Global::plus1[s] | Global::minus1[s] | Global::plus8[s] | Global::minus8[s];
    return t;
}();

}  // namespace Lines
