// The search: mate and draw scores, the move played, limits and tactics.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "driver/UciInfo.h"
#include "search/BusyMoves.h"
#include "search/SearchLimits.h"
#include "search/SearchPool.h"

namespace {
// The reports of a search as the driver words them.
struct InfoLines : SearchOwner {
    std::vector<std::string> lines;
    void info(const SearchInfo& i) override { lines.push_back(UciInfo::line(i, false)); }
};

struct Searcher {
    std::unique_ptr<Board> board = std::make_unique<Board>();
    HistoryWriter writer{*board};
    SearchPool pool{*board};
    Engine& engine = pool.main();
    InfoLines reports;
    std::vector<std::string>& info = reports.lines;
    explicit Searcher(const char* fen = nullptr) {
        board->newGame();
        if (fen) board->acceptFen(fen);
    }
    // Searches and plays the move found, as the driver does.
    std::string go(int depth, int time = 9999999) {
        SearchRequest request;
        request.depth = depth;
        request.moveTime = time;
        const int32_t best = pool.search(request, &reports);
        if (best != 0) board->makeMove(best, true, true);
        return HistoryWriter::getUCIMove(best);
    }
    // The score text of the last info line ("cp 31", "mate 1").
    std::string lastScore() const {
        const std::string& l = info.back();
        const size_t s = l.find(" score ") + 7, n = l.find(" nodes ");
        return l.substr(s, n - s);
    }
};
}  // namespace

TEST(Search, FindsMateInOne) {
    Searcher s("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(s.go(4), "a1a8");
    EXPECT_EQ(s.lastScore(), "mate 1");
    // The move is played on the board and recorded.
    EXPECT_EQ(s.board->piece_in_square[56], Piece::WROOK);
    ASSERT_EQ(s.writer.getHistory().size(), 1u);
    EXPECT_EQ(s.writer.getHistory()[0], "Ra8 ");
}

TEST(Search, SeesItselfMated) {
    Searcher s("r7/8/8/8/8/8/5k2/7K w - - 0 1");
    EXPECT_EQ(s.go(4), "h1h2");
    EXPECT_EQ(s.lastScore(), "mate -1");
}

TEST(Search, NoLegalMovePlaysNothing) {
    for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",     // stalemate
                            "6rk/5Npp/8/8/8/8/8/6K1 b - - 0 1"}) {  // smothered mate
        Searcher s(fen);
        const int32_t key = s.board->hashValue;
        EXPECT_EQ(s.go(4), "0000") << fen;
        EXPECT_EQ(s.board->hashValue, key);
        EXPECT_EQ(s.board->recordedPlies(), 0);
        EXPECT_TRUE(s.info.empty());
    }
}

TEST(Search, DepthLimitsAndTime) {
    // Depth 2 searches one iteration; a limit below 2 still searches it.
    for (int depth : {2, 1, 0, -5}) {
        Searcher s;
        const std::string move = s.go(depth);
        EXPECT_EQ(s.info.size(), 1u);
        EXPECT_EQ(s.info[0].rfind("info depth 2 score cp ", 0), 0u) << s.info[0];
        EXPECT_EQ(move.size(), 4u);
    }
    // With no time the first iteration is still searched whole, and its best
    // move played; the next one stops at its first node.
    Searcher s, two;
    const std::string move = s.go(49, 0);
    ASSERT_FALSE(s.info.empty());
    EXPECT_EQ(s.info[0], "info depth 2 score cp 10 nodes 122 pv d2d4");
    EXPECT_EQ(s.info.back().rfind("info depth 2 ", 0), 0u) << s.info.back();
    EXPECT_EQ(s.board->recordedPlies(), 1);
    EXPECT_EQ(move, two.go(2));
}

// Tactics with one clearly best move.
TEST(Search, Tactics) {
    struct Case {
        const char* fen;
        int depth;
        const char* best;
    };
    const Case cases[] = {
        {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", 4, "d1d5"},                        // win the queen
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 4, "h5f7"},  // scholar's mate
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, "d1d8"},                  // back-rank mate
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 4, "b7b8q"},                       // promote
    };
    // Helpers put off the moves another searcher is on; every move is still
    // searched, so the same moves are found.
    for (const int threads : {1, 4}) {
        for (const Case& c : cases) {
            Searcher s(c.fen);
            s.pool.setThreads(threads);
            EXPECT_EQ(s.go(c.depth), c.best) << c.fen << " with " << threads << " threads";
        }
    }
}

