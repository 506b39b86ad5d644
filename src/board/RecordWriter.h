// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board's side of the game record. The board knows which plies are recorded
// and takes them back; the text of the record is the notation's, and the board
// tells its writer about every recorded ply.

#include <array>

class RecordWriter {
public:
    virtual ~RecordWriter() = default;
    // A recorded ply from -> to of move type type is about to be played: the
    // board still shows the position before it, pieces is its piece array and
    // moveCount the plies played before it.
    virtual void addHistory(int to, int from, const std::array<int, 64>& pieces, int moveCount, int type) = 0;
    // The last recorded ply was taken back.
    virtual void removeLastHistory() = 0;
    // A position was set up: the record starts again, empty.
    virtual void clearHistory() = 0;
};
