// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text forms of squares and moves, and the running game record: one algebraic
// entry per recorded half-move, each ending in a blank and every second one in
// a line feed. The writer attaches itself to its board, which reports every
// recorded ply to it, for as long as the writer lives.

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "board/RecordWriter.h"
#include "board/Squares.h"

class Board;

class HistoryWriter : public RecordWriter {
public:
    explicit HistoryWriter(Board& board);
    ~HistoryWriter() override;
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // Square names "a1" ... "h8" by square number; the board's own table.
    static constexpr const std::array<std::string, 64>& boardString = Squares::boardString;
    // Piece letters by piece code; the pawn's is empty.
    static const std::array<std::string, 12> pieceSt;

    // Square named exactly by name, or -1.
    static int getNumericPosition(std::string_view name) { return Squares::getNumericPosition(name); }
    // UCI text of a move word: from, to, and the promotion letter for a pawn
    // arriving on the first or last rank.
    static std::string getUCIMove(int32_t move);
    // The move word a UCI token ("e2e4", "e7e8n") names on board, or 0 when it
    // names no legal move of the side to move.
    static int32_t uciMove(Board& board, std::string_view token);

    // Appends the algebraic text of from -> to, judged on the board before the
    // move (pieces is its piece array, moveCount the plies played before it);
    // type is the move type, which names the piece a pawn promotes to.
    void addHistory(int to, int from, const std::array<int, 64>& pieces, int moveCount, int type) override;
    void removeLastHistory() override;
    void clearHistory() override;
    const std::vector<std::string>& getHistory() const { return history; }
    // The saved-game file: eight tag lines with empty values (Event, Site, Date,
    // Round, White, Black, TimeControl, Result), then the record's entries as
    // they are, with nothing after the last. A game that did not start from the
    // usual position has [SetUp "1"] and [FEN "..."] in place of the last two
    // tag lines, so that it reads back from where it started. The board is
    // walked for its set-up position (see RecordWalk) and ends as it was.
    std::string savedGame();

    // Plays a UCI move list ("e2e4 e7e5 ...") on the board with both flags set.
    // Stops at the first token that is not a move of the side to move that is
    // legal in the position reached; returns whether every token was played.
    bool acceptMoves(std::string_view text);
    // The text from its first character in "!".."z" on; its last character when
    // it has none (the empty text stays empty).
    static std::string removeFrontWhiteSpace(std::string_view text);

    // ---- reading a saved record back ---------------------------------------------
    // What a load did: whether the file could be read, and the first line that
    // could not (1-based, 0 when every line was played) with its text.
    struct LoadResult {
        bool opened = false;
        int badLine = 0;
        std::string badText;
        bool complete() const { return opened && badLine == 0; }
    };
    // Starts a new game and replays the record: tag lines (holding "]") and empty
    // lines are skipped, every other line goes to processLine. Stops at the first
    // line that cannot be played, which leaves nothing of itself on the board.
    LoadResult loadGame(std::istream& in);
    // The same for a file; not opened when the file cannot be read.
    LoadResult loadGame(const std::string& path);
    // Plays the one or two moves of a record line, with or without its move
    // number ("12. Nf3 Nc6 ", "12... Nc6"). All or nothing: returns false, with
    // the board as before, when a move of the line cannot be played.
    bool processLine(std::string_view line);
    // Plays one move in algebraic text for the side to move, check marks and "="
    // allowed; a promotion letter Q, R, B or N names the piece. Returns false,
    // playing nothing, when the text names no legal move.
    bool processMove(std::string_view move);
    // The side's pieces (side 0 White, else Black) of the kind the text's first
    // character names: B, K, N, Q, R, anything else pawns.
    uint64_t getPieces(std::string_view move, int side) const;
    // text without the last occurrence of c (one character); unchanged without one.
    static std::string removeChar(std::string_view text, std::string_view c);
    // Whether the line holds no character in "!".."z".
    static bool isEmptyLine(std::string_view line);

private:
    Board& Tavrin;
    std::vector<std::string> history;
};
