// Text for other chess programs: FEN of a position, standard algebraic
// notation, and games in PGN written and read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnClock.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"
#include "notation/SanWriter.h"

namespace {

// The normal starting position. One FEN row uses it both as input and as expected output, so it
// has to be spelled exactly as the writer spells it, counters included.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

int sq(std::string_view name) { return HistoryWriter::getNumericPosition(name); }

// Turns UCI text into a move word for the position on b, so call it before the move is played: the
// moving and captured pieces are looked up there. Four characters go to the overload that takes
// the board. Five name a promotion, so "e7e8n" gives from e7, to e8 and PROMOTE_KNIGHT; a fifth
// letter other than q, r or b also means a knight. Nothing here checks legality, which is left to
// the caller.
int32_t wordFor(const Board& b, std::string_view uci) {
    const int from = sq(uci.substr(0, 2)), to = sq(uci.substr(2, 2));
    // Both makeMove overloads take the destination before the origin. Swapped arguments would
    // still compile, since both are ints, and would describe the reverse move.
    if (uci.size() == 4) return MoveFunctions::makeMove(b, to, from);
    const int type = uci[4] == 'q' ? MoveType::PROMOTE_QUEEN
                     : uci[4] == 'r' ? MoveType::PROMOTE_ROOK
                     : uci[4] == 'b' ? MoveType::PROMOTE_BISHOP
                                     : MoveType::PROMOTE_KNIGHT;
    return MoveFunctions::makeMove(to, from, b.piece_in_square[from], b.piece_in_square[to], type, 0);
}

// Reads the moves back from the board's own record, oldest first, so a test can compare what was
// really played with a plain list of UCI strings.
std::vector<std::string> recordedUci(const Board& b) {
    std::vector<std::string> out;
    for (int i = 0; i < b.recordedPlies(); ++i) out.push_back(HistoryWriter::getUCIMove(b.recordedMove(i)));
    return out;
}

// ---- FEN ------------------------------------------------------------------------------

TEST(FenWriter, WritesWhatTheSetUpReads) {
    // The two columns differ just where the en passant field is dropped. In the last row b5xc6
    // would take both b5 and c5 off the fifth rank, leaving nothing between the rook on h5 and the
    // king on a5, so the capture is illegal and "-" is written.
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {START, START},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 5 40", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 5 40"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 12 57", "4k3/8/8/8/8/8/8/4K3 b - - 12 57"},
        // An en passant square is written where the capture can be made ...
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
        // ... not where no pawn stands beside it, nor where the capture bares the king.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "8/8/8/KPp4r/8/8/8/7k w - - 0 1"},
    };
    // One board serves all the rows, so a castling right, en passant square or counter left over
    // from the row before would show up as a wrong FEN.
    Board b;
    for (const auto& c : cases) {
        b.acceptFen(c.given);
        EXPECT_EQ(FenWriter::fen(b), c.written) << c.given;
    }
}

TEST(FenWriter, MoveNumbersCountFromTheSetUpPosition) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    // The half-move clock is 1 because e7e5, a pawn move, reset it and g1f3 then added one. The
    // move number is 2 because Black has moved once.
    EXPECT_EQ(FenWriter::fen(b), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");

    // Black first: the number goes up after Black's move.
    b.acceptFen("4k3/8/8/8/8/8/8/4K3 b - - 0 12");
    EXPECT_EQ(b.fullMoveNumber(), 12);
    ASSERT_TRUE(writer.acceptMoves("e8d8"));
    EXPECT_EQ(b.fullMoveNumber(), 13);
    // setupTurn belongs to the position the game began from, so it stays Black although it is now
    // White's turn.
    EXPECT_EQ(b.setupTurn(), Side::BLACK);
    ASSERT_TRUE(writer.acceptMoves("e1d1"));
    // Two king moves raise the half-move clock from 0 to 2. The number stays at 13, since White's
    // move does not raise it.
    EXPECT_EQ(FenWriter::fen(b), "3k4/8/8/8/8/8/8/3K4 b - - 2 13");
}

