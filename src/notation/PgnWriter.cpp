/*
 * Writes a board's recorded game as PGN text. RecordWalk hands over the set-up position and each
 * move, and a LineFiller gathers the move text on the way. The tags are put in front only
 * afterwards, since the set-up tags depend on what the walk found. The outcome is settled once and
 * serves both the Result tag and the closing token.
 */
#include "notation/PgnWriter.h"

#include <algorithm>
#include <vector>

#include "board/Board.h"
#include "board/GameEnd.h"
#include "notation/FenWriter.h"
#include "notation/RecordWalk.h"
#include "notation/SanWriter.h"

namespace {

// A line may be exactly this long, joining blank included: after 70 characters a word of 8 still
// fits, one of 9 starts a new line.
constexpr std::size_t MAX_LINE = 79;

std::string tag(const char* name, const std::string& value) {
    std::string escaped;
    for (char c : value) {
        // PgnReader takes these backslashes out again, so a value with a quote in it survives
        // writing and reading.
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return std::string("[") + name + " \"" + escaped + "\"]\n";
}

// Adds the words to lines of at most MAX_LINE characters.
class LineFiller {
public:
    void add(const std::string& word) {
        // A line that starts with "%" is read past by readers: such a word
        // stays on the line before, however long it grows.
        if (!line.empty() && line.size() + 1 + word.size() > MAX_LINE && word[0] != '%') {
            text += line + '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    // Each word of text on its own: a comment may go on on the next line.
    void addWords(const std::string& words) {
        std::size_t at = 0;
        while (at < words.size()) {
            // With no blank left, min turns npos into the end of the text; two blanks in a row
            // give end == at, and no empty word is added.
            const std::size_t end = std::min(words.find(' ', at), words.size());
            if (end > at) add(words.substr(at, end - at));
            at = end + 1;
        }
    }
    std::string finish() { return line.empty() ? text : text + line + '\n'; }

private:
    std::string text, line;
};

}  // namespace

std::string PgnWriter::result(Board& board) {
    switch (GameEnd::judge(board, board.hasLegalMove())) {
        case GameEnd::WHITE_WINS: return "1-0";
        case GameEnd::BLACK_WINS: return "0-1";
        case GameEnd::NONE: return "*";
        default: return "1/2-1/2";
    }
}

std::vector<std::string> PgnWriter::sanMoves(Board& board) {
    std::vector<std::string> moves;
    RecordWalk::walk(
        board, [](Board&) {}, [&](Board& b, int, int32_t move) { moves.push_back(SanWriter::san(b, move)); });
    return moves;
}

std::string PgnWriter::write(Board& board, const PgnTags& tags, const PgnNotes& notes) {
    std::string setup;
    LineFiller movetext;
    movetext.addWords(notes.before);
    bool afterNote = !notes.before.empty();
    RecordWalk::walk(
        board, [&](Board& b) { setup = FenWriter::fen(b); },
        [&](Board& b, int i, int32_t move) {
            const bool white = b.turn == Side::WHITE;
            std::string word;
            // Black's move takes its number again after a note, as after the set-up.
            if (white || i == 0 || afterNote) word = std::to_string(b.fullMoveNumber()) + (white ? ". " : "... ");
            word += SanWriter::san(b, move);
            // Number and move are added as one word, so a line break cannot part them.
            movetext.add(word);
            const std::size_t ply = static_cast<std::size_t>(i);
            // This decides the next number: after "1. e4 {best}" Black's reply is written "1...
            // e5", without the note just "e5".
            afterNote = ply < notes.after.size() && !notes.after[ply].empty();
            if (afterNote) movetext.addWords(notes.after[ply]);
        });
    const std::string outcome = notes.result.empty() ? result(board) : notes.result;
    movetext.add(outcome);

    std::string text = tag("Event", tags.event) + tag("Site", tags.site) + tag("Date", tags.date) +
                       tag("Round", tags.round) + tag("White", tags.white) + tag("Black", tags.black) +
                       tag("Result", outcome);
    if (setup != FenWriter::START) text += tag("SetUp", "1") + tag("FEN", setup);
    for (const auto& [name, value] : tags.more) text += tag(name.c_str(), value);
    return text + '\n' + movetext.finish();
}
