// The root of the search: iterative deepening over the root moves, time
// control, and the "info" line of each iteration.

#include <algorithm>
#include <chrono>

#include "notation/HistoryWriter.h"
#include "search/Engine.h"
#include "search/Score.h"
#include "search/SearchThreads.h"

namespace {
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Root ordering values stay in 0..255 so that sorting as integers keeps them in order.
int32_t withOrder(int32_t move, int value) { return MoveFunctions::setValue(move, std::clamp(value, 0, 255)); }
}  // namespace

bool Engine::timeLeft() {
    // A search that has stopped reads no more input: a "stop", "isready" or
    // "quit" behind the one that ended it belongs to what comes after its
    // "bestmove".
    if (stopped()) return false;
    if (input && input->stopRequested()) return false;
    if (infinite) {
        nextTimeCheck += 1000;
        return true;
    }
    const int64_t now = nowMs();
    if (now >= mills2) return false;
    nextTimeCheck += std::min<int64_t>((mills2 - now) / 50, 25000);
    return true;
}

int32_t Engine::search(bool infiniteSearch, int maxDepth, int time) {
    Tavrin.copyPosition(game, true);
    shared.ancient = (Tavrin.moveCount / 2) % 8;
    shared.stop.store(false, std::memory_order_relaxed);
    if (!threads) return rootSearch(infiniteSearch, maxDepth, time);
    // The helpers may run a ply past the main searcher's limit: they end when it does.
    threads->start(std::min(maxDepth, MAX_PLY / 2) + 1);
    const int32_t best = rootSearch(infiniteSearch, maxDepth, time);
    const bool wasStopped = stopped();
    shared.stop.store(true, std::memory_order_relaxed);
    threads->wait();
    shared.stop.store(wasStopped, std::memory_order_relaxed);
    return best;
}

int32_t Engine::rootSearch(bool infiniteSearch, int maxDepth, int time) {
    Board& b = Tavrin;
    // The root needs room for its move and the opponent's reply on the history.
    if (b.pliesLeft() < 3) return 0;
    infinite = infiniteSearch;
    for (auto* table : {&Hist, &Hist2})
        for (auto& row : *table)
            for (int& h : row) h = shared.ancient == 7 ? 0 : h / 10;

    theSide = b.turn;
    mills1 = nowMs();
    mills2 = mills1 + time;
    // Only the main searcher reads the clock and the input.
    nextTimeCheck = helper ? INT64_MAX : std::min<int64_t>(15 * int64_t{time}, 1000);
    prune = hashPrune = visitedNodes = 0;
    fCount = 0;

    int32_t moves[Global::MAX_MOVES];
    int count;
    if (inCheck(theSide)) {
        count = getCheckEscapes(theSide, moves);
    } else {
        count = getMoves(theSide, moves, 0);
        int32_t captures[Global::MAX_MOVES];
        const int n = getCaptures(theSide, captures);
        std::copy(captures, captures + n, moves + count);
        count += n;
        std::sort(moves, moves + count);
    }
    for (int row = 0; row < 15; ++row) killerMoves[row][0] = killerMoves[row][1] = 0;

    int32_t bestMove = 0;
    int bestScore = 0;
    bool haveBest = false;
    // A limit below 2 still searches the first iteration, so that a move is found.
    const int lastDepth = std::max(maxDepth, 2);
    for (int depth = firstDepth; depth <= lastDepth && !(stopped() && haveBest); ++depth) {
        theSide = b.turn;
        int alpha = Score::LOWEST;
        int best = Score::ROOT_NO_SCORE;
        bool searchedOne = false;
        for (int i = count - 1; i >= 0; --i) {
            const int32_t m = moves[i];
            const int r = b.makeMove(m, false, true);
            if (inCheck(theSide)) {
                moves[i] = MoveFunctions::moveOnly(m);
                b.unMake(m, false, true);
                continue;
            }
            int score;
            if (r >= 2 || b.drawCount >= 100) {
                score = Score::DRAW_AT_ROOT;
            } else if (!inCheck(-theSide) && !b.hasLegalMove()) {
                score = Score::DRAW_AT_ROOT;  // stalemate
            } else if (searchedOne && depth >= 3) {
                score = -Max(-theSide, depth - 1, -alpha - 1, -alpha, NodeFlags{});
                if (score > alpha) {
                    score = -Max(-theSide, depth - 1, Score::ROOT_WIDE_BOUND, -alpha, NodeFlags{});
                }
            } else {
                score = -Max(-theSide, depth - 1, Score::ROOT_WIDE_BOUND, -alpha, NodeFlags{});
            }
            if ((score > best && !stopped()) || !haveBest) {
                moves[i] = withOrder(m, 200 - i);
                bestMove = m;
                bestScore = score;
                alpha = best = score;
                haveBest = true;
                searchedOne = true;
            } else {
                moves[i] = withOrder(m, i);
            }
            b.unMake(m, false, true);
        }
        if (!haveBest) break;  // no legal move
        const int reported = stopped() ? depth - 1 : depth;
        std::string score;
        if (Score::isMateScore(bestScore))
            score = "mate " + std::to_string(Score::mateInMoves(bestScore));
        else
            score = "cp " + std::to_string(bestScore);
        if (onInfo)
            onInfo("info depth " + std::to_string(reported) + " score " + score + " nodes " + std::to_string(allPrune()) +
                   " pv " + HistoryWriter::getUCIMove(bestMove));
        std::sort(moves, moves + count);
    }

    return haveBest ? MoveFunctions::moveOnly(bestMove) : 0;
}
