// Openings by name: the book the program ships, a book's faults, and the game
// named as it goes through the game model: transpositions, a game past the
// book, review, take-backs and the ECO and Opening tags of its PGN.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "board/Board.h"
#include "game/Game.h"
#include "game/GameOpening.h"
#include "game/OpeningBook.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"

namespace {

std::string nameOf(const Opening* o) { return o == nullptr ? "" : o->eco + " " + o->name; }

TEST(OpeningBook, TheShippedBookNamesEveryLineOfTheDataSet) {
    const OpeningBook& book = OpeningBook::shipped();
    EXPECT_TRUE(book.faults().empty()) << book.faults().front();
    EXPECT_EQ(book.lines(), 3807);
    EXPECT_EQ(book.positions(), 3807u);  // no two lines of the data set meet
    EXPECT_EQ(&OpeningBook::shipped(), &book);
    // The first and last lines of the first and the last table, a line with a
    // mate, and one whose moves carry checks and captures.
    const struct {
        const char* moves;
        const char* name;
    } cases[] = {
        {"1. Nh3", "A00 Amar Opening"},
        {"1. d4 f5 2. c4 Nf6 3. g3 e6 4. Bg2 Be7 5. Nf3 O-O 6. O-O d6 7. Nc3 Qe8 8. b3",
         "A99 Dutch Defense: Classical Variation, Ilyin-Zhenevsky Variation, Modern Main Line"},
        {"1. d4 Nf6 2. c4 e6 3. g3", "E00 Catalan Opening"},
        {"1. d4 Nf6 2. c4 g6 3. Nc3 Bg7 4. e4 d6 5. Nf3 O-O 6. Be2 e5 7. O-O Nc6 8. d5 Ne7 9. Ne1 Nd7 10. f3 f5",
         "E99 King's Indian Defense: Orthodox Variation, Classical System, Traditional Line"},
        {"1. f3 e5 2. g4 Qh4#", "A00 Barnes Opening: Fool's Mate"},
        {"1. g3 d5 2. Bg2 e5 3. b4", "A00 Hungarian Opening: Bücker Gambit"},
        {"1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Bc4 Nf6 5. O-O Bc5 6. e5",
         "C56 Italian Game: Two Knights Defense, Max Lange Attack"},
    };
    Board board;
    HistoryWriter record(board);
    for (const auto& c : cases) {
        const PgnRead read = PgnReader::read(c.moves);
        ASSERT_TRUE(read.ok()) << c.moves;
        read.game.playOn(board);
        EXPECT_EQ(nameOf(book.find(board)), c.name) << c.moves;
    }
    board.setStartPosition();
    EXPECT_EQ(book.find(board), nullptr);
}

TEST(OpeningBook, ALineThatCannotBeReadIsLeftOutAndTold) {
    const std::array<std::string_view, 2> tables = {
        "eco\tname\tpgn\r\nB00\tFirst name\t1. e4 b6\r\nB00\tMissing moves\r\n\r\nB00\tBad move\t1. e4 Ke7\r\n",
        "eco\tname\tpgn\nB01\tSecond name of the same position\t1. e4 b6\nB02\tNo moves\t1.\n"
        "B03\tMate\t1. f3 e5 2. g4 Qh4#\n",
    };
    const OpeningBook book(tables);
    EXPECT_EQ(book.faults(), (std::vector<std::string>{"table 1 line 3: not an ECO code, a name and moves",
                                                       "table 1 line 5: \"Ke7\" is not a legal move",
                                                       "table 2 line 3: no moves"}));
    EXPECT_EQ(book.lines(), 3);
    EXPECT_EQ(book.positions(), 2u);
    Board board;
    HistoryWriter record(board);
    board.setStartPosition();
    ASSERT_TRUE(record.acceptMoves("e2e4 b7b6"));
    EXPECT_EQ(nameOf(book.find(board)), "B00 First name");
    EXPECT_EQ(book.fewestPieces(), 32);
}

struct GameFixture : ::testing::Test {
    GameFixture() { board.newGame(); }
    // The game's opening after each of its plies.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int ply = 0; ply <= game.plies(); ++ply) out.push_back(nameOf(game.opening.at(ply)));
        return out;
    }
    Board board;
    HistoryWriter writer{board};
    Game game{board, writer};
};
using GameOpenings = GameFixture;

TEST_F(GameOpenings, ATranspositionIsNamedAsTheBooksLine) {
    // 1. c4 e6 2. Nc3 Nf6 3. d4 Bb4 is the Nimzo-Indian; 1. c4 e6 2. Nc3 Nf6
    // is the book's 1. c4 Nf6 2. Nc3 e6. 1. Nf3 d5 2. d4 is the book's 1. d4
    // d5 2. Nf3, though d4 was a double step: no pawn can take on d3, so the
    // positions are one.
    ASSERT_TRUE(writer.acceptMoves("c2c4 e7e6 b1c3 g8f6 d2d4 f8b4"));
    EXPECT_EQ(names(), (std::vector<std::string>{"", "A10 English Opening", "A13 English Opening: Agincourt Defense",
                                                 "A13 English Opening: Agincourt Defense",
                                                 "A17 English Opening: Anglo-Indian Defense, Hedgehog System",
                                                 "A17 English Opening: Anglo-Indian Defense, Hedgehog System",
                                                 "E20 Nimzo-Indian Defense"}));
    game.newGame();
    ASSERT_TRUE(writer.acceptMoves("g1f3 d7d5 d2d4"));
    EXPECT_EQ(nameOf(game.opening.game()), "D02 Queen's Pawn Game: Zukertort Variation");
}

