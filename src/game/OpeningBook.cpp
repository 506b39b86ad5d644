/*
 * Builds a map from position to opening by playing each table line on one shared board, then
 * answers lookups by the same key. The constructor feeds the tables to readTable(), which splits a
 * line into its fields, has playLine() make the moves, and files the position reached. A bad line
 * becomes a fault and the reading goes on.
 */
#include "game/OpeningBook.h"

#include <bit>

#include "board/Board.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"

namespace {

// The parts of text between the separators.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // Neighbouring separators give an empty part and an empty text gives one, so a missing field
    // still shows up as an empty field.
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        out.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return out;
        at = end + 1;
    }
}

}  // namespace

OpeningBook::OpeningBook(std::span<const std::string_view> tables) {
    // One board for every line, its moves taken back after each: a board is
    // too large to make one a line.
    Board board;
    HistoryWriter record(board);
    board.setStartPosition();
    for (std::size_t i = 0; i < tables.size(); ++i) readTable(tables[i], static_cast<int>(i) + 1, board, record);
}

const OpeningBook& OpeningBook::shipped() {
    // A local static is built once, on the first call, even if several threads arrive together.
    static const OpeningBook book(shippedOpeningTables());
    return book;
}

bool OpeningBook::playLine(std::string_view moves, HistoryWriter& record, std::string& why) {
    int played = 0;
    for (std::string_view word : split(moves, ' ')) {
        if (word.empty() || word.back() == '.') continue;  // a move number
        // Only the mate sign is cut off here; anything else after a move goes to processMove() as
        // it stands.
        if (word.back() == '#') word.remove_suffix(1);
        if (!record.processMove(word)) {
            why = "\"" + std::string(word) + "\" is not a legal move";
            return false;
        }
        ++played;
    }
    if (played == 0) why = "no moves";
    return played > 0;
}

void OpeningBook::readTable(std::string_view table, int number, Board& board, HistoryWriter& record) {
    int lineNumber = 0;
    for (std::size_t at = 0; at < table.size();) {
        std::size_t end = table.find('\n', at);
        if (end == std::string_view::npos) end = table.size();
        std::string_view line = table.substr(at, end - at);
        at = end + 1;
        // Counted before the header and blank lines are skipped, so a fault names the line as it
        // is in the table.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber == 1 || line.empty()) continue;  // the header names the columns
        const auto fault = [&](const std::string& why) {
            lineFaults.push_back("table " + std::to_string(number) + " line " + std::to_string(lineNumber) + ": " + why);
        };
        const std::vector<std::string_view> f = split(line, '\t');
        if (f.size() != 3 || f[0].empty() || f[1].empty() || f[2].empty()) {
            fault("not an ECO code, a name and moves");
            continue;
        }
        // Undone before a line and not after it, because a line that fails midway leaves its first
        // moves on the board.
        board.undoAll();
        std::string why;
        if (!playLine(f[2], record, why)) {
            fault(why);
            continue;
        }
        ++lineCount;
        fewest = std::min(fewest, std::popcount(board.bitboard));
        // try_emplace leaves an existing entry alone, so the first line keeps the position, though
        // the later one was counted in lineCount.
        byPosition.try_emplace(key(board), Opening{std::string(f[0]), std::string(f[1])});
    }
}

std::string OpeningBook::key(Board& board) {
    std::string fen = FenWriter::fen(board);
    // The first four fields: the counters after them do not make a position.
    std::size_t at = 0;
    // Each search starts past the previous space, so four rounds stop at the fourth one: "... w
    // KQkq - 0 1" is cut before " 0 1". A text without a fourth space stays whole.
    for (int field = 0; field < 4 && at != std::string::npos; ++field) at = fen.find(' ', at + 1);
    if (at != std::string::npos) fen.resize(at);
    return fen;
}

const Opening* OpeningBook::find(const std::string& positionKey) const {
    const auto found = byPosition.find(positionKey);
    return found == byPosition.end() ? nullptr : &found->second;
}

const Opening* OpeningBook::find(Board& board) const { return find(key(board)); }
