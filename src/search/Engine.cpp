// The search object's boards and tables and their life cycle.

#include "search/Engine.h"

Engine::Engine(Board& gameBoard)
    : game(gameBoard), Tavrin(searchBoard), HashTable(std::make_unique<TransTable>(HASHSIZE)) {
    game.addObserver(this);
}

Engine::~Engine() { game.removeObserver(this); }

Evaluation2::Trace Engine::traceEvaluation() {
    Tavrin.copyPosition(game, false);
    return evaluation.trace(Tavrin.turn);
}

void Engine::newGameStarted() {
    resetHash();
    evaluation.clearEvalHash();
    evaluation.clearPawnHash();
    Hist = {};
    Hist2 = {};
    killerMoves = {};
}

void Engine::resetHash() {
    if (HashTable && HashTable->getSize() == HASHSIZE)
        HashTable->clear();
    else
        HashTable = std::make_unique<TransTable>(HASHSIZE);
}

void Engine::resizeHash(int buckets) {
    // Build the new table before dropping the old one, so a failure keeps both
    // the size and the table as they were.
    auto table = std::make_unique<TransTable>(buckets);
    HashTable = std::move(table);
    HASHSIZE = buckets;
}
