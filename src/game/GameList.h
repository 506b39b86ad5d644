// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The games of a file of several (a tournament, a download of one's games),
// listed for a person to choose one: number, White, Black, result, date,
// event and opening of each, and a filter over them.
//
// The list is made from the games' tags alone (PgnGames reads them without
// playing a move), so that a file of any size opens at once. The moves are
// read afterwards, a few games at a time (readMoves), which names each game's
// opening as the window names a game, and finds the games that cannot be read;
// the game chosen is read in full when it is chosen (read). The list keeps
// the file's stream to read the games from, by their place in it.

#include <chrono>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameOpening.h"
#include "notation/PgnGames.h"
#include "notation/PgnReader.h"

class GameList {
public:
    struct Entry {
        int number = 0;  // 1 for the file's first game
        int line = 0;    // the line it starts on
        std::uint64_t offset = 0, length = 0;  // its text's place in the file
        std::string white, black, result, date, event;
        // The opening as the window names the game's moves once they are
        // read; until then the file's own ECO and Opening tags, if any.
        std::string opening;
        bool movesRead = false;
        // Why the game cannot be read, with the file's line; empty while no
        // fault is known.
        std::string error;
        int errorLine = 0;
        bool readable() const { return error.empty(); }
    };

    // Lists the games of file, which the list keeps. A game whose form is
    // bad is listed with its fault.
    explicit GameList(std::unique_ptr<std::istream> file);

    const std::vector<Entry>& games() const { return entries; }
    std::size_t size() const { return entries.size(); }
    // Whether the file could not be read to its end: the games listed are the
    // ones before the failure.
    bool failedToEnd() const { return cutShort; }

    // The indices of the games whose columns (number included) hold every
    // word of filter, in any case; every game for a filter of no words.
    std::vector<int> matching(std::string_view filter) const;

    // Reads the moves of the games not read yet, in file order, until the
    // deadline has passed or every game is read; false once none is left.
    bool readMoves(std::chrono::steady_clock::time_point deadline);
    int movesReadCount() const { return nextToRead; }
    // The numbers of the games that cannot be read, as far as known.
    std::vector<int> unreadable() const;

    // The game at index, read in full, and its text as it stands in the file
    // (its place, for writing it back). A game that cannot be read (or that
    // the file no longer holds where it was listed) fails with the reason
    // and the file's line, which the entry keeps too.
    struct Chosen {
        PgnRead read;
        PgnGameText text;
    };
    Chosen read(int index);

private:
    // The text at the entry's place, as PgnGames reads it there.
    bool textAt(const Entry& entry, PgnGameText& text);
    PgnRead readGame(Entry& entry, PgnGameText& text);
    void name(Entry& entry, const PgnGame& game);

    std::unique_ptr<std::istream> file;
    std::vector<Entry> entries;
    std::size_t nextToRead = 0;
    bool cutShort = false;
    GameOpening opening;
};
