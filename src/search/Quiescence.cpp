// The quiescence search: captures and promotions from a stand-pat score, pruned
// by exchange value, and all evasions when a capture has given check.

#include <algorithm>

#include "search/Engine.h"
#include "search/SEE.h"
#include "search/Score.h"

int Engine::Quies(int side, int qdepth, int alpha, int beta, int thisDepth) {
    Board& b = Tavrin;
    ++visitedNodes;
    if (collectPv) selDepth = std::max(selDepth, thisDepth + qdepth);
    // Capture sequences end long before the history does; this only guards it.
    if (b.pliesLeft() < 2) return evaluation.getEval(side);
    int32_t moves[Global::MAX_MOVES];
    int count;
    int best;
    int stand = 0;
    const bool evasion = qdepth > 0 && inCheck(side);
    if (evasion) {
        count = getCheckEscapes(side, moves);
        best = Score::matedIn(thisDepth);
        if (count == 0) return best;
    } else {
        stand = evaluation.getEval(side);
        alpha = std::max(alpha, stand);
        if (alpha >= beta) return alpha;
        count = getCaptures(side, moves);
        if (count == 0) return stand;
        best = stand;
    }
    const int passant = side == Side::WHITE ? b.passantB : b.passantW;
    Bitboard exposing = 0;  // computed at the first move that needs it
    bool exposingKnown = false;

    for (int i = count - 1; i >= 0; --i) {
        const int32_t m = moves[i];
        if (!evasion) {
            const int type = MoveFunctions::moveType(m);
            if (type == MoveType::ORDINARY || type == MoveType::EN_PASSANT) {
                const int see = SEE::getSEE(b, side, MoveFunctions::getTo(m), MoveFunctions::getFrom(m), passant);
                if (std::max<int64_t>((int64_t{alpha} - stand) / SEE::CENTIPAWNS_PER_UNIT, 0) >= see) continue;
            }
            if (MoveFunctions::getValue(m) == 0) continue;
        }
        // Evasions are generated legal; other moves may expose the king only
        // when the king or a pinned piece moves, or by en passant.
        if (!evasion && !exposingKnown) {
            exposing = exposers(side);
            exposingKnown = true;
        }
        const bool test = !evasion && mayExpose(exposing, m);
        b.makeMove(m, false, false);
        evaluation.prefetch();  // the child's stand-pat look-up
        if (test && inCheck(side)) {
            b.unMake(m, false, false);
            continue;
        }
        const int score = -Quies(-side, qdepth + 1, -beta, -alpha, thisDepth);
        b.unMake(m, false, false);
        if (score > best) {
            if (score >= beta) return score;
            if (score > alpha) alpha = score;
            best = score;
        }
    }
    return best;
}
