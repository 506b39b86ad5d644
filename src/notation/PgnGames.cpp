/*
 * Cuts a stream of PGN into single games, each with its tags, exact text, position and first
 * error, without judging the moves. next skips what lies between games, marks a start with
 * startGameHere and lets readGame run to a result, the next game's tags or the end of the stream.
 * All reading goes through peek and get over a sliding block; keep marks the oldest byte that must
 * stay in it, which both cutting out the text and giveBack rely on.
 */
#include "notation/PgnGames.h"

namespace {

constexpr std::size_t BLOCK = 1 << 16;
constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// The end of the stream, -1, is not a blank, so loops that skip blanks stop there.
bool isBlank(int c) { return c >= 0 && c <= 32; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isNameChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
}
// The characters that end a move text, as PgnReader reads it: the starts of the other elements.
bool endsWord(int c) {
    return c < 0 || isBlank(c) || std::string_view("{}()[];$").find(static_cast<char>(c)) != std::string_view::npos;
}
bool isResult(std::string_view w) { return w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*"; }

// Whether the word is a move, once its move number, dots, glyphs and check
// marks are read past, as PgnReader reads past them.
bool isMove(std::string_view w) {
    std::size_t digits = 0;
    while (digits < w.size() && isDigit(w[digits])) ++digits;
    // "12.Nf3" loses its number, and a bare "12" becomes empty and is no move. The digit in "0-0"
    // stays, because neither a dot nor the end follows it.
    if (digits > 0 && (digits == w.size() || w[digits] == '.')) w.remove_prefix(digits);
    while (!w.empty() && w.front() == '.') w.remove_prefix(1);
    while (!w.empty() && std::string_view("!?+#").find(w.back()) != std::string_view::npos) w.remove_suffix(1);
    return !w.empty() && w != "e.p.";
}

}  // namespace

std::string PgnGameText::tag(std::string_view name) const {
    for (const auto& [key, value] : tags) {
        if (key == name) return value;
    }
    return {};
}

PgnGames::PgnGames(std::istream& stream) : in(stream) {}

// ---- the bytes -------------------------------------------------------------------------------------

bool PgnGames::fill() {
    if (ended) return false;
    // What the game under way has read stays, so that its text can be cut
    // from the block and a line can be given back.
    const std::size_t drop = keep == NONE ? at : std::min(keep, at);
    // Dropping bytes shifts the indexes but not the stream offsets: with keep 100 and at 65536,
    // 100 bytes go, keep becomes 0, at 65436 and blockOffset grows by 100.
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(drop));
    blockOffset += drop;
    at -= drop;
    if (keep != NONE) keep -= drop;
    const std::size_t had = block.size();
    block.resize(had + BLOCK);
    in.read(block.data() + had, static_cast<std::streamsize>(BLOCK));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    block.resize(had + got);
    // A read that brings nothing ends the stream for good; broken tells a read error from an
    // ordinary end.
    if (got == 0) {
        ended = true;
        broken = in.bad();
    }
    return got > 0;
}

int PgnGames::peek() {
    if (at == block.size() && !fill()) return -1;
    // The cast keeps bytes above 127 positive, so none is mistaken for the -1 that means the end.
    return static_cast<unsigned char>(block[at]);
}

int PgnGames::get() {
    const int c = peek();
    if (c < 0) return c;
    ++at;
    if (c == '\n') ++line;
    // lastEnd follows the last character that is not blank, which keeps trailing empty lines out
    // of a game's text.
    if (!isBlank(c)) lastEnd = offset();
    return c;
}

void PgnGames::giveBack(std::uint64_t from, int fromLine, std::uint64_t end) {
    // Works only while the byte at from is still in the block, so keep must have been set at or
    // before it.
    at = static_cast<std::size_t>(from - blockOffset);
    line = fromLine;
    lastEnd = end;
}

void PgnGames::skipLine() {
    while (peek() >= 0 && peek() != '\n') get();
}

// ---- the games -------------------------------------------------------------------------------------

void PgnGames::fault(PgnGameText& game, int where, std::string why) {
    // The first error of a game wins; later ones are often its consequences.
    if (!game.error.empty()) return;
    game.error = std::move(why);
    game.errorLine = where;
}

void PgnGames::skipBetweenGames() {
    if (offset() == 0 && peek() == 0xEF) {
        // A UTF-8 byte order mark.
        keep = at;
        get();
        if (get() != 0xBB || get() != 0xBF) giveBack(0, 1, 0);
        keep = NONE;
    }
    for (int c = peek(); c >= 0; c = peek()) {
        // skipLine stops before the line feed, which the next turn reads and so sets lineStart
        // again.
        if (c == '%' && lineStart) {
            skipLine();
        } else if (isBlank(c)) {
            lineStart = c == '\n';
            get();
        } else {
            return;
        }
    }
}

bool PgnGames::next(PgnGameText& game) {
    for (;;) {
        game = {};
        skipBetweenGames();
        if (peek() < 0) return false;
        startGameHere(game);
        // A game the stream broke off in is not given: its end is not known.
        if (readGame(game) && !broken) {
            game.number = ++number;
            // Must come before keep is released: until then the block is sure to hold the game
            // from its first byte.
            game.text.assign(block.data() + (game.offset - blockOffset), static_cast<std::size_t>(lastEnd - game.offset));
            keep = NONE;
            return true;
        }
        keep = NONE;  // comments or a result alone: no game
        if (broken) {
            game = {};
            return false;
        }
    }
}

void PgnGames::startGameHere(PgnGameText& game) {
    game.error.clear();
    game.errorLine = 0;
    // Also called a second time by readGame at the first tag, which moves the start past a leading
    // comment and discards errors found in it.
    keep = at;
    game.offset = offset();
    game.line = line;
    lastEnd = game.offset;
}