// A move another searcher is on waits for the node's other moves and is then
// searched. One searcher, with every reply to every root move marked as on
// another searcher's board: the replies searched at depth 3 and more (one ply
// below a depth-4 root) are all put off but the first, and the search finds
// what it finds with nothing marked.
TEST(Search, MovesPutOffAreStillSearched) {
    const char* fens[] = {
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",  // back-rank mate
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/R1B1K1NR w KQkq - 4 4",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
        "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1",
    };
    for (const char* fen : fens) {
        Searcher plain(fen);
        const std::string move = plain.go(4);
        Searcher marked(fen);
        marked.engine.shared.deferBusyMoves = true;
        int32_t roots[Global::MAX_MOVES], replies[Global::MAX_MOVES];
        const int n = marked.engine.getLegalMoves(roots);
        int put = 0;
        for (int i = 0; i < n; ++i) {
            marked.board->makeMove(roots[i], false, true);
            const int k = marked.engine.getLegalMoves(replies);
            for (int j = 0; j < k; ++j)
                marked.engine.shared.busyMoves.enter(
                    BusyMoves::key(marked.board->hashValue, marked.board->hashValue2, replies[j]));
            put += k;
            marked.board->unMake(roots[i], false, true);
        }
        ASSERT_GT(put, 0) << fen;
        EXPECT_EQ(marked.go(4), move) << fen;
        EXPECT_EQ(marked.lastScore(), plain.lastScore()) << fen;
    }
}

TEST(Search, KeepsTheBoardConsistent) {
    // Search from a position with a game record, then take the game back: the
    // start position returns exactly.
    Searcher s;
    const int32_t key = s.board->hashValue, key2 = s.board->hashValue2;
    s.writer.acceptMoves("e2e4 e7e5 g1f3");
    for (int i = 0; i < 4; ++i) s.go(3);
    EXPECT_EQ(s.board->recordedPlies(), 7);
    EXPECT_EQ(s.writer.getHistory().size(), 7u);
    s.board->undoAll();
    EXPECT_EQ(s.board->hashValue, key);
    EXPECT_EQ(s.board->hashValue2, key2);
    // The repetition table holds nothing of the game any more.
    EXPECT_EQ(s.board->repTable.addPosition(s.board->hashValue), 1);
}

// The search works on the engine's own board: the game board hears of the one
// move played, and perft, divide and the legal-move list leave it alone.
TEST(Search, PlaysOnTheGameBoardOnly) {
    struct Notices : BoardObserver {
        int updates = 0;
        void update() override { ++updates; }
    } notices;
    Searcher s;
    s.writer.acceptMoves("e2e4 e7e5");
    s.board->addObserver(&notices);
    const int32_t key = s.board->hashValue, key2 = s.board->hashValue2;
    const int left = s.board->pliesLeft();

    int32_t moves[Global::MAX_MOVES];
    EXPECT_EQ(s.engine.getLegalMoves(moves), 29);
    s.engine.perft = 0;
    s.engine.Perft(s.board->turn, 3);
    EXPECT_EQ(s.engine.perft, 24825);  // the count stockfish gives
    std::ostringstream divide;
    s.engine.Divide(2, divide);
    EXPECT_EQ(notices.updates, 0);
    EXPECT_EQ(s.board->hashValue, key);

    const std::string move = s.go(4);
    EXPECT_EQ(notices.updates, 1);
    ASSERT_EQ(s.writer.getHistory().size(), 3u);
    EXPECT_EQ(s.board->pliesLeft(), left - 1);
    EXPECT_EQ(HistoryWriter::getUCIMove(s.board->recordedMove(2)), move);
    s.board->unMake(s.board->recordedMove(2), true, true);
    EXPECT_EQ(s.board->hashValue, key);
    EXPECT_EQ(s.board->hashValue2, key2);
    s.board->removeObserver(&notices);
}

// The game's earlier positions count on the engine's board: lost otherwise, the
// side to move takes the repetition.
TEST(Search, SeesTheGameRepetitions) {
    const char* lost = "6k1/8/8/8/8/Q7/8/1R5K b - - 0 1";
    Searcher fresh(lost);
    fresh.go(4);
    EXPECT_NE(fresh.lastScore(), "cp -25");
    Searcher s(lost);
    ASSERT_TRUE(s.writer.acceptMoves("g8h8 b1c1 h8g8 c1b1"));
    EXPECT_EQ(s.go(4), "g8h8");
    EXPECT_EQ(s.lastScore(), "cp -25");  // the root's draw score
}