// ---- standard algebraic notation -------------------------------------------------------------

TEST(SanWriter, WritesTheMoveAsOtherProgramsDo) {
    // The rows cover how a piece is told from its twins: by file (Nbd2), by rank when the file is
    // shared (R1a3), and by both when neither is enough. The queen on h4 shares its rank with e4
    // and its file with h1, and all three reach e1, hence Qh4e1. The queen on e4 is alone on its
    // file, so Qee1 will do.
    const struct {
        const char* fen;
        const char* uci;
        const char* san;
    } cases[] = {
        {START, "g1f3", "Nf3"},
        {START, "e2e4", "e4"},
        {"rnbqkbnr/pppppppp/8/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 1", "b1d2", "Nbd2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},
        {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1"},
        // A pinned knight cannot go to e2, so the other needs no help.
        {"4k3/8/8/b7/8/2N5/8/4K1N1 w - - 0 1", "g1e2", "Ne2"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6"},
        {"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q"},
        {"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N+"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "f1b5", "Bb5+"},
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "d8h4", "Qh4#"},
        {"7k/5Q2/8/8/8/8/8/K7 w - - 0 1", "f7g6", "Qg6"},  // stalemate is no mate
    };
    Board b;
    for (const auto& c : cases) {
        b.acceptFen(c.fen);
        // Whether a move gets "+" or "#" depends on the position after it. The squares and the
        // hash are kept here to show that asking for the notation leaves the caller's board
        // unchanged.
        const std::array<int, 64> before = b.piece_in_square;
        const int32_t key = b.hashValue;
        const int32_t move = wordFor(b, c.uci);
        // A mistyped row ends the test here, before san is given a move that is not legal in the
        // position.
        ASSERT_TRUE(b.isLegal(move)) << c.fen << ' ' << c.uci;
        EXPECT_EQ(SanWriter::san(b, move), c.san) << c.fen << ' ' << c.uci;
        EXPECT_EQ(b.piece_in_square, before);
        EXPECT_EQ(b.hashValue, key);
    }
}

// ---- PGN written -----------------------------------------------------------------------------

PgnTags someTags() {
    // The event, the round and the result are left alone. The expected texts below show what is
    // then written: "Casual game", "-" and a result taken from the game.
    PgnTags t;
    t.site = "here";
    t.date = "2026.12.21";
    t.white = "Player";
    t.black = "Tavrin (4 ply)";
    return t;
}

TEST(PgnWriter, WritesTagsNumberedMovesAndTheResult) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    ASSERT_TRUE(writer.acceptMoves("f2f3 e7e5 g2g4 d8h4"));
    // The notation of a move depends on the position before it, so the writer needs the earlier
    // positions of the game. The history, the recorded moves, the hash and the side to move are
    // compared afterwards to show that the board still stands at the end of the game.
    const std::vector<std::string> record = writer.getHistory();
    const int32_t key = b.hashValue;
    // No result is passed in. "0-1" follows from the final position, where White is to move and
    // mated.
    EXPECT_EQ(PgnWriter::write(b, someTags()),
              "[Event \"Casual game\"]\n[Site \"here\"]\n[Date \"2026.12.21\"]\n[Round \"-\"]\n"
              "[White \"Player\"]\n[Black \"Tavrin (4 ply)\"]\n[Result \"0-1\"]\n"
              "\n1. f3 e5 2. g4 Qh4# 0-1\n");
    // The board and its record are as they were.
    EXPECT_EQ(writer.getHistory(), record);
    EXPECT_EQ(recordedUci(b), (std::vector<std::string>{"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(b.hashValue, key);
    EXPECT_EQ(b.turn, Side::WHITE);
}

TEST(PgnWriter, SetUpGamesCarryTheirPositionAndNumbers) {
    Board b;
    HistoryWriter writer(b);
    // Black moves first at number 30, so the move text has to open with "30..." and White's first
    // move is 31. The FEN tag must hold this position with its counters, not the one reached after
    // the four moves.
    b.acceptFen("7k/P7/8/8/8/8/8/4K2R b K - 3 30");
    ASSERT_TRUE(writer.acceptMoves("h8g8 a7a8q g8g7 e1g1"));
    const std::string pgn = PgnWriter::write(b, someTags());
    EXPECT_NE(pgn.find("[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"7k/P7/8/8/8/8/8/4K2R b K - 3 30\"]\n\n"
                       "30... Kg8 31. a8=Q+ Kg7 32. O-O *\n"),
              std::string::npos)
        << pgn;
}

TEST(PgnWriter, NotesFurtherTagsAndAGivenResult) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    PgnTags tags = someTags();
    // Further tags come after Result in the order given, and a quote inside a value is written
    // with a backslash before it.
    tags.more = {{"TimeControl", "300+3"}, {"Annotator", "A \"quoted\" name"}};
    PgnNotes notes;
    notes.before = "{Opening}";
    // Entry i belongs to the i-th half-move, counted from 0, and the list may be shorter than the
    // game. Text after White's move makes the writer repeat the number, "1... e5"; the empty entry
    // after e5 adds nothing.
    notes.after = {"$1 {best by test} (1. d4 d5)", ""};  // none for the third move
    // A given result goes before the one the position would yield, which after these three moves
    // would be "*". It appears in both the Result tag and the last word of the text.
    notes.result = "1-0";
    EXPECT_EQ(PgnWriter::write(b, tags, notes),
              "[Event \"Casual game\"]\n[Site \"here\"]\n[Date \"2026.12.21\"]\n[Round \"-\"]\n"
              "[White \"Player\"]\n[Black \"Tavrin (4 ply)\"]\n[Result \"1-0\"]\n"
              "[TimeControl \"300+3\"]\n[Annotator \"A \\\"quoted\\\" name\"]\n"
              "\n{Opening} 1. e4 $1 {best by test} (1. d4 d5) 1... e5 2. Nf3 1-0\n");

    // A long comment is broken at its blanks, and the lines stay short.
    notes = {};
    notes.after = {"{" + std::string(30, 'x')};
    // Forty times five characters, after the brace and thirty letters, make 231 characters before
    // the comment even closes, so it cannot fit on one line.
    for (int i = 0; i < 40; ++i) notes.after[0] += " word";
    notes.after[0] += "} {and more words}";
    const std::string pgn = PgnWriter::write(b, someTags(), notes);
    // Walks line by line: at is the start of a line and next its newline. The loop ends because
    // the text ends in a newline, which makes next + 1 equal to the size.
    for (std::size_t at = 0, next; at < pgn.size(); at = next + 1) {
        next = pgn.find('\n', at);
        EXPECT_LT(next - at, 80u) << pgn.substr(at, next - at);
    }
    EXPECT_NE(pgn.find("{and more words} 1... e5 2. Nf3 *\n"), std::string::npos) << pgn;
}

TEST(PgnClock, TheClockGoesIntoTheMovesOneCommentAfterItsGlyphs) {
    // Both arguments are milliseconds and the text is in seconds: 180000 and 2000 give "180+2".
    EXPECT_EQ(PgnClock::timeControl(180000, 2000), "180+2");
    const struct {
        const char* notes;
        // Milliseconds left on the clock. Fractions of a second are dropped, not rounded: 3723999
        // is 3723 whole seconds, or 1:02:03. A negative time is written as zero.
        int64_t left;
        // The clock goes to the front of the comment that directly follows the glyphs, or into a
        // new comment if there is none. A comment inside a variation belongs to that variation, so
        // "{x}" in the last row is left alone.
        const char* with;
    } cases[] = {
        {"", 272000, "{[%clk 0:04:32]}"},
        {"", 3723999, "{[%clk 1:02:03]}"},
        {"", -5, "{[%clk 0:00:00]}"},
        {"{a thought}", 61000, "{[%clk 0:01:01] a thought}"},
        {"{}", 61000, "{[%clk 0:01:01]}"},
        {"$1", 61000, "$1 {[%clk 0:01:01]}"},
        {"$1 $14 {why} (1. d4)", 61000, "$1 $14 {[%clk 0:01:01] why} (1. d4)"},
        {"$2 (1. d4 {x})", 61000, "$2 {[%clk 0:01:01]} (1. d4 {x})"},
    };
    for (const auto& c : cases) {
        // addTo changes its argument in place, so each row needs its own string.
        std::string notes = c.notes;
        PgnClock::addTo(notes, c.left);
        EXPECT_EQ(notes, c.with) << c.notes;
    }
}

TEST(PgnWriter, ResultsAfterDrawsAndLongGamesInShortLines) {
    // The draw rows sit right at their limits. A half-move clock of 99 becomes 100 with a1a2. In
    // the threefold row the starting position occurs at the set-up, after four half-moves and
    // after eight, so the set-up itself has to count as the first occurrence.
    const struct {
        const char* fen;
        const char* moves;
        const char* result;
    } cases[] = {
        {"7k/5Q2/8/8/8/8/8/K7 w - - 0 1", "f7g6", "1/2-1/2"},                 // stalemate
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", "1/2-1/2"},                // bare kings
        {"4k3/8/8/8/8/8/8/R3K3 w - - 99 60", "a1a2", "1/2-1/2"},               // fifty moves
        {START, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "1/2-1/2"},          // threefold
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "1-0"},
        {START, "e2e4", "*"},
    };
    Board b;
    HistoryWriter writer(b);
    for (const auto& c : cases) {
        b.acceptFen(c.fen);
        ASSERT_TRUE(writer.acceptMoves(c.moves)) << c.moves;
        const std::string pgn = PgnWriter::write(b, someTags());
        EXPECT_NE(pgn.find(std::string("[Result \"") + c.result + "\"]"), std::string::npos) << pgn;
        // Compares the tail of the text: a blank, the result and the newline, so the last five
        // characters for "1-0". This fits games short enough for the result to stay on the line of
        // the last move.
        EXPECT_EQ(pgn.substr(pgn.size() - std::string(c.result).size() - 2), std::string(" ") + c.result + "\n");
    }

    // Knights walking for 120 plies: every line stays under 80 characters.
    b.acceptFen(START);
    // Each round is eight half-moves and brings the knights home, so fifteen rounds give 120
    // half-moves, or 60 numbered moves. The position repeats far more than three times, and the
    // moves must still be accepted.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(writer.acceptMoves("b1c3 b8c6 g1f3 g8f6 c3b1 c6b8 f3g1 f6g8"));
    const std::string pgn = PgnWriter::write(b, someTags());
    std::size_t lines = 0;
    for (std::size_t at = 0, next; at < pgn.size(); at = next + 1) {
        next = pgn.find('\n', at);
        EXPECT_LT(next - at, 80u) << pgn.substr(at, next - at);
        ++lines;
    }
    // A text cut short would pass the width check too. The line count and the expected last line
    // rule that out.
    EXPECT_GT(lines, 12u);
    EXPECT_NE(pgn.find("\n60. Ng1 Ng8 1/2-1/2\n"), std::string::npos) << pgn;
}

// ---- PGN read ----------------------------------------------------------------------------------

constexpr const char* TAGS =
    "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n"
    "[White \"\"]\n[Black \"\"]\n[TimeControl \"\"]\n[Result \"\"]\n";

TEST(PgnReader, ReadsTheMainLineOfTheFirstGame) {
    const struct {
        std::string text;
        // Expected moves in UCI, so a row also tests how the notation is resolved: "exd6 e.p."
        // must become e5d6, "0-0" written with zeros e1g1, and "Nbd7" the knight from b8 rather
        // than the one on f6.
        std::vector<std::string> moves;
        // Empty when the text has no FEN tag and the game starts from the normal position.
        const char* fen;
    } cases[] = {
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}, ""},
        // Windows line ends, comments, glyphs, nested variations, a result.
        {"[Event \"x\"]\r\n[White \"A \\\"B\\\" C\"]\r\n\r\n1.e4 {best by test} e5 ; to the end\r\n"
         "2. Nf3 $1 (2. f4 exf4 (2... d5) {a ) in a comment} 3. Nf3) 2... Nc6!? 3. Bb5 a6?! 1-0\r\n",
         {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"},
         ""},
        // Only the first of two games; an escaped line.
        {"[Event \"a\"]\n\n%ignored by readers\n1. d4 d5 1/2-1/2\n\n[Event \"b\"]\n\n1. e4 *\n", {"d2d4", "d7d5"}, ""},
        {"1. f3 e5 2. g4 Qh4# 0-1\n", {"f2f3", "e7e5", "g2g4", "d8h4"}, ""},
        {"1. e4 a6 2. e5 d5 3. exd6 e.p. c5 *", {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "c7c5"}, ""},
        {"[SetUp \"1\"]\n[FEN \"7k/P7/8/8/8/8/8/4K2R b K - 3 30\"]\n\n30... Kg8 31. a8=Q+ Kg7 32. 0-0 *",
         {"h8g8", "a7a8q", "g8g7", "e1g1"},
         "7k/P7/8/8/8/8/8/4K2R b K - 3 30"},
        {"1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=N e5 6. Nf3 Bd6 7. Be2 O-O 8. O-O e4 9. d4 exd3",
         {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7", "b7a8n", "e7e5", "g1f3", "f8d6", "f1e2",
          "e8g8", "e1g1", "e5e4", "d2d4", "e4d3"},
         ""},
        // The window's own saved record: no numbers, a promotion letter without "=".
        {std::string(TAGS) + "e4 d5 \nexd5 c6 \ndxc6 Nf6 \ncxb7 Nbd7 \nbxa8Q ",
         {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7", "b7a8q"},
         ""},
        {TAGS, {}, ""},
    };
    for (const auto& c : cases) {
        const PgnRead r = PgnReader::read(c.text);
        ASSERT_TRUE(r.ok()) << c.text << "\nline " << r.line << ": " << r.error;
        EXPECT_EQ(r.game.fen, c.fen) << c.text;
        Board b;
        HistoryWriter writer(b);
        // Playing the game on a board and reading its record back checks that the moves fit the
        // position they start from, not just that they were parsed.
        r.game.playOn(b);
        EXPECT_EQ(recordedUci(b), c.moves) << c.text;
    }
    // Refers to the second row by its index, so that row has to keep its place. It checks that the
    // backslashes are removed from a tag's value.
    EXPECT_EQ(PgnReader::read(cases[1].text).game.tag("White"), "A \"B\" C");
}

TEST(PgnReader, KeepsCommentsGlyphsVariationsAndTheResultAsNotes) {
    const std::string text =
        "[Event \"x\"]\r\n\r\n{A game\r\n  of two lines} 1.e4 {best by test} e5 ; to the end }\r\n"
        "2. Nf3 $1 (2. f4 exf4 (2... d5) {a ) in a comment} 3. Nf3) 2... Nc6!? 3. Bb5 a6?! 4. Ba4 1-0\r\n";
    const PgnRead r = PgnReader::read(text);
    ASSERT_TRUE(r.ok()) << r.error;
    const PgnNotes& notes = r.game.notes;
    // The line break and the indentation inside the comment shrink to one blank.
    EXPECT_EQ(notes.before, "{A game of two lines}");
    // There is one entry for each of the seven half-moves, empty where nothing was noted. "!?" and
    // "?!" become $5 and $6, and a ";" comment is put in braces without its own "}", which would
    // otherwise close it early. The variation is kept as text, nested parts included.
    EXPECT_EQ(notes.after, (std::vector<std::string>{"{best by test}", "{to the end}",
                                                     "$1 (2. f4 exf4 (2... d5) {a ) in a comment} 3. Nf3)", "$5",
                                                     "", "$6", ""}));
    EXPECT_EQ(notes.result, "1-0");  // a resignation: the position does not tell it
    // "*" reads as no given result, which leaves the writer to work one out from the position.
    EXPECT_EQ(PgnReader::read("1. e4 e5 *").game.notes.result, "");

    // Written again, the notes read back as they were.
    Board b;
    HistoryWriter writer(b);
    r.game.playOn(b);
    const std::string written = PgnWriter::write(b, someTags(), notes);
    for (const char* part : {"\n{A game of two lines} 1. e4 {best by test} 1... e5 {to the end} 2. Nf3 $1 (2.",
                             "2... Nc6 $5 3. Bb5 a6 $6 4. Ba4\n1-0\n"}) {
        EXPECT_NE(written.find(part), std::string::npos) << written;
    }
    const PgnRead again = PgnReader::read(written);
    ASSERT_TRUE(again.ok()) << again.error << "\n" << written;
    // The first reading already turned the marks into glyph numbers and the comments into braces,
    // so a second pass through writer and reader must change nothing.
    EXPECT_EQ(again.game.moves, r.game.moves);
    EXPECT_EQ(again.game.notes.before, notes.before);
    EXPECT_EQ(again.game.notes.after, notes.after);
    EXPECT_EQ(again.game.notes.result, notes.result);
}

TEST(PgnReader, SaysWhereAndWhyATextCannotBeRead) {
    const struct {
        std::string text;
        int line;
        // Part of the expected message, looked up with find. The last row's text is built with an
        // explicit length of 8, because it holds zero bytes and would otherwise end at the first
        // of them.
        const char* error;
    } cases[] = {
        {"1. e4 e5\n2. Nf3 Qx9\n", 2, "\"Qx9\" is not a legal move for Black at move 2"},
        {"1. e4 e5\n\n2. Ke3", 3, "\"Ke3\" is not a legal move for White at move 2"},
        {"1. e4 {never closed\n\n2. d4", 1, "the comment opened here is not closed"},
        {"1. e4\n(1. d4 d5\n2. c4", 2, "the variation opened here is not closed"},
        {"1. e4 e5 )", 1, "a \")\" closes no variation"},
        {"[Event \"x\n1. e4", 1, "the tag's value is not closed"},
        {"[Event x]\n1. e4", 1, "cannot read the tag"},
        {"\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4", 2, "bad FEN: each side needs exactly one king"},
        {"", 1, "no game in the file: no tags and no moves"},
        {"\n \r\n", 1, "no game in the file: no tags and no moves"},
        {std::string("PK\x03\x04\x14\0\0\0", 8), 1, "is not a legal move for White at move 1"},
    };
    for (const auto& c : cases) {
        const PgnRead r = PgnReader::read(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << "\n" << r.error;
        // A failed read hands back no moves at all, even when some came before the error: the
        // first row has three legal moves ahead of "Qx9".
        EXPECT_TRUE(r.game.moves.empty()) << c.text;
    }
}

TEST(PgnReader, PlayingAGameReplacesTheBoardsGame) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    // These moves must be gone after playOn, from the history as well as from the position.
    ASSERT_TRUE(writer.acceptMoves("d2d4 d7d5"));
    const PgnRead r = PgnReader::read("1. e4 e5 2. Nf3 *");
    ASSERT_TRUE(r.ok());
    r.game.playOn(b);
    // playOn is given the board alone, yet the writer made earlier must show the new game. A White
    // move ends in a blank, a Black move in a blank and a newline.
    EXPECT_EQ(writer.getHistory(), (std::vector<std::string>{"e4 ", "e5 \n", "Nf3 "}));
    EXPECT_EQ(FenWriter::fen(b), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");

    // What the writer writes, the reader reads.
    const PgnRead again = PgnReader::read(PgnWriter::write(b, someTags()));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.game.moves, r.game.moves);
    EXPECT_EQ(again.game.tag("Black"), "Tavrin (4 ply)");
}

}  // namespace
