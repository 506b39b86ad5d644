// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The move word: one 32-bit integer per move.
//
//   bits  0-5   from square
//   bits  6-11  to square
//   bits 12-15  moving piece (0-11)
//   bits 16-19  captured piece + 1 (0 = no capture)
//   bits 20-22  move type
//   bits 23-31  ordering value (0-511); scratch space for the search
//
// Bits 0-22 identify the move. The ordering value shares the sign bit, so a
// list sorted as signed integers is ordered by it first, values of 256 and
// above sorting to the front.

#include <cstdint>

class Board;

namespace Piece {
// Piece codes: colour * 6 + kind.
constexpr int ROOK = 0, KNIGHT = 1, BISHOP = 2, QUEEN = 3, KING = 4, PAWN = 5;
constexpr int WROOK = 0, WKNIGHT = 1, WBISHOP = 2, WQUEEN = 3, WKING = 4, WPAWN = 5;
constexpr int BROOK = 6, BKNIGHT = 7, BBISHOP = 8, BQUEEN = 9, BKING = 10, BPAWN = 11;
constexpr int NONE = -1;
constexpr int kind(int code) { return code % 6; }
constexpr int colour(int code) { return code / 6; }
}  // namespace Piece

namespace Side {
constexpr int WHITE = -1, BLACK = 1;
}

namespace MoveType {
constexpr int ORDINARY = 0, PROMOTE_KNIGHT = 1, CASTLE_KING = 2, CASTLE_QUEEN = 3,
              EN_PASSANT = 4, PROMOTE_QUEEN = 5, PROMOTE_ROOK = 6, PROMOTE_BISHOP = 7;
constexpr bool isPromotion(int type) { return type == 1 || type >= 5; }
}  // namespace MoveType

namespace MoveFunctions {

// Fields are ORed unmasked; callers pass values in range.
constexpr int32_t makeMove(int to, int from, int piece, int capture, int type, int value) {
    return static_cast<int32_t>((static_cast<uint32_t>(value) << 23) |
                                (static_cast<uint32_t>(type) << 20) |
                                (static_cast<uint32_t>(capture + 1) << 16) |
                                (static_cast<uint32_t>(piece) << 12) |
                                (static_cast<uint32_t>(to) << 6) | static_cast<uint32_t>(from));
}

// Builds the word for from -> to on the given board: pieces from the board,
// type castling / en passant / queen promotion as the squares imply.
int32_t makeMove(const Board& board, int to, int from);

constexpr int getFrom(int32_t move) { return move & 63; }
constexpr int getTo(int32_t move) { return (move >> 6) & 63; }
constexpr int getPiece(int32_t move) { return (move >> 12) & 15; }
constexpr int getCapture(int32_t move) { return ((move >> 16) & 15) - 1; }
constexpr int moveType(int32_t move) { return (move >> 20) & 7; }
constexpr int getValue(int32_t move) { return static_cast<int>(static_cast<uint32_t>(move) >> 23); }
constexpr int32_t setValue(int32_t move, int value) {
    return static_cast<int32_t>((static_cast<uint32_t>(move) & 0x7FFFFFu) |
                                (static_cast<uint32_t>(value) << 23));
}
// The move without its ordering value: what identifies it.
constexpr int32_t moveOnly(int32_t move) { return move & 0x7FFFFF; }

}  // namespace MoveFunctions
