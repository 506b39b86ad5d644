/*
 * Runs two measuring modes on a board and search pool of their own, writing results to the streams
 * passed in and returning an exit status. Both set up the position first and start the clock only
 * afterwards, so set-up is not part of the reported times. perft counts the move tree of one
 * position through the pool's main engine, while bench puts a fixed list of positions through the
 * whole pool and adds up the counts.
 */
#include "driver/CommandLine.h"

#include <chrono>
#include <memory>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"

namespace {
// The steady clock is unaffected by changes to the system time, so a duration cannot come out
// negative.
int64_t elapsedMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Openings, middlegames and endings with tactics, passed pawns and both sides castled.
const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "2r3k1/pp3ppp/2n1p3/3pP3/3P4/2P2N2/P4PPP/2R3K1 b - - 0 22",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 40",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    // Openings a few moves in.
    "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6",
    "rnbqk1nr/ppp2ppp/4p3/3p4/1b1PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 2 4",
    "rn1qkbnr/pp2pppp/2p5/3pPb2/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 1 4",
    "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N3P1/PP1PPP1P/R1BQKBNR b KQkq - 0 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/8/5NP1/PPPPPPBP/RNBQ1RK1 b kq - 1 4",
    "rnbqkbnr/pppp1ppp/8/8/4Pp2/5N2/PPPP2PP/RNBQKB1R b KQkq - 1 3",
    "rnb1kbnr/ppp1pppp/8/q7/8/2N5/PPPP1PPP/R1BQKBNR w KQkq - 2 4",
    "r1bqk2r/pppp1ppp/2n2n2/8/1bBPP3/5N2/PP1B1PPP/RN1QK2R b KQkq - 2 7",
    // Promotions, pins, checks, sharp exchanges and endings.
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "4k3/3npp2/6Q1/1B6/8/8/8/4RK2 b - - 0 1",
    "r3k2r/8/8/3B4/4b3/8/8/R3K2R w KQkq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "4r2k/8/8/8/7q/2b1R3/3P1B2/4K3 w - - 0 1",
    "8/5bk1/8/2Pp4/8/1K6/8/8 w - d6 0 1",
    "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
};
}  // namespace

namespace CommandLine {

// The start position is set up first and replaced when a FEN is given. A FEN that makes acceptFen
// throw is reported on err with status 2, before anything is counted.
int perft(int depth, const std::string& fen, std::ostream& out, std::ostream& err) {
    auto board = std::make_unique<Board>();
    board->newGame();
    if (!fen.empty()) {
        try {
            board->acceptFen(fen);
        } catch (const std::exception& e) {
            err << "tavrin: " << e.what() << '\n';
            return 2;
        }
    }
    SearchPool pool(*board);
    Engine& engine = pool.main();
    const auto start = std::chrono::steady_clock::now();
    engine.Perft(board->getTurn(), depth);
    const int64_t ms = elapsedMs(start);
    // A run shorter than a millisecond measures as 0 ms, and the rate is then printed as 0 instead
    // of dividing by zero.
    out << "nodes " << engine.perft << " time " << ms << " ms nps " << (ms > 0 ? engine.perft * 1000 / ms : 0)
        << std::endl;
    return 0;
}

// One board and one pool serve all positions. The pool refers to the board, so the board is
// declared first and outlives it.
int bench(int depth, int threads, std::ostream& out) {
    auto board = std::make_unique<Board>();
    SearchPool pool(*board);
    pool.setThreads(threads);
    int64_t nodes = 0, visited = 0, totalMs = 0;
    int n = 0;
    for (const char* fen : BENCH_POSITIONS) {
        // Without this reset, entries left by one position would alter the node counts of the
        // next, and the total would depend on the order of the list.
        board->newGame();  // fresh search and evaluation tables
        board->acceptFen(fen);
        const auto start = std::chrono::steady_clock::now();
        SearchRequest request;
        request.depth = depth;
        const int32_t best = pool.search(request);
        const int64_t ms = elapsedMs(start);
        // The counts are read after each search and added up here, so the totals cover the whole
        // list.
        nodes += pool.allPrune();
        visited += pool.allVisitedNodes();
        totalMs += ms;
        out << "position " << ++n << " bestmove " << HistoryWriter::getUCIMove(best) << " nodes " << pool.allPrune()
            << " time " << ms << " ms" << std::endl;
    }
    // Every node entered, comparable with other engines' benches; the signature
    // below counts the horizon nodes alone. With helpers both are sums over all
    // searchers, and the times are the main searcher's to reach the depth.
    out << "Visited: " << visited << " nodes " << (totalMs > 0 ? visited * 1000 / totalMs : 0) << " nps" << std::endl;
    // The rate comes from the summed nodes and times, not from an average of rates: 50000 nodes in
    // 200 ms give 250000 nps.
    out << "Bench: " << nodes << " nodes " << totalMs << " ms " << (totalMs > 0 ? nodes * 1000 / totalMs : 0)
        << " nps" << std::endl;
    return 0;
}

}  // namespace CommandLine
