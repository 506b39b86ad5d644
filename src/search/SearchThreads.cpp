#include "search/SearchThreads.h"

#include "search/Engine.h"

SearchThreads::SearchThreads(Engine& main, int count) {
    for (int i = 0; i < count; ++i) {
        helpers.push_back(std::make_unique<Engine>(main));
        // Every other helper starts a ply deeper, so that the helpers do not
        // all walk the main searcher's tree in step with it.
        helpers.back()->firstDepth = i % 2 == 0 ? 3 : 2;
    }
    try {
        for (int i = 0; i < count; ++i) threads.emplace_back(&SearchThreads::run, this, i);
    } catch (...) {
        // No destructor runs for a half-built pool: end the threads already started.
        this->~SearchThreads();
        throw;
    }
}

SearchThreads::~SearchThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
}

void SearchThreads::start(int maxDepth) {
    // Counted afresh before they wake, so that the main searcher's first
    // summed count holds nothing of the last search.
    for (const auto& h : helpers) {
        h->prune = 0;
        h->visitedNodes = 0;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        depthLimit = maxDepth;
        running = size();
        ++generation;
    }
    wake.notify_all();
}

void SearchThreads::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return running == 0; });
}

int64_t SearchThreads::prune() const {
    int64_t n = 0;
    for (const auto& h : helpers) n += h->prune;
    return n;
}

int64_t SearchThreads::visitedNodes() const {
    int64_t n = 0;
    for (const auto& h : helpers) n += h->visitedNodes;
    return n;
}

void SearchThreads::forEach(const std::function<void(Engine&)>& f) {
    for (const auto& h : helpers) f(*h);
}

void SearchThreads::run(int index) {
    Engine& engine = *helpers[index];
    int seen = 0;
    for (;;) {
        int maxDepth;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting) return;
            seen = generation;
            maxDepth = depthLimit;
        }
        // The game board is only read while a search runs.
        engine.Tavrin.copyPosition(engine.game, true);
        engine.rootSearch(true, maxDepth, 0);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (--running == 0) idle.notify_all();
        }
    }
}
