// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of a "go" line, in any order, as a search request.
//
//   wtime btime winc binc movestogo   the clock (ms; movestogo in moves)
//   depth nodes mate movetime         the other limits
//   infinite                          no time limit; "bestmove" waits for "stop"
//   searchmoves <move>...             the root moves to search
//   ponder                            taken as a plain "go"
//
// The limits combine: the search ends at the first one reached. "go" without
// a limit word plays on the default clock (1000 ms, 40 moves to go). Numbers
// beyond 64 bits are held at the limit; a word whose number is missing or bad
// is a failure, and the search is the shortest one, its first iteration.

#include <string>
#include <string_view>
#include <vector>

#include "search/SearchRequest.h"

namespace GoCommand {

struct Parsed {
    // The request's limits; the rest (strength, lines, analysis) is the options'.
    SearchRequest request;
    // The texts after "searchmoves", for the caller to read as moves.
    std::vector<std::string> searchMoves;
    // The words whose number did not parse.
    std::vector<std::string> badWords;
};

Parsed parse(std::string_view line);

}  // namespace GoCommand
