/*
 * Scans the text of one game once, character by character, into tags, notes and move words. The
 * loop in readGame picks a handler by each element's first character, and all handlers share the
 * position and line number. Main-line moves are played through HistoryWriter on the Reader's own
 * board, whose record then supplies the move words. The set-up position goes onto that board once,
 * before the first move. A fault unwinds by a private exception to run, which returns its line and
 * reason with an empty game.
 */
#include "notation/PgnReader.h"

#include <cctype>
#include <memory>
#include <stdexcept>

#include "board/Board.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"

namespace {

bool isSpace(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Characters that end a move text: the starts of the other elements.
bool endsWord(char c) { return isSpace(c) || std::string_view("{}()[];$").find(c) != std::string_view::npos; }
bool isResult(std::string_view w) { return w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*"; }

// Good for one run, as nothing is reset; the text must outlive it, since only a view is held.
class Reader {
public:
    explicit Reader(std::string_view text) : text(text) {
        if (this->text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a UTF-8 byte order mark
        board->setStartPosition();
    }

    PgnRead run() {
        try {
            readGame();
            if (!sawGame) fail(1, "no game in the file: no tags and no moves");
            // Only the end of the text can leave a variation open: inside one, a result is kept as
            // text and a "[" fails.
            if (depth > 0) fail(variationLine, "the variation opened here is not closed");
            // Needed for a game without moves, so that its FEN is still checked; after a move has
            // been read it does nothing.
            setUp();
            for (int i = 0; i < board->recordedPlies(); ++i) result.game.moves.push_back(board->recordedMove(i));
        } catch (const Failure&) {
            result.game = {};
        }
        return result;
    }

private:
    struct Failure {};
    [[noreturn]] void fail(int at, std::string why) {
        result.line = at;
        result.error = std::move(why);
        throw Failure{};
    }

    bool atEnd() const { return pos >= text.size(); }
    char peek() const { return text[pos]; }
    void advance() {
        if (text[pos] == '\n') ++line;
        ++pos;
    }
    void skipLine() {
        while (!atEnd() && peek() != '\n') advance();
    }

    void readGame() {
        bool lineStart = true;
        while (!atEnd()) {
            const char c = peek();
            if (c == '\n') {
                advance();
                lineStart = true;
                continue;
            }
            if (c == '%' && lineStart) {  // an escaped line, for the program that wrote it
                skipLine();
                continue;
            }
            lineStart = false;
            if (isSpace(c)) {
                advance();
            } else if (c == ';') {
                // Kept in braces, which cannot hold the "}" it may have.
                const std::size_t start = pos + 1;
                skipLine();
                std::string text;
                for (char t : slice(start, pos)) {
                    if (t != '}') text += t;
                }
                comment(text);
            } else if (c == '$') {  // a numeric annotation glyph
                const std::size_t start = pos;
                advance();
                while (!atEnd() && isDigit(peek())) advance();
                if (pos - start > 1) note(slice(start, pos));
            } else if (c == '{') {
                braceComment();
            } else if (c == '(') {
                // Only the outermost "(" sets the line, so a missing ")" is reported where the
                // whole variation began.
                if (depth++ == 0) variationLine = line;
                note("(");
                advance();
            } else if (c == ')') {
                if (depth == 0) fail(line, "a \")\" closes no variation");
                --depth;
                note(")");
                advance();
            } else if (depth > 0) {
                // A variation is kept as its text; its moves are not played.
                if (c == '[') fail(line, "a tag inside a variation");
                note(word());
            } else if (c == '[') {
                if (inMoves) return;  // the next game's tags
                tagPair();
            } else if (!move(word())) {
                return;  // the result token ends the game
            }
        }
    }

    std::string_view slice(std::size_t from, std::size_t to) const { return text.substr(from, to - from); }

    void braceComment() {
        const int opened = line;
        const std::size_t start = pos + 1;
        while (!atEnd() && peek() != '}') advance();
        if (atEnd()) fail(opened, "the comment opened here is not closed");
        comment(slice(start, pos));
        advance();
    }

    // A comment's words, one blank between them, in braces.
    void comment(std::string_view words) {
        std::string kept = "{";
        bool blank = false;
        for (char c : words) {
            if (isSpace(c)) {
                // A blank is only remembered here and written before the next word, so leading and
                // trailing ones vanish: "{ good   move }" becomes "{good move}".
                blank = kept.size() > 1;
                continue;
            }
            if (blank) kept += ' ';
            blank = false;
            kept += c;
        }
        note(kept + "}");
    }

    // Adds an element to the notes of the last move played, or before the first.
    void note(std::string_view element) {
        // move() adds an empty entry to after for each move played, so the last entry belongs to
        // the latest move.
        std::string& to = result.game.notes.after.empty() ? result.game.notes.before : result.game.notes.after.back();
        // Parentheses hug their contents: after "$1", the elements "(", "2.", "Nf3" and ")" give
        // "$1 (2. Nf3)".
        if (!to.empty() && to.back() != '(' && element != ")") to += ' ';
        to += element;
    }

    std::string_view word() {
        const std::size_t start = pos;
        while (!atEnd() && !endsWord(peek())) advance();
        // Without this step pos would stand still and readGame would loop for ever.
        if (pos == start) advance();  // a lone "]" or "}": it is the move text below
        return text.substr(start, pos - start);
    }

    void tagPair() {
        const int at = line;
        advance();
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) advance();
        std::string name;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
            name += peek();
            advance();
        }
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) advance();
        if (name.empty() || atEnd() || peek() != '"') fail(at, "cannot read the tag");
        advance();
        std::string value;
        while (!atEnd() && peek() != '"' && peek() != '\n') {
            // The character after a backslash is taken as it is, so a quote there does not end the
            // value: a\"b is read as a"b.
            if (peek() == '\\') advance();
            if (atEnd()) break;
            value += peek();
            advance();
        }
        if (atEnd() || peek() != '"') fail(at, "the tag's value is not closed");
        advance();
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) advance();
        if (atEnd() || peek() != ']') fail(at, "the tag is not closed with \"]\"");
        advance();
        if (name == "FEN") fenLine = at;
        result.game.tags.emplace_back(std::move(name), std::move(value));
        sawGame = true;
    }

