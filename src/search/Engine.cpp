// The searcher's boards and tables and their life cycle.

#include "search/Engine.h"

Engine::Engine(const Board& gameBoard, SearchShared& searchShared)
    : game(gameBoard), Tavrin(searchBoard), shared(searchShared) {}

Evaluation2::Trace Engine::traceEvaluation() {
    Tavrin.copyPosition(game, false);
    return evaluation.trace(Tavrin.turn);
}

void Engine::clearForNewGame() {
    evaluation.clearEvalHash();
    evaluation.clearPawnHash();
    Hist = {};
    Hist2 = {};
    killerMoves = {};
}
