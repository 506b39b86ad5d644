// The rules that end a game, judged on set-up positions and played lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/Board.h"
#include "board/GameEnd.h"
#include "board/Squares.h"
#include "search/SearchPool.h"

namespace {

struct Game {
    std::unique_ptr<Board> board = std::make_unique<Board>();
    SearchPool pool{*board};
    Engine& engine = pool.main();
    explicit Game(const char* fen) { board->acceptFen(fen); }
    GameEnd::Outcome outcome() {
        int32_t moves[Global::MAX_MOVES];
        return GameEnd::judge(*board, engine.getLegalMoves(moves) > 0);
    }
    void play(const std::string& uci) {
        const int from = Squares::getNumericPosition(uci.substr(0, 2));
        const int to = Squares::getNumericPosition(uci.substr(2, 2));
        board->makeMove(MoveFunctions::makeMove(*board, to, from), true, true);
    }
};

TEST(GameEnd, SetUpPositions) {
    const struct {
        const char* fen;
        GameEnd::Outcome outcome;
    } cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", GameEnd::WHITE_WINS},
        {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", GameEnd::BLACK_WINS},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 100 90", GameEnd::WHITE_WINS},  // mate comes before the clock
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", GameEnd::STALEMATE},
        {"kB6/2K5/8/8/8/8/8/8 b - - 0 1", GameEnd::STALEMATE},  // K+B v K, but no move: stalemate first
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 100 80", GameEnd::FIFTY_MOVES},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 99 80", GameEnd::NONE},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", GameEnd::INSUFFICIENT_MATERIAL},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", GameEnd::INSUFFICIENT_MATERIAL},
        {"4k3/8/8/8/8/8/8/2B1K3 b - - 0 1", GameEnd::INSUFFICIENT_MATERIAL},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", GameEnd::INSUFFICIENT_MATERIAL},  // both bishops on dark squares
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", GameEnd::INSUFFICIENT_MATERIAL},  // two bishops, one colour
        {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", GameEnd::NONE},  // bishops on both colours
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", GameEnd::NONE},
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", GameEnd::NONE},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", GameEnd::NONE},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", GameEnd::NONE},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", GameEnd::NONE},
    };
    for (const auto& c : cases) {
        Game g(c.fen);
        EXPECT_EQ(g.outcome(), c.outcome) << c.fen;
    }
}

TEST(GameEnd, ThreefoldRepetitionCountsTheSetUpPosition) {
    Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (const char* m : cycle) g.play(m);
    EXPECT_EQ(GameEnd::repetitions(*g.board), 2);
    EXPECT_EQ(g.outcome(), GameEnd::NONE);
    for (const char* m : cycle) g.play(m);
    EXPECT_EQ(GameEnd::repetitions(*g.board), 3);
    EXPECT_EQ(g.outcome(), GameEnd::THREEFOLD_REPETITION);
    // Judging leaves the game as it was.
    EXPECT_EQ(g.board->recordedPlies(), 8);
}

TEST(GameEnd, RepetitionIsOfThePositionWithItsRights) {
    // A rook that goes and comes back has lost its castling right: the set-up
    // position never recurs, the one after the first return does once.
    Game g("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    for (const char* m : {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1", "d8e8"}) g.play(m);
    EXPECT_EQ(GameEnd::repetitions(*g.board), 2);
    EXPECT_EQ(g.outcome(), GameEnd::NONE);
}

}  // namespace

// Mating material, which decides whether a flag fall loses or draws.
TEST(GameEnd, MatingMaterial) {
    const struct {
        const char* fen;
        bool white, black;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", true, false},
        {"4kn2/8/8/8/8/8/8/1B2K3 w - - 0 1", false, false},
        {"4kbb1/8/8/8/8/8/8/1N1NK3 w - - 0 1", true, true},
        {"4k3/8/8/8/8/8/8/R3K2q w - - 0 1", true, true},
        {"4k3/8/8/8/8/8/8/1BN1K3 w - - 0 1", true, false},
    };
    for (const auto& c : cases) {
        Board board;
        board.acceptFen(c.fen);
        EXPECT_EQ(GameEnd::canMate(board, Side::WHITE), c.white) << c.fen;
        EXPECT_EQ(GameEnd::canMate(board, Side::BLACK), c.black) << c.fen;
    }
}