    // The set-up position, once, before the first move.
    void setUp() {
        if (setUpDone) return;
        setUpDone = true;
        const std::string fen = result.game.tag("FEN");
        if (fen.empty() || result.game.tag("SetUp") == "0") return;
        try {
            board->acceptFen(fen);
        } catch (const std::exception& e) {
            fail(fenLine, e.what());
        }
        result.game.fen = fen;
    }

    // Plays one element of the move text; false at the result token.
    bool move(std::string_view w) {
        const int at = line;
        sawGame = true;
        if (isResult(w)) {
            // "*" leaves the notes' result empty, so PgnWriter judges the result from the
            // position.
            if (w != "*") result.game.notes.result = std::string(w);
            return false;
        }
        // A move number, "12." or "12...", with or without its move after it.
        std::size_t digits = 0;
        while (digits < w.size() && isDigit(w[digits])) ++digits;
        // Digits are a move number only at the word's end or before a dot: "12.Nf3" leaves "Nf3",
        // "12" leaves nothing, and "0-0" stays whole for the castling test below.
        if (digits > 0 && (digits == w.size() || w[digits] == '.')) {
            w.remove_prefix(digits);
            while (!w.empty() && w.front() == '.') w.remove_prefix(1);
        }
        while (!w.empty() && w.front() == '.') w.remove_prefix(1);  // "..." standing alone
        // Annotation glyphs and check marks after the move, or standing alone.
        std::string glyph;
        while (!w.empty() && std::string_view("!?+#").find(w.back()) != std::string_view::npos) {
            // The word is eaten from its end, so each mark goes in front: "Nf3!?" gives "?", then
            // "!?". Check and mate marks are dropped.
            if (w.back() == '!' || w.back() == '?') glyph.insert(glyph.begin(), w.back());
            w.remove_suffix(1);
        }
        if (w.empty() || w == "e.p.") {  // some writers mark an en passant capture so
            // A glyph standing alone goes to the last move played; before the first move it is
            // dropped, as there is no move for it to mark.
            if (!glyph.empty() && !result.game.notes.after.empty()) noteGlyph(glyph);
            return true;
        }

        std::string san(w);
        if (san == "0-0") san = "O-O";
        if (san == "0-0-0") san = "O-O-O";
        setUp();
        inMoves = true;
        if (!record.processMove(san)) {
            // A refused move is not played, so the board's side to move and move number still name
            // the move that failed.
            fail(at, "\"" + std::string(w) + "\" is not a legal move for " +
                         (board->turn == Side::WHITE ? "White" : "Black") + " at move " +
                         std::to_string(board->fullMoveNumber()));
        }
        // The entry must exist before noteGlyph runs, or the glyph would land on the move before,
        // or in the notes before the first move.
        result.game.notes.after.emplace_back();
        if (!glyph.empty()) noteGlyph(glyph);
        return true;
    }

    // A move's "!", "?", "!!", "??", "!?" or "?!" as the numeric glyph that
    // means the same; other runs of them are dropped.
    void noteGlyph(const std::string& glyph) {
        static constexpr std::string_view GLYPHS[] = {"!", "?", "!!", "??", "!?", "?!"};
        // The place in GLYPHS fixes the number, so its order must not change: "!?" is at index 4
        // and becomes "$5".
        for (std::size_t i = 0; i < std::size(GLYPHS); ++i) {
            if (glyph == GLYPHS[i]) note("$" + std::to_string(i + 1));
        }
    }

    std::string_view text;
    std::size_t pos = 0;
    int line = 1;
    int depth = 0, variationLine = 0, fenLine = 0;
    bool inMoves = false, sawGame = false, setUpDone = false;
    // Must be declared before record, which is built from *board: members are initialized in the
    // order of their declaration.
    std::unique_ptr<Board> board = std::make_unique<Board>();
    HistoryWriter record{*board};
    PgnRead result;
};

}  // namespace

std::string PgnGame::tag(std::string_view name) const {
    for (const auto& [key, value] : tags) {
        // Of several tags with the same name the first wins.
        if (key == name) return value;
    }
    return {};
}

// The moves were found legal on the Reader's board from this same start and are not tested again
// here, so fen and moves must stay a matching pair.
void PgnGame::playOn(Board& board) const {
    board.newGame();
    if (!fen.empty()) board.acceptFen(fen);
    for (const int32_t m : moves) board.makeMove(m, true, true);
}

PgnRead PgnReader::read(std::string_view text) { return Reader(text).run(); }
