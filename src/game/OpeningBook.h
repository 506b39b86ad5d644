// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named openings by position: ECO code and name of every position the book
// names, so that a game is named whatever move order reached its position
// (a transposition is named as the line the book gives).
//
// The book the program ships is the CC0 data set in data/openings: one table
// for each ECO volume, A to E, a header line and then one opening a line, its
// ECO code, name and the moves that reach it in PGN, separated by tabs. The
// build compiles the tables in (OpeningTables.cpp, generated from them), so
// the one binary names openings wherever it runs, installed, in its build
// folder or under test, with no file to find.
//
// A position is the FEN's first four fields: placement, side to move,
// castling rights and the en passant square, which FenWriter names only when
// a capture onto it is legal, so that positions equal for play are equal here.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Board;
class HistoryWriter;

struct Opening {
    std::string eco;   // "C50"
    std::string name;  // "Italian Game: Giuoco Pianissimo"
};

class OpeningBook {
public:
    // The book of tables in the data set's form. A line that cannot be read
    // (a field missing, a move that is not legal) is left out and told in
    // faults(); of two lines reaching one position, the first names it.
    explicit OpeningBook(std::span<const std::string_view> tables);
    OpeningBook(const OpeningBook&) = delete;
    OpeningBook& operator=(const OpeningBook&) = delete;

    // The book the program ships, read on first use and shared by every
    // caller; nothing changes it after.
    static const OpeningBook& shipped();

    // The opening the board's position is, or nullptr when the book does not
    // name it. The board ends as it was.
    const Opening* find(Board& board) const;
    // The opening of a position by its key (the FEN's first four fields).
    const Opening* find(const std::string& key) const;
    static std::string key(Board& board);

    // The lines read and the positions they name (fewer where lines meet).
    int lines() const { return lineCount; }
    std::size_t positions() const { return byPosition.size(); }
    // The fewest pieces on the board in a named position: a game with fewer
    // has left the book for good, since no move brings a piece back.
    int fewestPieces() const { return fewest; }
    // "b.tsv line 12: ..." for each line left out.
    const std::vector<std::string>& faults() const { return lineFaults; }

private:
    void readTable(std::string_view table, int number, Board& board, HistoryWriter& record);
    // Plays a line's moves ("1. e4 e5 2. Nf3") on the record's board from where it stands.
    static bool playLine(std::string_view moves, HistoryWriter& record, std::string& why);

    std::unordered_map<std::string, Opening> byPosition;
    std::vector<std::string> lineFaults;
    int lineCount = 0;
    int fewest = 32;
};

// The tables compiled in from data/openings, in the order of their names.
std::span<const std::string_view> shippedOpeningTables();
