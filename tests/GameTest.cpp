// The game a person plays in the window, held without the window: the words
// it counts moves in, the engine's name and limits, the formats of its files,
// a game taken up from PGN with its tags, notes and analysis, and the round
// trip of such a game through PGN.

#include <gtest/gtest.h>

#include <algorithm>

#include "board/Board.h"
#include "game/Game.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"
#include "search/TimeBudget.h"

namespace {

struct GameFixture : ::testing::Test {
    GameFixture() { board.newGame(); }
    Board board;
    HistoryWriter writer{board};
    Game game{board, writer};
};
using GameModel = GameFixture;

TEST_F(GameModel, CountsMovesAsMovesAndNamesTheSideOfTheShownOne) {
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3"));
    EXPECT_EQ(game.movesText(13), "7 moves");
    EXPECT_EQ(game.movesText(1), "1 move");
    EXPECT_EQ(game.movesText(0), "no moves");
    game.show(12);
    EXPECT_EQ(game.reviewText(), "Reviewing move 6 of 7, Black: End returns to the game");
    game.show(0);
    EXPECT_EQ(game.reviewText(), "Reviewing the start position: End returns to the game");
    EXPECT_EQ(game.shown().getFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    game.show(13);
    EXPECT_FALSE(game.reviewing());
    // A set-up position keeps its move numbers; Black moved first there.
    board.acceptFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 30");
    ASSERT_TRUE(writer.acceptMoves("e8d7 a1a7 d7e6"));
    EXPECT_EQ(game.movesText(3), "2 moves");
    game.show(1);
    EXPECT_EQ(game.reviewText(), "Reviewing move 30 of 31, Black: End returns to the game");
}

TEST_F(GameModel, TheEngineIsNamedWithItsLevelAndStrengthAndSpendsItsClock) {
    game.searchTime = 1000;
    game.searchDepth = SearchLimits::NO_DEPTH_LIMIT;
    EXPECT_EQ(game.engineName(), "Tavrin (1 second)");
    game.elo = 1000;
    EXPECT_EQ(game.engineName(), "Tavrin (1 second, Beginner 1000)");
    EXPECT_EQ(game.engineLimits(false).time, 1000);
    game.clock.reset(300000, 3000);
    EXPECT_EQ(game.levelText(), "5 min + 3 s");
    EXPECT_EQ(game.engineLimits(false).time, TimeBudget::forMove(300000, 3000, 40));
    EXPECT_EQ(game.engineLimits(true).time, Game::HINT_TIME);
}

TEST(GameFile, TheNameSaysTheFormat) {
    EXPECT_EQ(GameFile::formatFor("games/a.pgn", GameFormat::RECORD), GameFormat::PGN);
    EXPECT_EQ(GameFile::formatFor("A.PGN", GameFormat::RECORD), GameFormat::PGN);
    EXPECT_EQ(GameFile::formatFor("a.txt", GameFormat::PGN), GameFormat::RECORD);
    EXPECT_EQ(GameFile::formatFor("a.game", GameFormat::PGN), GameFormat::PGN);
    EXPECT_EQ(GameFile::formatFor("my.games/a", GameFormat::RECORD), GameFormat::RECORD);
}

TEST_F(GameModel, AGameTakenUpFromPgnKeepsItsTagsNotesAndAnalysisThroughAnotherSave) {
    const std::string text =
        "[Event \"Club\"]\n[Site \"Leeds\"]\n[Date \"2024.03.09\"]\n[Round \"4\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n"
        "[Result \"*\"]\n[ECO \"C20\"]\n\n{Notes} 1. e4 {[%eval 0.30]} 1... e5 {[%eval 0.25]} 2. Nf3 $1 {good} "
        "{[%eval 0.35]} (2. f4 exf4) 2... Qh4 $4 {[%eval 9.50]} (2... Nc6 3. Bb5) *\n";
    PgnRead read = PgnReader::read(text);
    ASSERT_TRUE(read.ok()) << read.error;
    game.takeUp(std::move(read.game), "club.pgn");
    EXPECT_EQ(game.file.path(), "club.pgn");
    EXPECT_EQ(game.file.format(), GameFormat::PGN);
    EXPECT_TRUE(game.waiting);
    EXPECT_FALSE(game.unsaved());
    ASSERT_EQ(game.analysis.moves.size(), 4u);
    EXPECT_EQ(game.analysis.mark(3), GameAnalysis::BLUNDER_MARK);
    EXPECT_EQ(game.analysis.positions[4].white, 950);
    EXPECT_EQ(game.analysis.describe(3, "Qh4"), "Qh4?? +9.50, lost 9.15; better 2... Nc6 3. Bb5 +0.35");
    // Written again, everything is there (a variation of an unmarked move
    // moves before the score), and it reads back to the same text.
    const std::string written = game.pgn("Me", "2025.01.01", "here");
    std::string flat = written;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (const char* part : {"[Event \"Club\"]", "[White \"Ann\"]", "[ECO \"C40\"]", "{Notes} 1. e4 {[%eval 0.30]}",
                             "1... e5 {[%eval 0.25]}", "2. Nf3 $1 {good} (2. f4 exf4) {[%eval 0.35]}",
                             "2... Qh4 $4 {[%eval 9.50]} (2... Nc6 3. Bb5) *"})
        EXPECT_NE(flat.find(part), std::string::npos) << part << "\n" << written;
    PgnRead again = PgnReader::read(written);
    ASSERT_TRUE(again.ok()) << again.error;
    game.takeUp(std::move(again.game), "club.pgn");
    EXPECT_EQ(game.pgn("Me", "2025.01.01", "here"), written);

    // Played on, nothing of the game before is lost.
    game.play(HistoryWriter::uciMove(board, "f3h4"));
    EXPECT_TRUE(game.unsaved());
    const std::string more = game.pgn("Me", "2025.01.01", "here");
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    flat = more;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("2... Qh4 $4 {[%eval 9.50]} (2... Nc6 3. Bb5) 3. Nxh4 *"), std::string::npos) << more;
    // The opening is the window's name for the moves, in place of the file's.
    EXPECT_NE(more.find("[ECO \"C40\"]\n[Opening \"King's Knight Opening\"]"), std::string::npos) << more;
}

TEST_F(GameModel, ANewGameHasTheSevenTagsWithTheEngineAndThePlayer) {
    game.engineSide = Side::WHITE;
    ASSERT_TRUE(writer.acceptMoves("e2e4"));
    const std::string text = game.pgn("Dana", "2025.01.01", "");
    EXPECT_NE(text.find("[White \"Tavrin (4 ply)\"]\n[Black \"Dana\"]"), std::string::npos) << text;
    EXPECT_EQ(game.file.format(), GameFormat::RECORD);
}

}  // namespace
