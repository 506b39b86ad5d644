// Evaluations per second over a fixed set of positions, reached by fixed-seed
// random legal play from the start position and a few middlegame and endgame
// positions. Three figures:
//   full      both caches missed: the slots of every position are emptied first
//   pawn hit  evaluation table missed, pawn table warm (the search's usual case)
//   warm      every position found in the evaluation table
// Each figure is the best of several passes, with the cost of replaying the moves
// (measured by the same loop without evaluating) taken off: with the engine's
// table sizes, and for the full evaluation also with one-entry tables that stay
// in the processor's caches. The counted operator new shows that evaluating
// allocates nothing.
//
// Usage: tavrin_eval_bench [games] [plies]   (default 200 games of 100 plies)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "search/SearchPool.h"

namespace {
std::atomic<int64_t> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Game {
    std::string fen;
    std::vector<int32_t> moves;
};

const char* const STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// Random games, captures preferred so that they run into endgames too.
std::vector<Game> makeGames(int count, int plies) {
    Board b;
    SearchPool pool(b);
    Engine& e = pool.main();
    std::mt19937 rng(1234567);
    int32_t moves[Global::MAX_MOVES];
    std::vector<Game> games;
    for (int g = 0; g < count; ++g) {
        Game game{STARTS[g % 4], {}};
        b.acceptFen(game.fen);
        for (int ply = 0; ply < plies; ++ply) {
            const int n = e.getLegalMoves(moves);
            if (n == 0 || b.drawCount >= 100) break;
            std::vector<int32_t> captures;
            for (int i = 0; i < n; ++i)
                if (MoveFunctions::getCapture(moves[i]) >= 0) captures.push_back(moves[i]);
            const bool capture = !captures.empty() && rng() % 2;
            const int32_t m = capture ? captures[rng() % captures.size()] : moves[rng() % n];
            b.makeMove(m, false, false);
            game.moves.push_back(m);
        }
        games.push_back(std::move(game));
    }
    return games;
}

enum class Mode { REPLAY_ONLY, FULL, PAWN_HIT, WARM };

struct Pass {
    double seconds = 0;
    int64_t positions = 0, checksum = 0, allocs = 0;
};

Pass replay(Board& b, Evaluation2& eval, const std::vector<Game>& games, Mode mode) {
    using Clock = std::chrono::steady_clock;
    Pass pass;
    for (const Game& g : games) {
        b.acceptFen(g.fen);
        const auto t0 = Clock::now();
        for (const int32_t m : g.moves) {
            b.makeMove(m, false, false);
            if (mode == Mode::REPLAY_ONLY) {
                pass.checksum += b.hashValue & 1;
                continue;
            }
            if (mode != Mode::WARM) eval.EvalTable[eval.EvalTable.index(b.hashValue)].key = 0;
            if (mode == Mode::FULL) eval.PawnTable[eval.PawnTable.index(b.pawnHash)].key = 0;
            const int64_t before = allocations.load(std::memory_order_relaxed);
            pass.checksum += eval.getEval(b.turn);
            pass.allocs += allocations.load(std::memory_order_relaxed) - before;
        }
        pass.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        pass.positions += static_cast<int64_t>(g.moves.size());
    }
    return pass;
}

Pass best(Board& b, Evaluation2& eval, const std::vector<Game>& games, Mode mode, int reps) {
    Pass top;
    for (int r = 0; r < reps; ++r) {
        const Pass p = replay(b, eval, games, mode);
        if (r == 0 || p.seconds < top.seconds) top = p;
    }
    return top;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int plies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const std::vector<Game> set = makeGames(games, plies);

    Board board;
    Evaluation2 eval(board);
    constexpr int REPS = 7;
    const Pass base = best(board, eval, set, Mode::REPLAY_ONLY, REPS);
    std::printf("positions %lld (%d games of up to %d plies), best of %d passes\n",
                static_cast<long long>(base.positions), games, plies, REPS);
    std::printf("replaying the moves alone: %.1f ns a position (taken off below)\n",
                1e9 * base.seconds / static_cast<double>(base.positions));

    auto print = [&](const char* name, const Pass& p) {
        const double seconds = std::max(p.seconds - base.seconds, 1e-9);
        const double perEval = seconds / static_cast<double>(p.positions);
        std::printf("  %-42s %10.0f evals/s %8.1f ns/eval  checksum %lld  allocations %lld\n", name,
                    1.0 / perEval, 1e9 * perEval, static_cast<long long>(p.checksum),
                    static_cast<long long>(p.allocs));
    };

    std::printf("engine's table sizes (evaluation %d, pawn %d entries)\n", eval.EvalHASHSIZE, eval.PawnHASHSIZE);
    print("full (both caches missed)", best(board, eval, set, Mode::FULL, REPS));
    best(board, eval, set, Mode::PAWN_HIT, 1);  // fill the pawn table
    print("pawn table hit, evaluation table missed", best(board, eval, set, Mode::PAWN_HIT, REPS));
    best(board, eval, set, Mode::WARM, 1);  // fill the evaluation table
    print("warm (evaluation table hit)", best(board, eval, set, Mode::WARM, REPS));

    // One-entry tables stay in the processor's caches: what is left is the cost
    // of computing the terms, without the memory latency of the probes.
    eval.resizeEvalHash(1);
    eval.resizePawnHash(1);
    std::printf("one-entry tables (no memory stalls)\n");
    print("full (both caches missed)", best(board, eval, set, Mode::FULL, REPS));
    return 0;
}
