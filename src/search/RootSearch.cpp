// The root of the search: iterative deepening over the root moves, time
// control, and the "info" line of each iteration.

#include <algorithm>
#include <array>
#include <chrono>

#include "notation/HistoryWriter.h"
#include "search/Engine.h"
#include "search/Score.h"
#include "search/SearchThreads.h"
#include "search/StrengthLimit.h"

namespace {
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Root ordering values stay in 0..255 so that sorting as integers keeps them in order.
int32_t withOrder(int32_t move, int value) { return MoveFunctions::setValue(move, std::clamp(value, 0, 255)); }
}  // namespace

std::string Engine::infoLine(int depth, int multipv, const RootLine& line) const {
    std::string text = "info depth " + std::to_string(depth);
    if (analyseMode) text += " seldepth " + std::to_string(std::max(selDepth, depth));
    if (multipv > 0) text += " multipv " + std::to_string(multipv);
    text += Score::isMateScore(line.score) ? " score mate " + std::to_string(Score::mateInMoves(line.score))
                                           : " score cp " + std::to_string(line.score);
    const int64_t nodes = allPrune();
    text += " nodes " + std::to_string(nodes);
    if (analyseMode) {
        const int64_t ms = nowMs() - mills1;
        text += " nps " + std::to_string(ms > 0 ? nodes * 1000 / ms : 0) + " time " + std::to_string(ms) +
                " hashfull " + std::to_string(shared.HashTable->hashfull());
    }
    text += " pv " + HistoryWriter::getUCIMove(line.move);
    for (int i = 0; i < line.pvLength; ++i) text += " " + HistoryWriter::getUCIMove(line.pv[i]);
    return text;
}

bool Engine::timeLeft() {
    // A search that has stopped reads no more input: a "stop", "isready" or
    // "quit" behind the one that ended it belongs to what comes after its
    // "bestmove".
    if (stopped()) return false;
    if (input && input->stopRequested()) return false;
    if (nodeBound > 0 && allPrune() >= nodeBound) return false;
    if (infinite) {
        nextTimeCheck += nodeBound > 0 ? nodeCheckInterval() : 1000;
        return true;
    }
    const int64_t now = nowMs();
    if (now >= mills2) return false;
    // A node bound is checked often enough to be kept to within an eighth of it
    // and never more than a thousand nodes.
    nextTimeCheck += std::min<int64_t>((mills2 - now) / 50, nodeBound > 0 ? nodeCheckInterval() : 25000);
    return true;
}

int32_t Engine::search(bool infiniteSearch, int maxDepth, int time) {
    Tavrin.copyPosition(game, true);
    nodeBound = nodeLimit;
    if (limitStrength) {
        const int64_t cap = StrengthLimit::nodesFor(strengthElo);
        nodeBound = nodeBound > 0 ? std::min(nodeBound, cap) : cap;
    }
    shared.ancient = (Tavrin.moveCount / 2) % 8;
    shared.stop.store(false, std::memory_order_relaxed);
    // The helpers may run a ply past the main searcher's limit: they end when it does.
    if (threads) threads->start(std::min(maxDepth, MAX_PLY / 2) + 1);
    int32_t best = rootSearch(infiniteSearch, maxDepth, time);
    if (threads) {
        const bool wasStopped = stopped();
        shared.stop.store(true, std::memory_order_relaxed);
        threads->wait();
        shared.stop.store(wasStopped, std::memory_order_relaxed);
    }
    if (limitStrength && shownCount > 1) {
        int scores[StrengthLimit::LINES];
        const int n = std::min(shownCount, StrengthLimit::LINES);
        for (int i = 0; i < n; ++i) scores[i] = shown[i].score;
        const uint64_t seed = static_cast<uint32_t>(Tavrin.hashValue2) ^ (uint64_t{++strengthDraws} << 32);
        best = MoveFunctions::moveOnly(shown[StrengthLimit::choose(scores, n, strengthElo, seed)].move);
    }
    return best;
}