TEST_F(GameOpenings, AGamePastTheBookKeepsItsLastNameAndReviewAndTakeBackFollow) {
    // The Closed Ruy Lopez, then moves no line of the book has.
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 h2h3 h7h6 a2a3 a6a5"));
    const std::string closed = "C84 Ruy Lopez: Closed";
    EXPECT_EQ(nameOf(game.opening.at(10)), closed);
    EXPECT_EQ(nameOf(game.opening.game()), closed);
    EXPECT_EQ(nameOf(game.opening.at(game.plies() + 5)), closed);  // clamped to the game
    // Review names the position shown.
    game.show(3);
    EXPECT_EQ(nameOf(game.opening.at(game.shownPly())), "C40 King's Knight Opening");
    game.show(game.plies());
    // Taken back and played otherwise, the name follows the game.
    game.takeBackTo(10);
    ASSERT_TRUE(writer.acceptMoves("d2d4"));
    EXPECT_EQ(nameOf(game.opening.game()), "C84 Ruy Lopez: Closed, Center Attack");
    game.takeBackTo(0);
    EXPECT_EQ(game.opening.game(), nullptr);
}

TEST(GameOpening, PositionsWithAsFewPiecesAsTheBooksFewestAreLookedUp) {
    // The book's fewest is 29 pieces, after three captures: a position with 29
    // is named, and a game with fewer keeps its name whatever follows.
    const std::array<std::string_view, 1> tables = {
        "eco\tname\tpgn\nB01\tScandinavian\t1. e4 d5\nB01\tTwo captures\t1. e4 d5 2. exd5 Qxd5\n"
        "B01\tThree captures\t1. e4 d5 2. exd5 Qxd5 3. Nc3 Qxa2\n"};
    const OpeningBook book(tables);
    ASSERT_EQ(book.fewestPieces(), 29);
    GameOpening opening(book);
    Board board;
    HistoryWriter record(board);
    board.setStartPosition();
    ASSERT_TRUE(record.acceptMoves("e2e4 d7d5 e4d5 d8d5 b1c3 d5a2 a1a2 e7e5"));
    std::vector<int32_t> moves;
    for (int i = 0; i < board.recordedPlies(); ++i) moves.push_back(board.recordedMove(i));
    opening.follow(FenWriter::START, moves);
    std::vector<std::string> names;
    for (int ply = 0; ply <= 8; ++ply) names.push_back(nameOf(opening.at(ply)));
    EXPECT_EQ(names, (std::vector<std::string>{"", "", "B01 Scandinavian", "B01 Scandinavian", "B01 Two captures",
                                               "B01 Two captures", "B01 Three captures", "B01 Three captures",
                                               "B01 Three captures"}));
    // A set-up position with fewer pieces than any named one is named nothing.
    opening.follow("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {});
    EXPECT_EQ(opening.game(), nullptr);
    EXPECT_EQ(OpeningBook::shipped().fewestPieces(), 22);
}

TEST_F(GameOpenings, ThePgnCarriesTheOpeningInPlaceOfTheOneLoaded) {
    const auto tagsOf = [](const std::string& pgn) {
        PgnRead read = PgnReader::read(pgn);
        EXPECT_TRUE(read.ok()) << read.error;
        return read.game;
    };
    ASSERT_TRUE(writer.acceptMoves("e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6"));
    const std::string written = game.pgn("Me", "2025.01.01", "");
    EXPECT_NE(written.find("[Result \"*\"]\n[ECO \"B90\"]\n[Opening \"Sicilian Defense: Najdorf Variation\"]\n"),
              std::string::npos)
        << written;

    // A game loaded with tags of its own: the window's name replaces them, and
    // the file's other tags stay.
    const char* loaded = "[Event \"x\"]\n[ECO \"A00\"]\n[Opening \"Something else\"]\n[Annotator \"y\"]\n\n1. e4 e5 *";
    game.takeUp(tagsOf(loaded), "");
    const PgnGame again = tagsOf(game.pgn("Me", "2025.01.01", ""));
    EXPECT_EQ(again.tag("ECO"), "C20");
    EXPECT_EQ(again.tag("Opening"), "King's Pawn Game");
    EXPECT_EQ(again.tag("Annotator"), "y");
    int ecoTags = 0;
    for (const auto& tag : again.tags) ecoTags += tag.first == "ECO";
    EXPECT_EQ(ecoTags, 1);

    // A game the book does not name keeps the tags it came with, and a game
    // with no name and none of its own has none.
    game.takeUp(tagsOf("[ECO \"E99\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 *"), "");
    EXPECT_EQ(tagsOf(game.pgn("Me", "2025.01.01", "")).tag("ECO"), "E99");
    game.newGame();
    board.acceptFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(game.pgn("Me", "2025.01.01", "").find("[ECO"), std::string::npos);
}

}  // namespace
