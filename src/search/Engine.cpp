// The search object's tables and their life cycle.

#include "search/Engine.h"

Engine::Engine(Board& board) : Tavrin(board), HashTable(std::make_unique<TransTable>(HASHSIZE)) {
    Tavrin.addObserver(this);
}

Engine::~Engine() { Tavrin.removeObserver(this); }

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
