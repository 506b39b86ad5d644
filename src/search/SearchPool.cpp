#include "search/SearchPool.h"

#include <algorithm>
#include <thread>

namespace {
// Threads that zero a table: the searchers', and at least a few, since the
// first write of a table's pages is the system's work and far quicker shared
// (a 2 GB table: seconds on one thread of a busy machine, a tenth on four).
int zeroingThreads(int searchers) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(searchers, std::min(4, std::max(cores, 1)));
}
}  // namespace

SearchPool::SearchPool(Board& gameBoard)
    : game(gameBoard),
      mainSearcher(std::make_unique<Engine>(gameBoard, shared)),
      duties(shared, [this] { return allPrune(); }, [this] { return allVisitedNodes(); },
             [this] { return shared.HashTable->hashfull(); }) {
    game.addObserver(this);
}

SearchPool::~SearchPool() {
    game.removeObserver(this);
    helpers.reset();
}

int32_t SearchPool::search(const SearchRequest& request, SearchOwner* owner) {
    Engine& searcher = main();
    searcher.Tavrin.copyPosition(game, true);
    shared.ancient = (searcher.Tavrin.moveCount / 2) % 8;
    shared.stop.store(false, std::memory_order_relaxed);
    shared.searchMoves = request.searchMoves;
    tableBlank = false;
    // A chosen strength is one player whatever the threads: its searcher alone.
    const bool withHelpers = helpers && request.strengthElo == 0;
    duties.begin(request, owner, searcher.Tavrin.turn, withHelpers ? threadCount() : 1);
    const int lastDepth = request.lastDepth();
    shared.deferBusyMoves = withHelpers;
    // The helpers may run a ply past the main searcher's limit: they end when it does.
    if (withHelpers) helpers->start(std::min(lastDepth, SearchLimits::MAX_PLY / 2) + 1);
    const int32_t best = searcher.rootSearch(duties, lastDepth);
    if (withHelpers) {
        const bool wasStopped = stopped();
        shared.stop.store(true, std::memory_order_relaxed);
        helpers->wait();
        shared.stop.store(wasStopped, std::memory_order_relaxed);
    }
    shared.searchMoves.clear();
    return best == 0 ? 0 : duties.movePlayed(best, searcher.Tavrin);
}

void SearchPool::clear() {
    resetHash();
    main().clearForNewGame();
    if (helpers) helpers->forEach([](Engine& e) { e.clearForNewGame(); });
}

void SearchPool::resetHash() {
    if (shared.HashTable && shared.HashTable->getSize() == shared.HASHSIZE) {
        if (!tableBlank) shared.HashTable->clear(zeroingThreads(threadCount()));
        tableBlank = true;
    } else {
        resizeHash(shared.HASHSIZE);
    }
}

void SearchPool::resizeHash(int buckets) {
    // Build the new table before dropping the old one, so a failure keeps both
    // the size and the table as they were.
    auto table = std::make_unique<TransTable>(buckets);
    // The old table's memory goes back before the new one's is written.
    shared.HashTable.reset();
    table->clear(zeroingThreads(threadCount()));
    shared.HashTable = std::move(table);
    shared.HASHSIZE = buckets;
    tableBlank = true;
}

void SearchPool::resizeEvalHash(int entries) {
    main().evaluation.resizeEvalHash(entries);
    if (helpers) helpers->forEach([entries](Engine& e) { e.evaluation.resizeEvalHash(entries); });
}

void SearchPool::resizePawnHash(int entries) {
    main().evaluation.resizePawnHash(entries);
    if (helpers) helpers->forEach([entries](Engine& e) { e.evaluation.resizePawnHash(entries); });
}

void SearchPool::setThreads(int count, const SearchThreads::Starter& start) {
    if (count == threadCount()) return;
    // The old pool is gone before the new one takes its memory.
    helpers.reset();
    if (count > 1) helpers = std::make_unique<SearchThreads>(main(), count - 1, start);
}

int SearchPool::threadCount() const { return helpers ? helpers->size() + 1 : 1; }

int64_t SearchPool::allPrune() const { return mainSearcher->prune + (helpers ? helpers->prune() : 0); }

int64_t SearchPool::allVisitedNodes() const {
    return mainSearcher->visitedNodes + (helpers ? helpers->visitedNodes() : 0);
}
