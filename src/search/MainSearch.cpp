#include "search/MainSearch.h"

#include <algorithm>

#include "search/Engine.h"
#include "search/StrengthLimit.h"

namespace {
// Visited nodes a chosen strength may take for each horizon node of its bound:
// searches visit three to five nodes a horizon node, at most ten in the test
// positions, and many more only where the tree hardly reaches its horizon.
constexpr int64_t VISITS_PER_HORIZON_NODE = 16;
}  // namespace

MainSearch::MainSearch(SearchShared& shared, std::function<int64_t()> allNodes, std::function<int64_t()> allVisited,
                       std::function<int()> hashfull)
    : shared(shared), allNodes(std::move(allNodes)), allVisited(std::move(allVisited)), hashfull(std::move(hashfull)) {}

void MainSearch::begin(const SearchRequest& request, SearchOwner* searchOwner, int side, int searcherCount) {
    owner = searchOwner;
    searchers = std::max(searcherCount, 1);
    mills1 = nowMs();
    budget = request.timeBudget(side);
    mills2 = mills1 + budget;
    infinite = request.infinite;
    strengthElo = request.strengthElo == 0 ? 0
                                           : std::clamp(request.strengthElo, StrengthLimit::MIN_ELO, StrengthLimit::MAX_ELO);
    int64_t& nodeBound = shared.nodeBound;
    nodeBound = std::max<int64_t>(request.nodes, 0);
    visitBound = 0;
    if (strengthElo != 0) {
        const int64_t cap = StrengthLimit::nodesFor(strengthElo);
        nodeBound = nodeBound > 0 ? std::min(nodeBound, cap) : cap;
        visitBound = VISITS_PER_HORIZON_NODE * cap;
    }
    shared.deadline = infinite ? INT64_MAX : mills2;
    shared.checkInterval = nodeBound > 0 ? nodeCheckInterval() : 1000;
    mate = std::max(request.mate, 0);
    reported = std::clamp(request.multiPV, 1, SearchLimits::MAX_MULTIPV);
    wanted = std::max(reported, strengthElo != 0 ? StrengthLimit::LINES : 1);
    analyseMode = request.analyseMode;
    lastProgress = mills1;
    shown.reset(wanted);
}

int32_t MainSearch::movePlayed(int32_t best, const Board& board) {
    if (strengthElo == 0 || shown.size() < 2) return best;
    int scores[StrengthLimit::LINES];
    const int n = std::min(shown.size(), StrengthLimit::LINES);
    for (int i = 0; i < n; ++i) scores[i] = shown[i].score;
    const uint64_t seed = static_cast<uint32_t>(board.hashValue2) ^ (uint64_t{++strengthDraws} << 32);
    return MoveFunctions::moveOnly(shown[StrengthLimit::choose(scores, n, strengthElo, seed)].move);
}

int64_t MainSearch::nodeCheckInterval() const {
    return std::max<int64_t>(std::clamp<int64_t>(shared.nodeBound / 8, 16, 1000) / searchers, 1);
}

void MainSearch::rootStarted(Engine& searcher) {
    searcher.nextTimeCheck = std::min<int64_t>(15 * budget, shared.nodeBound > 0 ? nodeCheckInterval() : 1000);
    // Nothing ends the first iteration, a few dozen nodes: the move played is
    // always one the search has weighed. A stop during it ends the search as
    // soon as it is done.
    searcher.stopHeld = true;
}

bool MainSearch::timeLeft(Engine& searcher) {
    // A search that has stopped reads no more input: a "stop", "isready" or
    // "quit" behind the one that ended it belongs to what comes after its
    // "bestmove".
    if (shared.stop.load(std::memory_order_relaxed)) return false;
    if (owner && owner->stopRequested()) return false;
    const int64_t nodeBound = shared.nodeBound;
    if (nodeBound > 0 && allNodes() >= nodeBound) return false;
    if (visitBound > 0 && allVisited() >= visitBound) return false;
    if (infinite) {
        searcher.nextTimeCheck += nodeBound > 0 ? nodeCheckInterval() : 1000;
        return true;
    }
    const int64_t now = nowMs();
    if (now >= mills2) return false;
    searcher.nextTimeCheck += std::min<int64_t>((mills2 - now) / 50, nodeBound > 0 ? nodeCheckInterval() : 25000);
    return true;
}

void MainSearch::searching(Engine&, int depth, int32_t move, int number) {
    // A long infinite analysis says, once a second, which move it is on.
    if (!analyseMode || !infinite || !owner) return;
    const int64_t now = nowMs();
    if (now - mills1 < 1000 || now - lastProgress < 1000) return;
    lastProgress = now;
    owner->progress(SearchProgress{depth, MoveFunctions::moveOnly(move), number});
}

bool MainSearch::iterationDone(Engine& searcher, int depth, const RootLines& lines, int32_t* moves, int count) {
    if (lines.size() >= shown.size()) {
        shown = lines;
    } else {
        // A stopped iteration found fewer lines than the last: its lines,
        // deeper, come first, then the last iteration's other moves.
        RootLines merged = lines;
        merged.addMissing(shown);
        shown = merged;
    }
    // With several lines the next iteration tries them first, best first (one
    // line is the move found best last, as its ordering value already says).
    if (wanted > 1) {
        for (int k = 0; k < shown.size(); ++k)
            for (int i = 0; i < count; ++i)
                if (MoveFunctions::moveOnly(moves[i]) == MoveFunctions::moveOnly(shown[k].move))
                    moves[i] = MoveFunctions::setValue(moves[i], 255 - k);
    }
    report(searcher, searcher.stopped() ? depth - 1 : depth);
    searcher.stopHeld = false;
    // "go mate N": a mate in N or fewer is proved.
    const int best = lines[0].score;
    return !(mate > 0 && !searcher.stopped() && best > 0 && Score::isMateScore(best) && Score::mateInMoves(best) <= mate);
}

void MainSearch::report(Engine& searcher, int depth) {
    if (!owner) return;
    SearchInfo info;
    info.depth = depth;
    if (analyseMode) info.selDepth = std::max(searcher.selDepth, depth);
    info.nodes = allNodes();
    info.timeMs = nowMs() - mills1;
    info.nps = info.timeMs > 0 ? info.nodes * 1000 / info.timeMs : 0;
    info.hashfull = hashfull();
    const int n = std::min(shown.size(), reported);
    for (int k = 0; k < n; ++k) {
        const RootLine& line = shown[k];
        info.multiPV = reported == 1 ? 0 : k + 1;
        info.score = line.score;
        info.pv[0] = MoveFunctions::moveOnly(line.move);
        std::copy(line.pv.begin(), line.pv.begin() + line.pvLength, info.pv.begin() + 1);
        info.pvLength = line.pvLength + 1;
        owner->info(info);
    }
}
