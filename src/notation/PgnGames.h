// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The games reader: the games of a PGN stream one at a time, as a file of
// many games (a tournament, a download of one's own games, a database of any
// size) is read without holding it whole and without playing a move. Each
// game comes with its tags, its text exactly as it stands in the stream, and
// where it stands there (byte offset and line), so that a caller lists games
// by their tags, reads the one it wants with PgnReader::read(game.text), and
// can write a changed game back in its place, every other byte of the file as
// it was.
//
//     std::ifstream in(path, std::ios::binary);
//     PgnGames games(in);
//     PgnGameText game;
//     while (games.next(game)) {
//         if (!game.ok()) { report(game.number, game.errorLine, game.error); continue; }
//         const PgnRead read = PgnReader::read(game.text);  // its moves, when wanted
//     }
//     if (games.failed()) ...;  // the stream broke off: the games so far are all there are
//
// Where a game begins and ends: a game begins at its first tag, or, for a
// game without tags, at its first character that is not a blank (lines
// starting with "%", escapes for the program that wrote them, and a UTF-8
// byte order mark are read past). Its tags come first, then its moves. As
// PgnReader reads a text, it ends after its result ("1-0", "0-1", "1/2-1/2"
// or "*" outside a variation), or at a "[" outside a comment once a move has
// been seen (the next game's tags); it ends too at a tag it already has (a
// game of tags alone), or at the end of the stream. Its text ends at its
// last character that is not a blank. Text between games that holds no tag
// and no move (a comment after a result or before a game's tags, a stray
// result) belongs to no game: it is skipped, and kept in the stream's bytes
// like the blank lines between games.
//
// A game with a fault in its form is still given, with the first fault in
// error, and the next game begins where its tags are found: a bad game never
// hides the games after it. The faults found are a tag that cannot be read, a
// comment or a variation not closed, and a ")" that closes none. A comment
// not closed ends at the first line that holds a tag and nothing else, so
// that it does not swallow the games after it. The moves are not checked
// here: PgnReader::read does that, on the one game.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PgnGameText {
    int number = 0;           // 1 for the stream's first game
    int line = 0;             // the line the game's text starts on, 1-based
    std::uint64_t offset = 0; // the byte the game's text starts at, from the stream's start
    std::string text;         // the game as it stands in the stream, first to last character that is not a blank
    std::vector<std::pair<std::string, std::string>> tags;  // in the order they stand, escapes read
    std::string error;        // the first fault in the game's form; empty when none was found
    int errorLine = 0;        // the stream's line of that fault, 0 when none

    bool ok() const { return error.empty(); }
    // The value of tag name, or an empty text.
    std::string tag(std::string_view name) const;
};

class PgnGames {
public:
    // Reads from in, which must outlive this reader, from where it stands:
    // offsets and lines count from there.
    explicit PgnGames(std::istream& in);

    // The next game of the stream into game (which is replaced whole); false,
    // with game cleared, when the stream holds no further game.
    bool next(PgnGameText& game);
    // Whether reading the stream failed (not merely ended): the games given
    // so far are the ones read whole before the failure, and no more come.
    bool failed() const { return broken; }

private:
    // ---- the bytes, read in blocks ----
    // The block keeps the bytes of the game under way from keep on, so that
    // its text is cut from the block and a line looked ahead at is read again.
    bool fill();
    int peek();
    int get();
    std::uint64_t offset() const { return blockOffset + at; }
    // Reads again from offset from, on line fromLine, the game's text ending at end.
    void giveBack(std::uint64_t from, int fromLine, std::uint64_t end);
    void skipLine();

    // ---- one game ----
    void skipBetweenGames();
    // The game's text starts at the next byte.
    void startGameHere(PgnGameText& game);
    // Reads a candidate game up to its end; false when it held no tag and no move.
    bool readGame(PgnGameText& game);
    void readTag(PgnGameText& game);
    // Reads a brace comment, its "{" read; false when the stream or a line of
    // tags ended it before its "}".
    bool readComment();
    // Whether the line from here holds one tag and nothing else; reads nothing.
    bool tagLineFollows();
    static void fault(PgnGameText& game, int where, std::string why);

    std::istream& in;
    std::vector<char> block;
    std::size_t at = 0;               // the next byte's place in block
    std::size_t keep = static_cast<std::size_t>(-1);  // the first byte to keep; none between games
    std::uint64_t blockOffset = 0;    // the stream offset of block[0]
    std::uint64_t lastEnd = 0;        // the offset after the last character read that is not a blank
    int line = 1;                     // the line of the next byte
    bool lineStart = true;
    bool ended = false, broken = false;
    int number = 0;
    std::string word;
};
