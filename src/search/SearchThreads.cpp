#include "search/SearchThreads.h"

#include "search/Engine.h"

SearchThreads::SearchThreads(const Engine& main, int count, const Starter& start)
    : root([this, &main] { return main.prune + prune(); }) {
    for (int i = 0; i < count; ++i) {
        auto helper = std::make_unique<Engine>(main.game, main.shared);
        helper->evaluation.resizeEvalHash(main.evaluation.EvalTable.getSize());
        helper->evaluation.resizePawnHash(main.evaluation.PawnTable.getSize());
        // Every other helper starts a ply deeper, so that the helpers do not
        // all walk the main searcher's tree in step with it.
        helper->firstDepth = i % 2 == 0 ? 3 : 2;
        helpers.push_back(std::move(helper));
    }
    try {
        for (int i = 0; i < count; ++i) threads.push_back(start([this, i] { run(i); }));
    } catch (...) {
        // No destructor runs for a half-built object: end what was started here.
        endThreads();
        throw;
    }
}

SearchThreads::~SearchThreads() { endThreads(); }

void SearchThreads::endThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
    threads.clear();
}

void SearchThreads::start(int lastDepth) {
    // Counted afresh before they wake, so that the main searcher's first
    // summed count holds nothing of the last search.
    for (const auto& h : helpers) {
        h->prune = 0;
        h->visitedNodes = 0;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        depthLimit = lastDepth;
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
        int lastDepth;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting) return;
            seen = generation;
            lastDepth = depthLimit;
        }
        // The game board is only read while a search runs.
        engine.Tavrin.copyPosition(engine.game, true);
        engine.rootSearch(root, lastDepth);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (--running == 0) idle.notify_all();
        }
    }
}
