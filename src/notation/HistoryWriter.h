#pragma once
// Text forms of squares and moves, and the running game record: one algebraic
// entry per recorded half-move, each ending in a blank and every second one in
// a line feed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Board;

class HistoryWriter {
public:
    explicit HistoryWriter(Board& board);

    // Square names "a1" ... "h8" by square number.
    static const std::array<std::string, 64> boardString;
    // Piece letters by piece code; the pawn's is empty.
    static const std::array<std::string, 12> pieceSt;

    // The tables are built once for the process; kept as an entry point for the
    // start-up sequence, which calls it before the first command.
    static void setAlgebraicNotes() {}

    // Square named exactly by name, or -1.
    static int getNumericPosition(std::string_view name);
    // UCI text of a move word: from, to, and the promotion letter for a pawn
    // arriving on the first or last rank.
    static std::string getUCIMove(int32_t move);

    // Appends the algebraic text of from -> to, judged on the board before the
    // move (pieces is its piece array, moveCount the plies played before it).
    void addHistory(int to, int from, const std::array<int, 64>& pieces, int moveCount);
    void removeLastHistory();
    void clearHistory();
    const std::vector<std::string>& getHistory() const { return history; }

    // Plays a UCI move list ("e2e4 e7e5 ...") on the board with both flags set.
    // Stops at the first token that is not a move of the side to move that is
    // legal in the position reached; returns whether every token was played.
    bool acceptMoves(std::string_view text);
    // The text from its first character in "!".."z" on; its last character when
    // it has none (the empty text stays empty).
    static std::string removeFrontWhiteSpace(std::string_view text);

private:
    Board& Tavrin;
    std::vector<std::string> history;
};
