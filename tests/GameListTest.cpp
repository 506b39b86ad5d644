// A file of several games through the game model: listed by their tags, a
// bad game among good ones listed with its fault, the moves read afterwards
// (naming each game's opening), a filter, the game chosen taken up, and
// written back in its place with every other byte of the file as it was.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "game/Game.h"
#include "game/GameList.h"
#include "notation/HistoryWriter.h"

namespace {

const std::string FILE_OF_FIVE =
    "[Event \"Spring Open\"]\n[Date \"2024.03.01\"]\n[White \"Abel, Ruth\"]\n[Black \"Brandt, Jonas\"]\n"
    "[Result \"1-0\"]\n\n1. c4 e6 2. Nc3 Nf6 3. d4 Bb4 4. Qc2 1-0\n\n"
    // A move that is not legal: found when the moves are read.
    "[Event \"Spring Open\"]\n[White \"Castell, Mira\"]\n[Black \"Abel, Ruth\"]\n[Result \"0-1\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6\n3. Bb5 Nf9 0-1\n\n"
    // A tag that cannot be read: found when the file is listed.
    "[Event \"Rapid Cup\"]\n[White Dahl]\n[Black \"Castell, Mira\"]\n\n1. d4 d5 *\n\n"
    // The file's own opening tags, which the window's name replaces.
    "[Event \"Rapid Cup\"]\n[White \"Brandt, Jonas\"]\n[Black \"Dahl, Otto\"]\n[Result \"1/2-1/2\"]\n"
    "[ECO \"A00\"]\n[Opening \"Something\"]\n\n1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 1/2-1/2\n\n"
    "[Event \"Club Championship\"]\n[White \"Ekberg, Lena\"]\n[Black \"Abel, Ruth\"]\n[Result \"*\"]\n"
    "[ECO \"B01\"]\n[Opening \"Scandinavian Defense\"]\n\n1. e4 d5 *\n";

GameList listOf(const std::string& text) { return GameList(std::make_unique<std::istringstream>(text)); }

TEST(GameList, ListsTheGamesByTheirTagsAndReadsTheirMovesAfterwards) {
    GameList list = listOf(FILE_OF_FIVE);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_FALSE(list.failedToEnd());
    const GameList::Entry& first = list.games()[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.white, "Abel, Ruth");
    EXPECT_EQ(first.black, "Brandt, Jonas");
    EXPECT_EQ(first.result, "1-0");
    EXPECT_EQ(first.date, "2024.03.01");
    EXPECT_EQ(first.event, "Spring Open");
    // Listed from the tags alone: the file's opening tags stand until the moves are read.
    EXPECT_EQ(list.games()[0].opening, "");
    EXPECT_EQ(list.games()[3].opening, "A00 Something");
    EXPECT_EQ(list.unreadable(), std::vector<int>{3});
    EXPECT_EQ(list.games()[2].error, "cannot read the tag");
    EXPECT_EQ(list.games()[2].errorLine, 18);

    // Read a game at a time while the deadline has passed.
    EXPECT_TRUE(list.readMoves(std::chrono::steady_clock::now()));
    EXPECT_EQ(list.movesReadCount(), 1);
    EXPECT_FALSE(list.readMoves(std::chrono::steady_clock::time_point::max()));
    EXPECT_EQ(list.movesReadCount(), 5);
    // The window's names, the Nimzo-Indian by transposition; a bad game is
    // reported with the file's line, and the games after it are read.
    // (A game that does not read is not named.)
    const std::vector<std::string> openings = {"E32 Nimzo-Indian Defense: Classical Variation", "", "",
                                               "B90 Sicilian Defense: Najdorf Variation", "B01 Scandinavian Defense"};
    for (std::size_t i = 0; i < openings.size(); ++i) EXPECT_EQ(list.games()[i].opening, openings[i]) << i;
    EXPECT_EQ(list.unreadable(), (std::vector<int>{2, 3}));
    EXPECT_EQ(list.games()[1].error, "\"Nf9\" is not a legal move for Black at move 3");
    EXPECT_EQ(list.games()[1].errorLine, 15);

    // The game chosen is read in full, with its text and place in the file.
    const GameList::Chosen chosen = list.read(3);
    ASSERT_TRUE(chosen.read.ok()) << chosen.read.error;
    EXPECT_EQ(chosen.read.game.moves.size(), 10u);
    EXPECT_EQ(chosen.read.game.tag("Opening"), "Something");
    EXPECT_EQ(chosen.text.number, 4);
    EXPECT_EQ(FILE_OF_FIVE.substr(chosen.text.offset, chosen.text.text.size()), chosen.text.text);
    EXPECT_TRUE(chosen.text.text.ends_with("a6 1/2-1/2"));
    const GameList::Chosen bad = list.read(2);
    EXPECT_FALSE(bad.read.ok());
    EXPECT_EQ(bad.read.line, 18);
}

TEST(GameList, TheFilterKeepsTheGamesWithEveryWordInAnyColumn) {
    GameList list = listOf(FILE_OF_FIVE);
    list.readMoves(std::chrono::steady_clock::time_point::max());
    const struct {
        const char* filter;
        std::vector<int> games;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"  ", {0, 1, 2, 3, 4}},
        {"abel", {0, 1, 4}},
        {"ABEL spring", {0, 1}},
        {"rapid 1/2", {3}},
        {"najdorf", {3}},
        {"b01", {4}},
        {"2024.03", {0}},
        {"5", {4}},  // the number column
        {"abel nobody", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(list.matching(c.filter), c.games) << c.filter;
}

TEST(GameList, AGameTheFileNoLongerHoldsWhereItWasIsNotTakenUp) {
    // The file as listed, then changed under the list: the second game is longer now.
    std::string text = FILE_OF_FIVE;
    auto stream = std::make_unique<std::stringstream>(text);
    std::stringstream& file = *stream;
    GameList list(std::move(stream));
    text.insert(text.find("Castell, Mira\"]"), "Dr. ");
    file.str(text);
    const GameList::Chosen chosen = list.read(1);
    EXPECT_FALSE(chosen.read.ok());
    EXPECT_EQ(chosen.read.error, "the file no longer holds this game where it was: open the file again");
    EXPECT_TRUE(list.read(0).read.ok());  // the first still stands where it was
}

struct GameFixture : ::testing::Test {
    GameFixture() { board.newGame(); }
    Board board;
    HistoryWriter writer{board};
    Game game{board, writer};
};
using GameInAFile = GameFixture;

TEST_F(GameInAFile, IsWrittenBackInItsPlaceAndNothingElseOfTheFileChanges) {
    // Windows line ends, comments between the games and a last game without
    // a line end after it: all of it stays, byte for byte.
    std::string file;
    for (char c : FILE_OF_FIVE) {
        if (c == '\n') file += '\r';
        file += c;
    }
    file.insert(file.find("[Event \"Rapid Cup\"]"), "{between the games}\r\n%escaped\r\n");
    file.pop_back();
    file.pop_back();
    const struct {
        int index;
        const char* move;
        const char* end;
    } cases[] = {{0, "h7h6", "4. Qc2 h6 *"}, {3, "h2h3", "6. h3 *"}, {4, "e4d5", "2. exd5 *"}};
    for (const auto& [index, move, end] : cases) {
        GameList list = listOf(file);
        GameList::Chosen chosen = list.read(index);
        ASSERT_TRUE(chosen.read.ok()) << chosen.read.error;
        game.takeUp(std::move(chosen.read.game), "games.pgn");
        game.file.setPlace({chosen.text.number, chosen.text.offset, chosen.text.text});
        EXPECT_TRUE(game.file.oneOfSeveral());
        ASSERT_TRUE(writer.acceptMoves(move));
        const std::string pgn = game.pgn("Me", "2025.01.01", "");
        const std::optional<GameFile::Replaced> replaced = game.file.replacedIn(file, pgn);
        ASSERT_TRUE(replaced.has_value());
        const std::size_t at = chosen.text.offset, after = at + chosen.text.text.size();
        // Before and after the game, the bytes of the file as they were.
        EXPECT_EQ(replaced->file.substr(0, at), file.substr(0, at));
        EXPECT_EQ(replaced->file.substr(at + replaced->text.size()), file.substr(after));
        EXPECT_EQ(replaced->file.substr(at, replaced->text.size()), replaced->text);
        // The game in the file's line ends, ending at its result as before.
        EXPECT_EQ(replaced->text.find('\n'), replaced->text.find("\r\n") + 1);
        EXPECT_TRUE(replaced->text.ends_with(end)) << replaced->text;
        // Listed again, the file has the same games, the changed one with its move.
        GameList again = listOf(replaced->file);
        ASSERT_EQ(again.size(), list.size());
        const GameList::Chosen back = again.read(index);
        ASSERT_TRUE(back.read.ok()) << back.read.error;
        EXPECT_EQ(back.read.game.moves, game.moves());
        EXPECT_EQ(back.text.text, replaced->text);
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(again.games()[i].white, list.games()[i].white);
        }
        // Once written, the game stands there as its new text; the file as it
        // was no longer holds that.
        game.file.placeNow(replaced->text);
        EXPECT_TRUE(game.file.replacedIn(replaced->file, pgn).has_value());
        EXPECT_FALSE(game.file.replacedIn(file, pgn).has_value());
    }
    // Saved elsewhere, the game is its file's only one.
    game.file.set("other.pgn", GameFormat::PGN);
    EXPECT_FALSE(game.file.oneOfSeveral());
}

}  // namespace