// A new game on the game board clears the engine's transposition table and
// evaluation caches; an engine that is gone is no longer told.
TEST(Search, NewGameClearsTheEngineTables) {
    Board game;
    { SearchPool gone(game); }
    SearchPool kept(game);
    kept.resizeHash(1024);
    kept.resizeEvalHash(4096);
    kept.resizePawnHash(4096);
    const Evaluation2& evaluation = kept.main().evaluation;
    auto filled = [&] {
        int n = 0;
        for (int i = 0; i < 8 * kept.shared.HashTable->getSize(); ++i) n += kept.shared.HashTable->words()[i] != 0;
        for (int i = 0; i < evaluation.EvalTable.getSize(); ++i) n += evaluation.EvalTable[i].key != 0;
        for (int i = 0; i < evaluation.PawnTable.getSize(); ++i) n += evaluation.PawnTable[i].key != 0;
        return n;
    };
    game.newGame();
    SearchRequest request;
    request.depth = 3;
    kept.search(request);
    EXPECT_GT(filled(), 0);
    game.newGame();
    EXPECT_EQ(filled(), 0);
}

// More root moves than ordering values below 256: the list still sorts and the
// search still finds the mate.
TEST(Search, CrowdedRoot) {
    Searcher s("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    s.go(3);
    EXPECT_EQ(s.lastScore(), "mate 1");
}

// A placement searched with one side to move leaves nothing in the tables that a
// search with the other side to move can take for its own: it finds no table
// move at its root and plays and scores as a fresh engine does. (Node counts may
// differ by the odd genuine transposition, which the table rightly shares.)
TEST(Search, TheOtherSideToMoveIsAnotherPosition) {
    const char* placements[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
        "4k3/8/8/3q4/8/8/3R4/4K3",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
    };
    for (const char* placement : placements) {
        SCOPED_TRACE(placement);
        const std::string white = std::string(placement) + " w - - 0 1";
        const std::string black = std::string(placement) + " b - - 0 1";
        Searcher reused(white.c_str());
        reused.go(3);
        reused.board->acceptFen(black);
        int32_t tableMoves[Global::MAX_MOVES];
        reused.engine.getLegalMoves(tableMoves);  // takes the game position onto the engine's board
        const int index = reused.engine.shared.HashTable->indexOf(reused.board->hashValue);
        EXPECT_EQ(reused.engine.getHashMoves(index, tableMoves), 0);
        reused.info.clear();
        const std::string move = reused.go(3);
        Searcher fresh(black.c_str());
        EXPECT_EQ(move, fresh.go(3));
        EXPECT_EQ(reused.lastScore(), fresh.lastScore());
    }
}

// Helpers on threads of their own, driven as the window drives the engine: the
// search on a worker, stopped from another thread through its input, tables and
// thread counts changed between searches. Run under the thread sanitizer too.
TEST(Search, HelpersStopAndChangeBetweenSearches) {
    struct Flag : SearchOwner {
        std::atomic<bool> raised{false};
        bool stopRequested() override { return raised.load(); }
    } flag;
    Searcher s("r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13");
    s.pool.setThreads(4);
    EXPECT_EQ(s.pool.threadCount(), 4);
    int32_t best = 0;
    SearchRequest infinite;
    infinite.infinite = true;
    std::thread worker([&] { best = s.pool.search(infinite, &flag); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    flag.raised = true;
    worker.join();
    EXPECT_TRUE(s.pool.stopped());
    int32_t legal[Global::MAX_MOVES];
    const int n = s.engine.getLegalMoves(legal);
    for (int i = 0; i < n; ++i) legal[i] = MoveFunctions::moveOnly(legal[i]);
    EXPECT_NE(std::find(legal, legal + n, best), legal + n);
    // The summed count covers the helpers' nodes as well as the main searcher's.
    EXPECT_GT(s.pool.allPrune(), s.engine.prune);

    flag.raised = false;
    s.board->newGame();
    s.pool.resizeHash(2048);
    s.pool.resizeEvalHash(1000);
    s.pool.setThreads(2);
    EXPECT_EQ(s.pool.threadCount(), 2);
    const std::string played = s.go(5);
    EXPECT_EQ(played, s.info.back().substr(s.info.back().rfind(' ') + 1));
    EXPECT_FALSE(s.pool.stopped());
    EXPECT_EQ(s.info.back().rfind("info depth 5 ", 0), 0u);
    s.pool.setThreads(1);
    EXPECT_EQ(s.pool.threadCount(), 1);
}

// A pool whose helper threads cannot all be started ends the ones it started,
// says so, and searches on with one searcher (the sanitizers watch the unwinding).
TEST(Search, AThreadThatCannotStartLeavesOneSearcher) {
    Searcher s;
    int started = 0;
    const SearchThreads::Starter failsThird = [&started](std::function<void()> body) {
        if (++started == 3) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
    EXPECT_THROW(s.pool.setThreads(8, failsThird), std::system_error);
    EXPECT_EQ(started, 3);
    EXPECT_EQ(s.pool.threadCount(), 1);
    EXPECT_EQ(s.go(4), Searcher().go(4));
    s.pool.setThreads(3);
    EXPECT_EQ(s.pool.threadCount(), 3);
}
