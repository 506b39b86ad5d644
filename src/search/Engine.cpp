// The search object's boards and tables and their life cycle.

#include "search/Engine.h"

#include "search/SearchThreads.h"

Engine::Engine(Board& gameBoard)
    : ownShared(std::make_unique<SearchShared>()), game(gameBoard), Tavrin(searchBoard), shared(*ownShared),
      helper(false) {
    game.addObserver(this);
}

Engine::Engine(Engine& main) : game(main.game), Tavrin(searchBoard), shared(main.shared), helper(true) {
    evaluation.resizeEvalHash(main.evaluation.EvalTable.getSize());
    evaluation.resizePawnHash(main.evaluation.PawnTable.getSize());
}

Engine::~Engine() {
    if (!helper) game.removeObserver(this);
}

Evaluation2::Trace Engine::traceEvaluation() {
    Tavrin.copyPosition(game, false);
    return evaluation.trace(Tavrin.turn);
}

void Engine::newGameStarted() {
    resetHash();
    // Every searcher starts the game as a fresh one would.
    auto clear = [](Engine& e) {
        e.evaluation.clearEvalHash();
        e.evaluation.clearPawnHash();
        e.Hist = {};
        e.Hist2 = {};
        e.killerMoves = {};
    };
    clear(*this);
    if (threads) threads->forEach(clear);
}

void Engine::resetHash() {
    if (shared.HashTable && shared.HashTable->getSize() == shared.HASHSIZE)
        shared.HashTable->clear();
    else
        shared.HashTable = std::make_unique<TransTable>(shared.HASHSIZE);
}

void Engine::resizeHash(int buckets) {
    // Build the new table before dropping the old one, so a failure keeps both
    // the size and the table as they were.
    auto table = std::make_unique<TransTable>(buckets);
    shared.HashTable = std::move(table);
    shared.HASHSIZE = buckets;
}

void Engine::resizeEvalHash(int entries) {
    evaluation.resizeEvalHash(entries);
    if (threads) threads->forEach([entries](Engine& e) { e.evaluation.resizeEvalHash(entries); });
}

void Engine::resizePawnHash(int entries) {
    evaluation.resizePawnHash(entries);
    if (threads) threads->forEach([entries](Engine& e) { e.evaluation.resizePawnHash(entries); });
}

void Engine::setThreads(int count) {
    if (count == threadCount()) return;
    // The old pool is gone before the new one takes its memory.
    threads.reset();
    if (count > 1) threads = std::make_unique<SearchThreads>(*this, count - 1);
    shared.deferBusyMoves = count > 1;
}

int Engine::threadCount() const { return threads ? threads->size() + 1 : 1; }

int64_t Engine::allPrune() const { return prune + (threads ? threads->prune() : 0); }

int64_t Engine::allVisitedNodes() const { return visitedNodes + (threads ? threads->visitedNodes() : 0); }
