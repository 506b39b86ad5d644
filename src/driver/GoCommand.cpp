/*
 * Turns the text of a "go" command into a search request, a list of moves to search and a list of
 * words whose number was missing or unreadable. The line is split into tokens, which are then
 * walked once from left to right, a word taking the token after it as its value. Whether a clock
 * applies is decided only after the walk, from which kinds of words turned up.
 */
#include "driver/GoCommand.h"

#include <algorithm>
#include <array>
#include <optional>

#include "board/Text.h"

namespace {
// Also marks where a searchmoves list ends, so a word missing here would be taken for a move.
constexpr std::array<std::string_view, 12> GO_WORDS = {"wtime", "btime", "winc",     "binc",     "movestogo",   "depth",
                                                       "nodes", "mate",  "movetime", "infinite", "searchmoves", "ponder"};

bool isGoWord(std::string_view w) { return std::find(GO_WORDS.begin(), GO_WORDS.end(), w) != GO_WORDS.end(); }

// The tokens are views into line and hold no text of their own, so line must outlive them.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> tokens;
    for (std::string_view rest = line; !(rest = Text::trim(rest)).empty();) {
        size_t end = 0;
        while (end < rest.size() && static_cast<unsigned char>(rest[end]) > 32) ++end;
        tokens.push_back(rest.substr(0, end));
        rest = rest.substr(end);
    }
    return tokens;
}

// Limits instead of wrapping: 3000000000 becomes 2147483647.
int clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

GoCommand::Parsed GoCommand::parse(std::string_view line) {
    Parsed parsed;
    SearchRequest& request = parsed.request;
    const std::vector<std::string_view> tokens = words(line);
    bool limitWord = false, clockWord = false;
    SearchRequest::Clock clock;
    // Tokens from 1: the first is "go".
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string_view word = tokens[i];
        if (word == "infinite") {
            request.infinite = limitWord = true;
            continue;
        }
        if (word == "searchmoves") {
            while (i + 1 < tokens.size() && !isGoWord(tokens[i + 1])) parsed.searchMoves.emplace_back(tokens[++i]);
            continue;
        }
        // An unknown word is skipped alone; the token after it is examined in its own right.
        if (!isGoWord(word) || word == "ponder") continue;
        limitWord = true;
        std::optional<int64_t> value;
        if (i + 1 < tokens.size()) value = Text::tryParseSaturated(tokens[i + 1]);
        // The next token is not consumed, so in "go depth infinite" depth is reported as bad and
        // infinite still takes effect.
        if (!value) {
            parsed.badWords.emplace_back(word);
            continue;
        }
        ++i;
        if (word == "wtime") clock.whiteTime = *value;
        else if (word == "btime") clock.blackTime = *value;
        else if (word == "winc") clock.whiteIncrement = *value;
        else if (word == "binc") clock.blackIncrement = *value;
        else if (word == "movestogo") clock.movesToGo = *value;
        else if (word == "depth") request.depth = clampInt(*value);
        else if (word == "nodes") request.nodes = std::max<int64_t>(*value, 0);
        else if (word == "mate") request.mate = std::max(clampInt(*value), 0);
        else if (word == "movetime") request.moveTime = *value;
        clockWord = clockWord || word == "wtime" || word == "btime" || word == "winc" || word == "binc" ||
                    word == "movestogo";
    }
    // A bare "go", or one with only searchmoves, gets the clock with its default values. "go depth
    // 6" gets none, so no clock limits it.
    if (clockWord || !limitWord) request.clock = clock;
    // A failure searches the shortest: its first iteration, with no time.
    if (!parsed.badWords.empty()) request.moveTime = 0;
    return parsed;
}
