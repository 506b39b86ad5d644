// The root of the search: iterative deepening over the root moves. What the
// main searcher does beside it (the clock, the reports) is MainSearch's.

#include <algorithm>
#include <array>
#include <functional>

#include "search/Engine.h"
#include "search/RootControl.h"
#include "search/RootLines.h"
#include "search/Score.h"

namespace {
// Root ordering values stay in 0..255 so that sorting as integers keeps them in order.
int32_t withOrder(int32_t move, int value) { return MoveFunctions::setValue(move, std::clamp(value, 0, 255)); }
}  // namespace

bool Engine::timeLeft() { return control->timeLeft(*this); }

int Engine::rootMoves(int side, int32_t* moves) {
    int count;
    if (inCheck(side)) {
        count = getCheckEscapes(side, moves);
    } else {
        count = getMoves(side, moves, 0);
        int32_t captures[Global::MAX_MOVES];
        const int n = getCaptures(side, captures);
        std::copy(captures, captures + n, moves + count);
        count += n;
        std::sort(moves, moves + count);
    }
    // "searchmoves": the root searches those moves alone, when any is here.
    const auto& only = shared.searchMoves;
    const auto listed = [&](int32_t m) {
        return std::find(only.begin(), only.end(), MoveFunctions::moveOnly(m)) != only.end();
    };
    if (std::any_of(moves, moves + count, listed))
        count = static_cast<int>(std::remove_if(moves, moves + count, std::not_fn(listed)) - moves);
    return count;
}

int Engine::rootMoveScore(int side, int depth, int alpha, bool narrow, int r, bool& searched) {
    Board& b = Tavrin;
    searched = false;
    if (r >= 2 || b.drawCount >= 100) return Score::DRAW_AT_ROOT;
    if (!inCheck(-side) && !b.hasLegalMove()) return Score::DRAW_AT_ROOT;  // stalemate
    searched = true;
    if (narrow) {
        const int score = -Max(-side, depth - 1, -alpha - 1, -alpha, NodeFlags{});
        if (score <= alpha) return score;
    }
    return -Max(-side, depth - 1, Score::ROOT_WIDE_BOUND, -alpha, NodeFlags{});
}

int32_t Engine::rootSearch(RootControl& rootControl, int lastDepth) {
    Board& b = Tavrin;
    // The root needs room for its move and the opponent's reply on the history.
    if (b.pliesLeft() < 3) return 0;
    control = &rootControl;
    for (auto* table : {&Hist, &Hist2})
        for (auto& row : *table)
            for (int& h : row) h = shared.ancient == 7 ? 0 : h / 10;
    prune = hashPrune = visitedNodes = 0;
    control->rootStarted(*this);

    const int side = b.turn;
    int32_t moves[Global::MAX_MOVES];
    const int count = rootMoves(side, moves);
    for (int row = 0; row < 15; ++row) killerMoves[row][0] = killerMoves[row][1] = 0;

    int32_t bestMove = 0;
    bool haveBest = false;
    RootLines lines;
    collectPv = control->collectsPv();
    selDepth = 0;
    // A limit below 2 still searches the first iteration, so that a move is found.
    for (int depth = firstDepth; depth <= std::max(lastDepth, 2) && !(stopped() && haveBest); ++depth) {
        lines.reset(control->linesWanted());
        for (int i = count - 1; i >= 0; --i) {
            const int32_t m = moves[i];
            const int r = b.makeMove(m, false, true);
            if (inCheck(side)) {
                moves[i] = MoveFunctions::moveOnly(m);
                b.unMake(m, false, true);
                continue;
            }
            control->searching(*this, depth, m, count - i);
            const bool full = lines.full();
            const int alpha = full ? lines.lastScore() : Score::LOWEST;
            bool searched;
            const int score = rootMoveScore(side, depth, alpha, full && depth >= 3, r, searched);
            const int best = full ? alpha : Score::ROOT_NO_SCORE;
            if ((score > best && !stopped()) || !haveBest) {
                moves[i] = withOrder(m, 200 - i);
                // The root's children are at ply 1: their line is row 1.
                if (lines.insert(m, score, pvTable[1].data(), collectPv && searched ? pvLength[1] : 0) == 0)
                    bestMove = m;
                haveBest = true;
            } else {
                moves[i] = withOrder(m, i);
            }
            b.unMake(m, false, true);
        }
        if (!haveBest) break;  // no legal move
        const bool goOn = control->iterationDone(*this, depth, lines, moves, count);
        std::sort(moves, moves + count);
        if (!goOn) break;
    }
    stopHeld = false;
    control = nullptr;
    return haveBest ? MoveFunctions::moveOnly(bestMove) : 0;
}

void HelperRoot::rootStarted(Engine& searcher) {
    const SearchShared& shared = searcher.shared;
    searcher.nextTimeCheck = shared.nodeBound > 0 || shared.deadline != INT64_MAX ? shared.checkInterval : INT64_MAX;
}

bool HelperRoot::timeLeft(Engine& searcher) {
    const SearchShared& shared = searcher.shared;
    if (searcher.stopped()) return false;
    if (shared.nodeBound > 0 && allNodes() >= shared.nodeBound) return false;
    if (shared.deadline != INT64_MAX && nowMs() >= shared.deadline) return false;
    searcher.nextTimeCheck += shared.checkInterval;
    return true;
}
