// Square and move text, the game record and the UCI move-list intake.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Text.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"

namespace {

using MoveFunctions::makeMove;

// The usual starting position. Move tables use it where the case needs nothing special on the
// board, and acceptFen(START) doubles as a way to reset a game.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Gives -1 for text that is not exactly a square name. The helpers below index piece_in_square
// with the result, so they must be handed valid squares.
int sq(std::string_view name) { return HistoryWriter::getNumericPosition(name); }

// The word for a UCI text on b, built without the intake: four characters as the
// board's own builder makes it, a fifth character giving the promotion type.
int32_t wordFor(const Board& b, std::string_view uci) {
    // Characters 0-1 are the from square and 2-3 the to square, so "e2e4" gives from 12 and to 28.
    // The text needs at least four characters.
    const int from = sq(uci.substr(0, 2)), to = sq(uci.substr(2, 2));
    // The target comes before the origin in both forms of makeMove. This form takes the board and
    // works out the special kinds itself: e1g1 by a king becomes castling, e7e8 by a pawn a queen
    // promotion.
    if (uci.size() == 4) return makeMove(b, to, from);
    // Type 5 is a queen, 6 a rook, 7 a bishop and 1 a knight. A letter other than q, r or b ends
    // up as a knight, so callers pass only q, r, b or n here.
    const int type = uci[4] == 'q' ? 5 : uci[4] == 'r' ? 6 : uci[4] == 'b' ? 7 : 1;
    // The moving and the captured piece are read from the squares as they stand, so the word has
    // to be built before the move is made. For b2a1r in a later table that is a black pawn taking
    // the rook on a1.
    return makeMove(to, from, b.piece_in_square[from], b.piece_in_square[to], type, 0);
}

// Nothing here checks legality; the word goes straight to the board. The two true flags put the
// move in the record, while a move made with both false leaves the record alone.
void play(Board& b, std::string_view uci) { b.makeMove(wordFor(b, uci), true, true); }

// Reads the move words the board keeps, not the writer's text, so a test can compare the two
// records with each other and can still use this when no writer is attached.
std::vector<std::string> recordedUci(const Board& b) {
    std::vector<std::string> out;
    for (int i = 0; i < b.recordedPlies(); ++i) out.push_back(HistoryWriter::getUCIMove(b.recordedMove(i)));
    return out;
}

// ---- square names -------------------------------------------------------------

TEST(SquareNames, NamesRoundTripAndLookupIsExact) {
    // The four corners pin down the numbering: files count fastest, ranks from White's side. A
    // square is rank index times 8 plus file index, so e4 is 3 * 8 + 4 = 28.
    EXPECT_EQ(HistoryWriter::boardString[0], "a1");
    EXPECT_EQ(HistoryWriter::boardString[7], "h1");
    EXPECT_EQ(HistoryWriter::boardString[56], "a8");
    EXPECT_EQ(HistoryWriter::boardString[63], "h8");
    for (int s = 0; s < 64; ++s) EXPECT_EQ(sq(HistoryWriter::boardString[s]), s);

    // Lookup neither folds case nor trims: "E4", "e4 " and " e4" all miss. Callers have to cut a
    // token to exactly two characters first.
    const struct {
        const char* name;
        int square;
    } cases[] = {{"e4", 28}, {"E4", -1}, {"e9", -1}, {"", -1}, {"e", -1},
                 {"e4 ", -1}, {" e4", -1}, {"i1", -1}, {"a0", -1}};
    // The quotes in the failure message make a leading or trailing blank in the name visible.
    for (const auto& c : cases) EXPECT_EQ(sq(c.name), c.square) << '"' << c.name << '"';
}

// ---- UCI text -------------------------------------------------------------------

TEST(UciText, WritesSquaresAndPromotionLetter) {
    // The words are spelled out as target, origin, moving piece, captured piece (-1 for none),
    // type and value. Castling reads as the king's two-square step and en passant as a plain pawn
    // move. A value stored in the word must not show in the text, and the word 0 gives "0000",
    // UCI's null move.
    const struct {
        int32_t move;
        const char* text;
    } cases[] = {
        {makeMove(28, 12, 5, -1, 0, 0), "e2e4"},
        {makeMove(60, 52, 5, -1, 1, 0), "e7e8n"},
        {makeMove(60, 52, 5, -1, 5, 0), "e7e8q"},
        {makeMove(60, 52, 5, -1, 6, 0), "e7e8r"},
        {makeMove(59, 52, 5, 9, 7, 0), "e7d8b"},
        {makeMove(1, 9, 11, -1, 6, 0), "b2b1r"},
        {makeMove(6, 4, 4, -1, 2, 0), "e1g1"},
        {makeMove(58, 60, 10, -1, 3, 0), "e8c8"},
        {makeMove(43, 36, 5, -1, 4, 0), "e5d6"},
        {makeMove(56, 0, 0, 6, 0, 0), "a1a8"},  // a rook reaching the last rank gets no letter
        {MoveFunctions::setValue(makeMove(28, 12, 5, -1, 0, 0), 300), "e2e4"},
        {0, "0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryWriter::getUCIMove(c.move), c.text) << c.text;
}

// ---- game record ------------------------------------------------------------------

TEST(GameRecord, EverySecondEntryEndsTheLine) {
    Board b;
    // Building the writer attaches it to the board, which from then on feeds it each recorded
    // move. It is declared after the board so that it is destroyed first and can still detach
    // itself.
    HistoryWriter writer(b);
    b.newGame();
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6"}) play(b, m);
    // White's entry ends in a blank and Black's in a blank and a line feed, so the entries joined
    // together already form the lines of a game.
    const std::vector<std::string> expected = {"e4 ", "e5 \n", "Nf3 ", "Nc6 \n"};
    EXPECT_EQ(writer.getHistory(), expected);
}

TEST(GameRecord, LineBreaksFollowTheSetUpMoveNumber) {
    // Move number 5 with Black to move: four plies counted, so Black's entry
    // opens a line and White's reply closes it.
    Board b;
    HistoryWriter writer(b);
    b.acceptFen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 5");
    play(b, "e8d8");
    play(b, "e2e4");
    const std::vector<std::string> expected = {"Kd8 ", "e4 \n"};
    EXPECT_EQ(writer.getHistory(), expected);
}

TEST(GameRecord, TakeBackAndNewGameShortenTheRecord) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    play(b, "e2e4");
    // The word is kept in a variable because unMake needs the same word the move was made with,
    // and it can only be built while the pawn still stands on e7.
    const int32_t reply = wordFor(b, "e7e5");
    b.makeMove(reply, true, true);
    b.unMake(reply, true, true);
    // Taking back removes the last entry only; White's e4 stays.
    EXPECT_EQ(writer.getHistory(), std::vector<std::string>{"e4 "});
    play(b, "d7d5");
    // The new reply takes the place of the one taken back, so it is again the second entry and
    // closes the line.
    EXPECT_EQ(writer.getHistory().back(), "d5 \n");

    b.makeMove(wordFor(b, "g1f3"), false, false);  // a search move is not recorded
    // The knight has moved on the board, yet the count stays at two: d5 is still the latest entry.
    EXPECT_EQ(writer.getHistory().size(), 2u);

    b.newGame();
    EXPECT_TRUE(writer.getHistory().empty());
    // A move is played first so that acceptFen has something to clear; otherwise the record would
    // be empty already.
    play(b, "e2e4");
    b.acceptFen(START);
    EXPECT_TRUE(writer.getHistory().empty());
}

TEST(GameRecord, WriterRecordsWhileItLives) {
    Board b;
    b.newGame();
    {
        // The inner block ends the writer's life while the board goes on, which is the case under
        // test.
        HistoryWriter writer(b);
        play(b, "e2e4");
        EXPECT_EQ(writer.getHistory(), std::vector<std::string>{"e4 "});
    }
    // The board forgot the writer with it; its move words go on alone.
    EXPECT_EQ(b.writer, nullptr);
    play(b, "e7e5");
    // Recorded moves count from 0, so index 1 is e7e5, and taking it back leaves e2e4 alone. Both
    // making and unmaking must work here with no writer to notify.
    b.unMake(b.recordedMove(1), true, true);
    EXPECT_EQ(recordedUci(b), std::vector<std::string>{"e2e4"});
}

TEST(GameRecord, AlgebraicTextOfOneMove) {
    // A rival counts only if it is of the same kind and colour and can legally reach the target.
    // The file letter is tried first, then the rank digit, then both: with knights on b1, b3 and
    // f1 going to d2, b1 shares its file with b3 and its rank with f1, giving Nb1d2. Promotion
    // letters follow without "=", and checks get no mark: e8Q attacks the king on h8 and is still
    // written e8Q.
    const struct {
        const char* what;
        const char* fen;
        const char* uci;
        const char* text;
    } cases[] = {
        {"white king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"white queen side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
        {"black king side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O"},
        {"black queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        {"king step", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1f2", "Kf2"},
        {"knight, file letter", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
        {"knight, rank digit", "4k3/8/8/8/8/3N4/8/3NK3 w - - 0 1", "d1f2", "N1f2"},
        {"file and rank when neither alone tells", "4k3/8/8/8/8/1N6/8/1N3NK1 w - - 0 1", "b1d2", "Nb1d2"},
        {"three knights, rank digit", "7k/8/4N3/8/8/8/2N1N3/7K w - - 0 1", "e2d4", "Ne2d4"},
        {"three knights, file letter", "7k/8/4N3/8/8/8/2N1N3/7K w - - 0 1", "e6d4", "N6d4"},
        {"three queens", "7k/8/8/5Q2/8/8/8/3Q1Q1K w - - 0 1", "f1d3", "Qf1d3"},
        {"a pinned rival is no candidate", "4k3/8/8/8/8/2N5/8/r1N1K3 w - - 0 1", "c3e2", "Ne2"},
        {"rook, file letter", "4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"},
        {"rook, rank digit", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        {"blocked rook is no candidate", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "a1d1", "Rd1"},
        {"queen, file letter", "7k/8/8/8/Q7/8/8/4Q2K w - - 0 1", "a4e4", "Qae4"},
        {"black rooks", "r6r/4k3/8/8/8/8/8/4K3 b - - 0 1", "h8d8", "Rhd8"},
        {"knight capture", "4k3/8/8/4p3/6N1/8/8/4K3 w - - 0 1", "g4e5", "Nxe5"},
        {"knight capture, file letter", "4k3/8/8/4p3/2N3N1/8/8/4K3 w - - 0 1", "g4e5", "Ngxe5"},
        {"enemy knight is no candidate", "4k3/8/2n5/4p3/6N1/8/8/4K3 w - - 0 1", "g4e5", "Nxe5"},
        {"bishops, file letter", "4k3/8/8/8/8/8/2B5/4K2B w - - 0 1", "c2e4", "Bce4"},
        {"promoted bishop", "1B5k/8/8/8/8/8/8/2B4K w - - 0 1", "b8f4", "Bbf4"},
        {"bishop of the other colour is no candidate", "4k3/8/8/8/8/8/2B5/4KB2 w - - 0 1", "c2e4", "Be4"},
        {"pawn push", START, "e2e4", "e4"},
        {"pawn capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
        {"pawns never", "4k3/8/8/4p3/3P1P2/8/8/4K3 w - - 0 1", "d4e5", "dxe5"},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {"black en passant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", "exd3"},
        {"promotion capture", "4r2k/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7e8", "dxe8Q"},
        {"promotion push", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", "e8Q"},
        {"knight promotion keeps its letter", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8N"},
        {"bishop promotion keeps its letter", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", "e8B"},
        {"black rook promotion capture", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1r", "bxa1R"},
        {"black queen promotion", "4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1q", "b1Q"},
    };
    for (const auto& c : cases) {
        // A fresh board and writer for each row keep a failing row from affecting the next.
        Board b;
        HistoryWriter writer(b);
        b.acceptFen(c.fen);
        play(b, c.uci);
        // This has to stop the test on failure, since the first entry is read right after it.
        ASSERT_EQ(writer.getHistory().size(), 1u) << c.what;
        // Move number 1: the first entry ends in a blank only.
        EXPECT_EQ(writer.getHistory()[0], std::string(c.text) + " ") << c.what;
    }
}

// ---- move-list intake ---------------------------------------------------------------

TEST(MoveIntake, FrontSpaceIsEverythingOutsideBangToZ) {
    // At least one character of non-empty text survives, so "   " shrinks to " " and a lone "~"
    // stays. Characters above "z" such as "{" and bytes above 0x7f are dropped as well. The
    // literal with \xa9 is split in two because a hex escape would otherwise take the following
    // "a" as another digit.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {" e2e4", "e2e4"},      {"\t\n e2e4 ", "e2e4 "}, {"", ""},
        {"   ", " "},           {" \t", "\t"},           {"{|}~e2", "e2"},
        {"\x7f\xc3\xa9" "a", "a"}, {"~", "~"},           {"!x", "!x"},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryWriter::removeFrontWhiteSpace(c.in), c.out) << '"' << c.in << '"';
}

TEST(MoveIntake, PlaysTokensUntilOneIsNotALegalMove) {
    // Only a blank ends a token, but other white space in front of a token is dropped. So "e2e4
    // \t\n e7e5" gives two moves, while "e2e4\te7e5" is one token of nine characters and fails.
    // Moves before the failing token stay played, and the flag is true only when the whole text
    // was used up, which includes empty text.
    const struct {
        const char* what;
        const char* fen;
        const char* text;
        bool complete;
        std::vector<std::string> played;
    } cases[] = {
        {"leading blank", START, " e2e4 e7e5", true, {"e2e4", "e7e5"}},
        {"several blanks", START, "e2e4   e7e5", true, {"e2e4", "e7e5"}},
        {"tabs and line feeds after a blank", START, "e2e4 \t\n e7e5", true, {"e2e4", "e7e5"}},
        {"trailing blank", START, "e2e4 e7e5 ", true, {"e2e4", "e7e5"}},
        {"empty text", START, "", true, {}},
        {"blanks only", START, "   ", true, {}},
        {"trailing fragment", START, "e2e4 e7", false, {"e2e4"}},
        {"tab does not end a token", START, "e2e4\te7e5", false, {}},
        {"line feed is part of the token", START, "e2e4 e7e5\n", false, {"e2e4"}},
        {"unknown fifth letter", START, "e2e4 e7e5x g1f3", false, {"e2e4"}},
        {"upper-case promotion letter", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", false, {}},
        {"six characters", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8=q", false, {}},
        {"not a square", START, "e2e4 i7i5 g1f3", false, {"e2e4"}},
        {"upper-case square", START, "E2E4", false, {}},
        {"letter on a non-pawn", START, "g1f3q", false, {}},
        {"letter on a pawn short of the last rank", START, "e2e4q", false, {}},
        {"empty from square", START, "e3e4 e2e4", false, {}},
        {"wrong side", START, "e2e4 d2d4 e7e5", false, {"e2e4"}},
        {"black piece first", START, "e7e5", false, {}},
        {"pawn cannot go three", START, "e2e5", false, {}},
        {"knight shape", START, "g1g3", false, {}},
        {"own piece on the target", START, "d1d2", false, {}},
        {"pinned bishop", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false, {}},
        {"king into check", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1e2", false, {}},
        {"castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "e1g1", false, {}},
        {"castling through check", "4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1g1", false, {}},
        {"en passant in the list", START, "e2e4 a7a6 e4e5 d7d5 e5d6", true,
         {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}},
        {"castling both sides", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1 e8c8", true, {"e1g1", "e8c8"}},
        {"promotions", "7k/4P3/8/8/8/8/1p6/4K3 w - - 0 1", "e7e8n b2b1r", true, {"e7e8n", "b2b1r"}},
        {"plain promotion is a queen", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", true, {"e7e8q"}},
    };
    for (const auto& c : cases) {
        Board b;
        HistoryWriter writer(b);
        b.acceptFen(c.fen);
        EXPECT_EQ(writer.acceptMoves(c.text), c.complete) << c.what;
        // The recorded text shows what was really played, so the input e7e8 comes back as e7e8q.
        EXPECT_EQ(recordedUci(b), c.played) << c.what;
        // Stopping leaves a consistent game: each played move recorded once, the
        // side to move the one after the last of them.
        EXPECT_EQ(writer.getHistory().size(), c.played.size()) << c.what;
        // In a FEN the side to move is the letter right after the first blank.
        const int side = c.fen[std::string_view(c.fen).find(' ') + 1] == 'w' ? Side::WHITE : Side::BLACK;
        // The two sides are each other's negative. After "e2e4 d2d4 e7e5" only one move was
        // played, an odd count, so Black is to move.
        EXPECT_EQ(b.turn, c.played.size() % 2 == 0 ? side : -side) << c.what;
    }
}

TEST(MoveIntake, BuildsTheWordFromTheBoard) {
    // The expected words are written out by number, so the intake is not checked against the
    // helper above. d7c8r is target 58, origin 51, white pawn 5, captured black rook 6, type 6. En
    // passant has -1 as its captured piece, since the target square is empty; type 4 alone marks
    // it.
    const struct {
        const char* what;
        const char* fen;
        const char* uci;
        int32_t word;
    } cases[] = {
        {"castling by the king's move", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", makeMove(6, 4, 4, -1, 2, 0)},
        {"black queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", makeMove(58, 60, 10, -1, 3, 0)},
        {"four characters promote to a queen", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", makeMove(60, 52, 5, -1, 5, 0)},
        {"knight promotion", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", makeMove(60, 52, 5, -1, 1, 0)},
        {"bishop promotion", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", makeMove(60, 52, 5, -1, 7, 0)},
        {"rook promotion with capture", "2r4k/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7c8r", makeMove(58, 51, 5, 6, 6, 0)},
        {"black promotion with capture", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q", makeMove(0, 9, 11, 0, 5, 0)},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", makeMove(43, 36, 5, -1, 4, 0)},
        {"capture", "4k3/8/8/4p3/6N1/8/8/4K3 w - - 0 1", "g4e5", makeMove(36, 30, 1, 11, 0, 0)},
    };
    for (const auto& c : cases) {
        Board b;
        HistoryWriter writer(b);
        b.acceptFen(c.fen);
        ASSERT_TRUE(writer.acceptMoves(c.uci)) << c.what;
        // Exactly one move must be recorded before index 0 is read.
        ASSERT_EQ(b.recordedPlies(), 1) << c.what;
        EXPECT_EQ(MoveFunctions::moveOnly(b.recordedMove(0)), c.word) << c.what;
    }
}

TEST(MoveIntake, CastlingAndPromotionChangeTheBoard) {
    Board b;
    HistoryWriter writer(b);
    b.acceptFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_TRUE(writer.acceptMoves("e1g1 e8c8"));
    // The text names only the king's squares, so the rook's jump has to follow from the castling
    // type: h1 to f1 for White, a8 to d8 for Black.
    EXPECT_EQ(b.piece_in_square[sq("g1")], Piece::WKING);
    EXPECT_EQ(b.piece_in_square[sq("f1")], Piece::WROOK);
    EXPECT_EQ(b.piece_in_square[sq("c8")], Piece::BKING);
    EXPECT_EQ(b.piece_in_square[sq("d8")], Piece::BROOK);

    // Setting up a position replaces the game on the same board, and the writer stays attached and
    // usable.
    b.acceptFen("2r4k/3P4/8/8/8/8/8/4K3 w - - 0 1");
    ASSERT_TRUE(writer.acceptMoves("d7c8r"));
    EXPECT_EQ(b.piece_in_square[sq("c8")], Piece::WROOK);
    // The pawn must leave d7 and the rook take its place on c8, replacing the black rook there.
    EXPECT_EQ(b.piece_in_square[sq("d7")], Piece::NONE);
}

TEST(MoveIntake, StopsWhenTheHistoryIsFull) {
    // Knights out and back: every ply legal, and one more than the history holds.
    std::string text;
    // Four plies bring every knight home, so the sequence can repeat for as long as needed. Each
    // piece of text ends in a blank, which separates it from the next one.
    const char* cycle[] = {"g1f3 ", "g8f6 ", "f3g1 ", "f6g8 "};
    // The loop includes MAX_PLIES itself and so appends MAX_PLIES + 1 moves.
    for (int i = 0; i <= Global::MAX_PLIES; ++i) text += cycle[i % 4];
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    // The last move would be legal on the board; it is refused only because no room is left. The
    // moves before it stay played.
    EXPECT_FALSE(writer.acceptMoves(text));
    EXPECT_EQ(b.recordedPlies(), Global::MAX_PLIES);
    EXPECT_EQ(b.pliesLeft(), 0);
    EXPECT_EQ(writer.getHistory().size(), static_cast<std::size_t>(Global::MAX_PLIES));
}

// ---- reading a record back ------------------------------------------------------------

std::string lastUci(const Board& b) {
    // An empty string stands for an empty record, matching the "" the table below uses for text
    // that plays nothing.
    return b.recordedPlies() == 0 ? "" : HistoryWriter::getUCIMove(b.recordedMove(b.recordedPlies() - 1));
}

TEST(RecordReader, TextHelpers) {
    // Removes the last occurrence only and returns text without the character unchanged, so the
    // caller needs no test of its own.
    EXPECT_EQ(HistoryWriter::removeChar("Bxf7+", "+"), "Bxf7");
    EXPECT_EQ(HistoryWriter::removeChar("e8=Q=", "="), "e8=Q");  // the last one only
    EXPECT_EQ(HistoryWriter::removeChar("Nf3", "+"), "Nf3");
    EXPECT_EQ(HistoryWriter::removeChar("", "+"), "");

    EXPECT_TRUE(HistoryWriter::isEmptyLine(""));
    // A line holding only a carriage return is empty, so blank lines in files with CR LF endings
    // are skipped too.
    EXPECT_TRUE(HistoryWriter::isEmptyLine(" \t\r"));
    EXPECT_TRUE(HistoryWriter::isEmptyLine("{~}"));  // beyond "z"
    EXPECT_FALSE(HistoryWriter::isEmptyLine("e"));   // a lone first character counts
    EXPECT_FALSE(HistoryWriter::isEmptyLine("  e4 "));

    Board b;
    HistoryWriter writer(b);
    // The board must be set up before the table is built, because the rows copy its piece sets at
    // that moment.
    b.newGame();
    // The first letter picks the kind of piece, and text that starts with no piece letter, even
    // empty text, means pawns. Side 0 is White and other values are Black, as the row with 7
    // shows.
    const struct {
        const char* text;
        int side;
        Bitboard pieces;
    } cases[] = {
        {"Nf3", 0, b.pieceBoard[Piece::WKNIGHT]}, {"Bb5", 1, b.pieceBoard[Piece::BBISHOP]},
        {"Kf1", 0, b.pieceBoard[Piece::WKING]},   {"Qd1", 1, b.pieceBoard[Piece::BQUEEN]},
        {"Ra3", 0, b.pieceBoard[Piece::WROOK]},   {"e4", 0, b.pieceBoard[Piece::WPAWN]},
        {"exd5", 7, b.pieceBoard[Piece::BPAWN]},  {"", 0, b.pieceBoard[Piece::WPAWN]},
    };
    for (const auto& c : cases) EXPECT_EQ(writer.getPieces(c.text, c.side), c.pieces) << c.text;
}

TEST(RecordReader, MoveTextFindsThePieceThatMakesIt) {
    const char* BLACK_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
    const char* CASTLE = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* CASTLE_B = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const char* PROMOTE = "4r2k/3P4/8/8/8/8/8/4K3 w - - 0 1";
    // A pawn push looks back from the target for the nearest pawn: with pawns on e4 and e2, "e5"
    // moves the one on e4, while "e3" can only mean the one on e2. A piece that fits the text but
    // is pinned is passed over, so Ne4 falls to the g3 knight when the c3 knight is pinned by the
    // bishop on a5. "+" and "=" are accepted, "#" is not.
    const struct {
        const char* what;
        const char* fen;
        const char* text;
        const char* played;  // "" when nothing may be played
    } cases[] = {
        {"knight", START, "Nf3", "g1f3"},
        {"white long castling", CASTLE, "O-O-O", "e1c1"},
        {"white short castling", CASTLE, "O-O", "e1g1"},
        {"black long castling", CASTLE_B, "O-O-O", "e8c8"},
        {"black short castling", CASTLE_B, "O-O", "e8g8"},
        {"check mark", "4k3/5p2/8/8/2B5/8/8/4K3 w - - 0 1", "Bxf7+", "c4f7"},
        {"file letter", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2"},
        {"rank digit", "4k3/8/8/8/8/3N4/8/3NK3 w - - 0 1", "N1f2", "d1f2"},
        {"rook file letter", "4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rad1", "a1d1"},
        {"pawn capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
        {"double step", START, "e4", "e2e4"},
        {"black double step", BLACK_START, "e5", "e7e5"},
        {"nearest pawn behind", "4k3/8/8/8/4P3/8/4P3/4K3 w - - 0 1", "e5", "e4e5"},
        {"rear pawn of two", "4k3/8/8/8/4P3/8/4P3/4K3 w - - 0 1", "e3", "e2e3"},
        {"black nearest pawn", "4k3/4p3/8/4p3/8/8/8/4K3 b - - 0 1", "e4", "e5e4"},
        {"queen promotion", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8Q", "e7e8q"},
        {"queen promotion with =", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", "e7e8q"},
        {"promotion without letter", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8", "e7e8q"},
        {"capture promotion", PROMOTE, "dxe8Q", "d7e8q"},
        {"knight promotion", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8N", "e7e8n"},
        {"knight promotion, = and +", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=N+", "e7e8n"},
        {"rook capture promotion", PROMOTE, "dxe8R", "d7e8r"},
        {"black bishop promotion", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "bxa1B", "b2a1b"},
        {"pinned knight passed over", "4k3/8/8/b7/8/2N3N1/8/4K3 w - - 0 1", "Ne4", "g3e4"},
        {"no knight reaches", START, "Nf4", ""},
        {"no pawn reaches", START, "e5", ""},
        {"push onto a piece", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "d5", ""},
        {"capture onto nothing", START, "exd3", ""},
        {"castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "O-O", ""},
        {"castling text garbled", CASTLE, "O-O-O-O", ""},
        {"mate mark", "7k/8/8/8/8/8/8/R3K3 w - - 0 1", "Ra8#", ""},
        {"two moves run together", START, "e4 e5", ""},
        {"letter on a piece move", "6k1/8/8/8/8/8/8/Q3K3 w - - 0 1", "Qa8Q", ""},
        {"letter short of the last rank", START, "e4N", ""},
        {"king is no promotion", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8K", ""},
        {"no destination", START, "N", ""},
        {"empty", START, "", ""},
    };
    for (const auto& c : cases) {
        Board b;
        HistoryWriter writer(b);
        b.acceptFen(c.fen);
        // The empty string in the table means failure, so the expected result needs no column of
        // its own.
        const bool expected = *c.played != '\0';
        EXPECT_EQ(writer.processMove(c.text), expected) << c.what;
        EXPECT_EQ(lastUci(b), c.played) << c.what;
        // Refused text must leave no entry behind, neither in the board's record nor in the
        // writer's.
        EXPECT_EQ(writer.getHistory().size(), expected ? 1u : 0u) << c.what;
    }
}

TEST(RecordReader, LinesPlayBothMovesOrNothing) {
    // A line is one numbered pair at most. The number may touch the move or stand apart, and a
    // closing carriage return or a result such as 1-0 does no harm. A third move makes the whole
    // line fail, so e4 and e5 are not kept either.
    const struct {
        const char* line;
        bool ok;
        std::vector<std::string> played;
    } cases[] = {
        {"e4 e5 ", true, {"e2e4", "e7e5"}},
        {"1. e4 e5 ", true, {"e2e4", "e7e5"}},
        {"1.e4 e5\r", true, {"e2e4", "e7e5"}},
        {"  1.  e4   e5+  ", true, {"e2e4", "e7e5"}},
        {"e4 ", true, {"e2e4"}},
        {"e4", true, {"e2e4"}},
        {"1. e4 1-0", true, {"e2e4"}},
        {"", true, {}},
        {"1. e4 Ke7 ", false, {}},  // the second move fails: the first is taken back
        {"1. Ke2 e5 ", false, {}},
        {"1. e4 e5 Nf3 ", false, {}},
    };
    for (const auto& c : cases) {
        Board b;
        HistoryWriter writer(b);
        b.newGame();
        EXPECT_EQ(writer.processLine(c.line), c.ok) << c.line;
        EXPECT_EQ(recordedUci(b), c.played) << c.line;
        EXPECT_EQ(writer.getHistory().size(), c.played.size()) << c.line;
    }
    // A black-move number continues the game with Black's move.
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    ASSERT_TRUE(writer.processLine("1. e4 "));
    EXPECT_TRUE(writer.processLine("1... c5 "));
    // The parentheses keep the commas inside the braces from being read by the macro as separate
    // arguments.
    EXPECT_EQ(recordedUci(b), (std::vector<std::string>{"e2e4", "c7c5"}));
}

// Eight tag lines, each closed by a line feed, go in front of the moves. They count towards the
// line numbers the loader reports.
constexpr const char* TAGS =
    "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n"
    "[White \"\"]\n[Black \"\"]\n[TimeControl \"\"]\n[Result \"\"]\n";

TEST(RecordReader, WrittenRecordLoadsBackAsPlayed) {
    // Disambiguation by file, a capture-promotion to a knight, both castlings
    // and an en passant capture by Black.
    Board played;
    HistoryWriter playedWriter(played);
    played.newGame();
    ASSERT_TRUE(playedWriter.acceptMoves(
        "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 b7a8n e7e5 g1f3 f8d6 f1e2 e8g8 e1g1 e5e4 d2d4 e4d3 b1d2"));
    std::string record = TAGS;
    // The entries bring their own blanks and line feeds, so nothing is put between them. The game
    // has 19 plies, so its last line holds White's move alone and has no line feed, which the
    // loader must cope with.
    for (const std::string& e : playedWriter.getHistory()) record += e;
    // Nbd7 needs its file letter because the knight on f6 also reaches d7. The search text also
    // proves that Black's entry closes the line and the promotion opens the next.
    EXPECT_NE(record.find("Nbd7 \nbxa8N "), std::string::npos) << record;

    Board loaded;
    HistoryWriter loadedWriter(loaded);
    loaded.newGame();
    loadedWriter.acceptMoves("d2d4");  // the load starts a new game
    std::istringstream in(record);
    const HistoryWriter::LoadResult r = loadedWriter.loadGame(in);
    EXPECT_TRUE(r.complete()) << r.badLine << ": " << r.badText;
    EXPECT_EQ(loadedWriter.getHistory(), playedWriter.getHistory());
    EXPECT_EQ(recordedUci(loaded), recordedUci(played));
    EXPECT_EQ(loaded.piece_in_square, played.piece_in_square);
    EXPECT_EQ(loaded.hashValue, played.hashValue);
    EXPECT_EQ(loaded.turn, played.turn);
}

TEST(RecordReader, LoadReadsNumbersChecksAndPromotionsAndStopsAtABadLine) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    std::istringstream in(std::string(TAGS) +
                          "\n"
                          "1. e4 d5\n2. exd5 c6\n3. dxc6 Nf6\n4. cxb7 Nbd7\n"
                          "5. bxa8=Q e5\n6. Nf3 Bd6\n7. Be2 O-O\n8. O-O e4\n"
                          "\n"
                          "9. d4 exd3\n10. Nbd2 Bxh2+\n11. Kxh2 Ng4+\n"
                          "12. Kg3 Qxz9\n"
                          "13. Kf4 \n");
    const HistoryWriter::LoadResult r = writer.loadGame(in);
    // The file counts as opened even though a line in it fails; a bad line is reported separately
    // through its number and text.
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.badLine, 22);
    EXPECT_EQ(r.badText, "12. Kg3 Qxz9");
    // Nothing of the bad line is played, nothing after it is read.
    EXPECT_EQ(recordedUci(b), (std::vector<std::string>{
                                  "e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7",
                                  "b7a8q", "e7e5", "g1f3", "f8d6", "f1e2", "e8g8", "e1g1", "e5e4",
                                  "d2d4", "e4d3", "b1d2", "d6h2", "g1h2", "f6g4"}));
    // Index 8 is White's fifth move. It was read as bxa8=Q but is recorded in the writer's own
    // form, without the "=".
    EXPECT_EQ(writer.getHistory()[8], "bxa8Q ");
    // Eleven full moves remain, so White is to move: Kg3 was taken back along with the failed
    // reply.
    EXPECT_EQ(b.turn, Side::WHITE);
}

TEST(RecordReader, UnreadableFileKeepsTheGame) {
    Board b;
    HistoryWriter writer(b);
    b.newGame();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    // The second path is a directory, which some systems let a program open and refuse only on the
    // first read. Both must be noticed before the current game is cleared.
    for (const char* path : {"/nonexistent/dir/game.pgn", "."}) {
        const HistoryWriter::LoadResult r = writer.loadGame(path);
        EXPECT_FALSE(r.opened) << path;
        EXPECT_EQ(b.recordedPlies(), 2) << path;
    }
}

}  // namespace

// Every record the writer makes reads back as the game that was played: random
// games from positions full of promotions (several pieces of a kind, pins),
// castling and en passant, each move written, read back from the same set-up and
// compared position by position.
TEST(RecordReader, RandomGamesReadBackAsPlayed) {
    const char* starts[] = {
        START,
        "k7/2P1PPP1/8/8/8/8/1pp1p3/7K w - - 0 1",
        "r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R w KQkq c6 0 1",
        "1n2k1n1/PP4PP/8/8/8/8/pp4pp/1N2K1N1 b - - 0 1",
    };
    Board played;
    HistoryWriter record(played);
    // The pool is built once on this board, and its main engine lists the legal moves of whatever
    // position the board holds, so each pick has to be made on the board before the next list is
    // asked for.
    SearchPool pool(played);
    Engine& generator = pool.main();
    // The fixed seed makes the games the same on each run, so a failure can be repeated.
    std::mt19937 rng(2026);
    int moves = 0;
    for (int game = 0; game < 2000; ++game) {
        const char* start = starts[game % 4];
        played.acceptFen(start);
        std::vector<int32_t> keys;
        for (int ply = 0; ply < 60; ++ply) {
            int32_t legal[Global::MAX_MOVES];
            const int n = generator.getLegalMoves(legal);
            // No legal move means mate or stalemate, and the game ends before its 60 plies.
            if (n == 0) break;
            // Promotions whenever there are some, half of the time.
            int32_t pick = legal[rng() % n];
            // Each promotion found overwrites the pick, so the last one in the list decides. The
            // offset of 0 to 3 varies the choice among neighbouring entries and may land on an
            // ordinary move; the remainder by n keeps it inside the list.
            if (rng() % 2 == 0)
                for (int i = 0; i < n; ++i)
                    if (MoveType::isPromotion(MoveFunctions::moveType(legal[i]))) pick = legal[(i + rng() % 4) % n];
            played.makeMove(pick, true, true);
            // The key taken after each ply lets the reader be compared move by move, so a wrong
            // reading shows at the ply where it happens and not only at the end.
            keys.push_back(played.hashValue2);
        }
        Board loaded;
        HistoryWriter reader(loaded);
        // The reader starts from the same set-up, since the text can be resolved only against the
        // position it was written in, and the line breaks depend on the move number.
        loaded.acceptFen(start);
        const auto& entries = record.getHistory();
        // Equal sizes make keys[i] valid below and also show that setting up the position cleared
        // the entries of the game before.
        ASSERT_EQ(entries.size(), keys.size());
        for (size_t i = 0; i < entries.size(); ++i, ++moves) {
            // An entry ends in a blank, or a blank and a line feed, which belong to the layout and
            // not to the move.
            const std::string text(Text::trim(entries[i]));
            ASSERT_TRUE(reader.processMove(text)) << start << " ply " << i << ": " << text;
            ASSERT_EQ(loaded.hashValue2, keys[i]) << start << " ply " << i << ": " << text;
        }
        EXPECT_EQ(loaded.piece_in_square, played.piece_in_square);
        EXPECT_EQ(reader.getHistory(), entries);
    }
    // Guards against a run that passes because the games were too short to test much: 2000 games
    // of 60 plies give at most 120000, and more than 50000 means over 25 plies a game on average.
    EXPECT_GT(moves, 50000);
}