bool PgnGames::readGame(PgnGameText& game) {
    bool sawTag = false, sawMove = false;
    int depth = 0, variationLine = 0;
    for (int c = peek(); c >= 0; c = peek()) {
        if (c == '\n') {
            get();
            lineStart = true;
            continue;
        }
        const bool escaped = c == '%' && lineStart;
        lineStart = false;
        if (escaped) {  // a line for the program that wrote it
            skipLine();
        } else if (isBlank(c)) {
            get();
        } else if (c == '[') {
            // Moves have begun, or a variation is still open, so the bracket is left unread for
            // the following call of next.
            if (sawMove || depth > 0) {
                // The next game's tags: this game ends before them.
                if (depth > 0) fault(game, variationLine, "the variation opened here is not closed");
                break;
            }
            // What stood before a game's first tag (a comment) is no part of it.
            if (!sawTag) startGameHere(game);
            // A tag the game has already had begins the next game: a game of
            // tags alone has ended.
            const std::uint64_t before = offset(), end = lastEnd;
            const int beforeLine = line;
            const std::size_t tags = game.tags.size();
            readTag(game);
            // readTag adds an entry only for a tag it could read in full. If the name is already
            // there, the entry is removed and the tag given back, so that it opens the next game.
            if (game.tags.size() > tags) {
                const std::string& name = game.tags.back().first;
                for (std::size_t i = 0; i < tags; ++i) {
                    if (game.tags[i].first != name) continue;
                    game.tags.pop_back();
                    giveBack(before, beforeLine, end);
                    return true;
                }
            }
            // Set even after an unreadable tag, so such a game is still handed out, with its
            // error.
            sawTag = true;
        } else if (c == '{') {
            const int opened = line;
            get();
            if (!readComment()) {
                fault(game, opened, "the comment opened here is not closed");
                break;
            }
        } else if (c == ';') {
            skipLine();
        } else if (c == '(') {
            get();
            // Only the outermost bracket's line is remembered, for the message about an unclosed
            // variation.
            if (depth++ == 0) variationLine = line;
        } else if (c == ')') {
            if (depth == 0) fault(game, line, "a \")\" closes no variation");
            else --depth;
            get();
        } else if (c == '$') {
            get();
            while (isDigit(peek())) get();
        } else {
            word.clear();
            word += static_cast<char>(get());  // a lone "]" or "}" is a word of its own
            while (!endsWord(peek())) word += static_cast<char>(get());
            // Words inside a variation neither count as moves nor end the game, even when one is a
            // result.
            if (depth > 0) continue;
            if (isResult(word)) return sawTag || sawMove;
            if (isMove(word)) sawMove = true;
        }
    }
    if (depth > 0) fault(game, variationLine, "the variation opened here is not closed");
    // A game may end without a result; one tag or one move is enough to make it a game.
    return sawTag || sawMove;
}

void PgnGames::readTag(PgnGameText& game) {
    const int where = line;
    get();  // "["
    auto skipSpaces = [this] {
        while (peek() == ' ' || peek() == '\t') get();
    };
    // Skipping the rest of the line lets reading go on with the next tag.
    auto bad = [&](const char* why) {
        fault(game, where, why);
        skipLine();
    };
    skipSpaces();
    std::string name;
    while (isNameChar(peek())) name += static_cast<char>(get());
    skipSpaces();
    if (name.empty() || peek() != '"') return bad("cannot read the tag");
    get();
    std::string value;
    while (peek() >= 0 && peek() != '"' && peek() != '\n') {
        // The backslash is dropped and the character after it taken as it is, so an escaped quote
        // does not close the value.
        if (peek() == '\\') get();
        if (peek() < 0) break;
        value += static_cast<char>(get());
    }
    if (peek() != '"') return bad("the tag's value is not closed");
    get();
    skipSpaces();
    if (peek() != ']') return bad("the tag is not closed with \"]\"");
    get();
    game.tags.emplace_back(std::move(name), std::move(value));
}

bool PgnGames::readComment() {
    for (int c = get(); c >= 0; c = get()) {
        if (c == '}') return true;
        // A complete tag line inside a comment is taken as the next game's start, so a missing "}"
        // costs one game and not the rest of the stream.
        if (c == '\n' && tagLineFollows()) return false;
    }
    return false;
}

bool PgnGames::tagLineFollows() {
    const std::uint64_t from = offset();
    const int fromLine = line;
    const std::uint64_t end = lastEnd;
    bool tag = false;
    while (peek() == ' ' || peek() == '\t') get();
    if (peek() == '[') {
        get();
        while (peek() == ' ' || peek() == '\t') get();
        // A command such as "[%clk 0:04:32]" at a line's start is no tag, since "%" is not a name
        // character and the length stays 0.
        int nameLength = 0;
        for (; isNameChar(peek()); ++nameLength) get();
        while (peek() == ' ' || peek() == '\t') get();
        if (nameLength > 0 && get() == '"') {
            while (peek() >= 0 && peek() != '"' && peek() != '\n') {
                if (get() == '\\' && peek() >= 0 && peek() != '\n') get();
            }
            if (get() == '"') {
                while (peek() == ' ' || peek() == '\t') get();
                if (get() == ']') {
                    while (peek() >= 0 && peek() != '\n' && isBlank(peek())) get();
                    tag = peek() < 0 || peek() == '\n';
                }
            }
        }
    }
    // Whatever was read ahead is returned together with the line count and lastEnd, so the test
    // leaves no trace.
    giveBack(from, fromLine, end);
    return tag;
}
