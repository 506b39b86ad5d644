/*
 * Lists the games of a PGN stream from their tags and reads moves later, in slices or when a game
 * is chosen. The constructor scans the stream once and keeps each game's offset and length instead
 * of its text, so the stream stays open for textAt to fetch the bytes again. Both readMoves and
 * read go through readGame, which updates the entry's error and opening.
 */
#include "game/GameList.h"

#include <algorithm>
#include <sstream>

#include "notation/FenWriter.h"

namespace {

// Changes ASCII letters alone, so the bytes of UTF-8 names pass unharmed but accented letters
// match just in their own case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

std::string openingTags(const PgnGameText& game) {
    const std::string eco = game.tag("ECO"), name = game.tag("Opening");
    // With either tag empty the plain sum is the other one, without a stray space.
    return eco.empty() || name.empty() ? eco + name : eco + " " + name;
}

}  // namespace

GameList::GameList(std::unique_ptr<std::istream> in) : file(std::move(in)) {
    PgnGames games(*file);
    PgnGameText game;
    while (games.next(game)) {
        Entry e;
        e.number = game.number;
        e.line = game.line;
        e.offset = game.offset;
        e.length = game.text.size();
        e.white = game.tag("White");
        e.black = game.tag("Black");
        e.result = game.tag("Result");
        e.date = game.tag("Date");
        e.event = game.tag("Event");
        e.opening = openingTags(game);
        e.error = game.error;
        e.errorLine = game.errorLine;
        // A game whose form is bad is not read for its moves: it cannot be.
        e.movesRead = !game.ok();
        entries.push_back(std::move(e));
    }
    cutShort = games.failed();
}

std::vector<int> GameList::matching(std::string_view filter) const {
    std::vector<std::string> words;
    std::istringstream in{std::string(filter)};
    for (std::string w; in >> w;) words.push_back(lowered(w));
    std::vector<int> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Words hold no white space, so the tabs keep a word from matching across two columns.
        const std::string columns = lowered(std::to_string(e.number) + '\t' + e.white + '\t' + e.black + '\t' +
                                            e.result + '\t' + e.date + '\t' + e.event + '\t' + e.opening);
        // Each word may match in a different column, and an empty filter lists every game. The
        // result holds indexes into entries, whereas unreadable gives game numbers.
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return columns.find(w) != std::string::npos; })) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

bool GameList::textAt(const Entry& entry, PgnGameText& text) {
    // An earlier read to the end leaves the stream in a failed state, in which seekg would do
    // nothing.
    file->clear();
    file->seekg(static_cast<std::streamoff>(entry.offset));
    std::string bytes(entry.length, '\0');
    file->read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uint64_t>(file->gcount()) != entry.length) return false;
    // Read again by the games reader, it must be the game listed there, whole.
    std::istringstream in(bytes);
    PgnGames one(in);
    // Guards against a file changed since it was listed: the same bytes must still form one game
    // of the same length, players and event.
    if (!one.next(text) || text.text.size() != entry.length || text.tag("White") != entry.white ||
        text.tag("Black") != entry.black || text.tag("Event") != entry.event) {
        return false;
    }
    text.number = entry.number;
    text.line = entry.line;
    text.offset = entry.offset;
    if (text.errorLine > 0) text.errorLine += entry.line - 1;
    return true;
}

PgnRead GameList::readGame(Entry& entry, PgnGameText& text) {
    PgnRead read;
    if (!textAt(entry, text)) {
        read.error = "the file no longer holds this game where it was: open the file again";
        read.line = entry.line;
    } else {
        read = PgnReader::read(text.text);
        if (!read.ok()) read.line += entry.line - 1;
    }
    // Set on failure too, so that readMoves does not try the game again.
    entry.movesRead = true;
    if (read.ok()) {
        entry.error.clear();
        entry.errorLine = 0;
        name(entry, read.game);
    } else {
        entry.error = read.error;
        entry.errorLine = read.line;
    }
    return read;
}

void GameList::name(Entry& entry, const PgnGame& game) {
    // The moves are followed from the game's own starting position when it has one, otherwise from
    // the usual start.
    opening.follow(game.fen.empty() ? std::string(FenWriter::START) : game.fen, game.moves);
    // An opening found from the moves replaces the one from the tags, which stays when none is
    // found.
    if (const Opening* named = opening.game()) entry.opening = named->eco + " " + named->name;
}

bool GameList::readMoves(std::chrono::steady_clock::time_point deadline) {
    while (nextToRead < entries.size()) {
        // Advances before reading, and the deadline is checked after it, so each call gets past at
        // least one entry even when the time is already up. Call again while the result is true.
        Entry& e = entries[nextToRead++];
        if (!e.movesRead) {
            PgnGameText text;
            readGame(e, text);
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return nextToRead < entries.size();
}

std::vector<int> GameList::unreadable() const {
    std::vector<int> out;
    for (const Entry& e : entries) {
        if (!e.readable()) out.push_back(e.number);
    }
    return out;
}

GameList::Chosen GameList::read(int index) {
    Chosen chosen;
    // An index out of range, negative ones included, makes at throw.
    chosen.read = readGame(entries.at(static_cast<std::size_t>(index)), chosen.text);
    return chosen;
}