int64_t Engine::nodeCheckInterval() const { return std::clamp<int64_t>(nodeBound / 8, 16, 1000); }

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
    nextTimeCheck = helper ? INT64_MAX : std::min<int64_t>(15 * int64_t{time}, nodeBound > 0 ? nodeCheckInterval() : 1000);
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

    // "searchmoves": the root searches those moves alone.
    if (!shared.searchMoves.empty()) {
        const auto& only = shared.searchMoves;
        count = static_cast<int>(std::remove_if(moves, moves + count, [&](int32_t m) {
                                     return std::find(only.begin(), only.end(), MoveFunctions::moveOnly(m)) == only.end();
                                 }) - moves);
    }

    int32_t bestMove = 0;
    int bestScore = 0;
    bool haveBest = false;
    // The best lines of the iteration, best first: one, or MultiPV of them for
    // the main searcher. A move must beat the last of a full set to join it, so
    // with one line this is the best move and its score. shown holds the lines
    // of the last iteration that found any, for the info lines of a stopped one.
    const int reportedLines = std::clamp(multiPV, 1, MAX_MULTIPV);
    const int wanted = helper ? 1 : std::max(reportedLines, limitStrength ? StrengthLimit::LINES : 1);
    shownCount = 0;
    collectPv = analyseMode && !helper;
    selDepth = 0;
    int64_t lastCurrMove = mills1;
    // A limit below 2 still searches the first iteration, so that a move is found.
    const int lastDepth = std::max(maxDepth, 2);
    for (int depth = firstDepth; depth <= lastDepth && !(stopped() && haveBest); ++depth) {
        theSide = b.turn;
        int lineCount = 0;
        for (int i = count - 1; i >= 0; --i) {
            const int32_t m = moves[i];
            const int r = b.makeMove(m, false, true);
            if (inCheck(theSide)) {
                moves[i] = MoveFunctions::moveOnly(m);
                b.unMake(m, false, true);
                continue;
            }
            const bool full = lineCount == wanted;
            const int alpha = full ? lines[wanted - 1].score : Score::LOWEST;
            // A long infinite analysis says, once a second, which move it is on.
            if (collectPv && infinite && onInfo) {
                const int64_t now = nowMs();
                if (now - mills1 >= 1000 && now - lastCurrMove >= 1000) {
                    lastCurrMove = now;
                    onInfo("info depth " + std::to_string(depth) + " currmove " + HistoryWriter::getUCIMove(m) +
                           " currmovenumber " + std::to_string(count - i));
                }
            }
            int score;
            bool searched = false;
            if (r >= 2 || b.drawCount >= 100) {
                score = Score::DRAW_AT_ROOT;
            } else if (!inCheck(-theSide) && !b.hasLegalMove()) {
                score = Score::DRAW_AT_ROOT;  // stalemate
            } else if (full && depth >= 3) {
                searched = true;
                score = -Max(-theSide, depth - 1, -alpha - 1, -alpha, NodeFlags{});
                if (score > alpha) {
                    score = -Max(-theSide, depth - 1, Score::ROOT_WIDE_BOUND, -alpha, NodeFlags{});
                }
            } else {
                searched = true;
                score = -Max(-theSide, depth - 1, Score::ROOT_WIDE_BOUND, -alpha, NodeFlags{});
            }
            const int best = full ? alpha : Score::ROOT_NO_SCORE;
            if ((score > best && !stopped()) || !haveBest) {
                moves[i] = withOrder(m, 200 - i);
                int at = 0;
                while (at < lineCount && lines[at].score >= score) ++at;
                if (lineCount < wanted) ++lineCount;
                std::copy_backward(lines.begin() + at, lines.begin() + lineCount - 1, lines.begin() + lineCount);
                lines[at].move = m;
                lines[at].score = score;
                // The root's children are at ply 1: their line is row 1.
                lines[at].pvLength = collectPv && searched ? pvLength[1] : 0;
                std::copy(pvTable[1].begin(), pvTable[1].begin() + lines[at].pvLength, lines[at].pv.begin());
                if (at == 0) {
                    bestMove = m;
                    bestScore = score;
                }
                haveBest = true;
            } else {
                moves[i] = withOrder(m, i);
            }
            b.unMake(m, false, true);
        }
        if (!haveBest) break;  // no legal move
        if (lineCount >= shownCount) {
            shown = lines;
            shownCount = lineCount;
        } else if (lineCount > 0) {
            // A stopped iteration found fewer lines than the last: its lines,
            // deeper, come first, then the last iteration's other moves.
            int n = lineCount;
            for (int k = 0; k < shownCount && n < wanted; ++k) {
                const auto same = [&](const RootLine& l) { return l.move == shown[k].move; };
                if (std::none_of(lines.begin(), lines.begin() + lineCount, same)) lines[n++] = shown[k];
            }
            shown = lines;
            shownCount = n;
        }
        // With several lines the next iteration tries them first, best first (one
        // line is the move found best last, as its ordering value already says).
        if (wanted > 1) {
            for (int k = 0; k < shownCount; ++k) {
                for (int i = 0; i < count; ++i)
                    if (MoveFunctions::moveOnly(moves[i]) == MoveFunctions::moveOnly(shown[k].move))
                        moves[i] = withOrder(moves[i], 255 - k);
            }
        }
        const int reported = stopped() ? depth - 1 : depth;
        if (onInfo) {
            // shown[0] is the best move: it joins the lines first whenever it changes.
            if (reportedLines == 1) {
                onInfo(infoLine(reported, 0, shown[0]));
            } else {
                for (int k = 0; k < std::min(shownCount, reportedLines); ++k)
                    onInfo(infoLine(reported, k + 1, shown[k]));
            }
        }
        std::sort(moves, moves + count);
        // "go mate N": a mate in N or fewer is proved.
        if (mateLimit > 0 && !stopped() && bestScore > 0 && Score::isMateScore(bestScore) &&
            Score::mateInMoves(bestScore) <= mateLimit)
            break;
    }

    return haveBest ? MoveFunctions::moveOnly(bestMove) : 0;
}
