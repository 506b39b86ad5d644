#include "ui/EngineRunner.h"

#include <QMetaObject>
#include <algorithm>
#include <sstream>

#include "board/Text.h"
#include "search/SearchLimits.h"

namespace {

// The fields of an info line with a depth, as the window reads them.
std::optional<EngineReport> parseInfo(const std::string& info) {
    std::istringstream words(info);
    std::string word, depth, scoreKind, score;
    std::vector<std::string> pv;
    words >> word;
    if (word != "info") return {};
    while (words >> word) {
        if (word == "depth") {
            words >> depth;
        } else if (word == "score") {
            words >> scoreKind >> score;
        } else if (word == "pv") {
            // The line runs to the end: the analysis mode's lines end with it.
            while (words >> word) pv.push_back(word);
        }
    }
    const auto d = Text::tryParseInt(depth);
    if (!d) return {};
    EngineReport result;
    result.depth = *d;
    if (const auto value = Text::tryParseInt(score); value && (scoreKind == "cp" || scoreKind == "mate")) {
        result.hasScore = true;
        result.mate = scoreKind == "mate";
        result.score = *value;
    }
    result.pv = std::move(pv);
    return result;
}

}  // namespace

EngineRunner::EngineRunner(Engine& e, QObject* parent) : QObject(parent), engine(e) {
    // Window searches print nothing on the console and are stopped by the
    // window alone; the console's lines are the window's to read meanwhile.
    savedOnInfo = std::move(engine.onInfo);
    engine.onInfo = nullptr;
    savedInput = engine.input;
    engine.input = &stopFlag;
    savedLimit = engine.limitStrength;
    savedElo = engine.strengthElo;
    savedAnalyse = engine.analyseMode;
    savedThreads = engine.threadCount();
}

EngineRunner::~EngineRunner() {
    stop();
    engine.input = savedInput;
    engine.onInfo = std::move(savedOnInfo);
    engine.limitStrength = savedLimit;
    engine.strengthElo = savedElo;
    engine.analyseMode = savedAnalyse;
    try {
        engine.setThreads(savedThreads);
    } catch (const std::exception&) {
        engine.setThreads(1);  // fewer threads than the window had: no more memory than now
    }
}

int EngineRunner::threadsFor(int count) {
    if (count > 0) return count;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, Engine::MAX_THREADS);
}

int EngineRunner::tableMegabytes() const {
    return pendingTable != 0 ? pendingTable : SearchLimits::megabytesForHashBuckets(engine.shared.HASHSIZE);
}

bool EngineRunner::chooseTable(int megabytes, std::string& error) {
    const int buckets = SearchLimits::hashBucketsForMegabytes(megabytes);
    if (running()) {
        // The table is the running search's: it is replaced before the next one.
        pendingTable = buckets == engine.shared.HASHSIZE ? 0 : megabytes;
        return pendingTable != 0;
    }
    pendingTable = 0;
    if (buckets == engine.shared.HASHSIZE) return false;
    try {
        engine.resizeHash(buckets);
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

int EngineRunner::start(const Request& request) {
    stop();
    startProblem.clear();
    if (pendingTable != 0) {
        const int megabytes = std::exchange(pendingTable, 0);
        try {
            engine.resizeHash(SearchLimits::hashBucketsForMegabytes(megabytes));
        } catch (const std::exception& e) {
            startProblem = std::string("hashsize stays as it was: ") + e.what();
        }
    }
    // The strength and threads chosen since the last search; the engine's
    // fields are the worker's while it runs.
    engine.limitStrength = request.elo != 0;
    if (request.elo != 0) engine.strengthElo = request.elo;
    engine.analyseMode = request.analysis;
    try {
        engine.setThreads(threadsFor(threadChoice));
    } catch (const std::exception& e) {
        startProblem = std::string("Tavrin thinks on 1 thread: ") + e.what();
        threadChoice = 1;
        engine.setThreads(1);
    }
    lastRequest = request;
    stopFlag.raised = false;
    const int id = ++searchId;
    engine.onInfo = [this, id](const std::string& line) {
        if (std::optional<EngineReport> report = parseInfo(line)) post(id, report, std::nullopt);
    };
    worker = std::thread([this, id, request] {
        const int32_t move = engine.search(false, request.depth, request.time);
        post(id, std::nullopt, move);
    });
    return id;
}

void EngineRunner::post(int id, const std::optional<EngineReport>& report, std::optional<int32_t> move) {
    {
        std::lock_guard<std::mutex> hold(mailboxLock);
        mailbox.push_back({id, report, move});
    }
    // By name: nothing of the window's is built on the worker's thread.
    QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
}

void EngineRunner::deliver() {
    std::vector<Letter> letters;
    {
        std::lock_guard<std::mutex> hold(mailboxLock);
        letters.swap(mailbox);
    }
    for (Letter& letter : letters) {
        if (letter.id != searchId) continue;  // a search stopped meanwhile
        if (letter.report) {
            Q_EMIT reported(letter.id, *letter.report);
        } else if (letter.move && worker.joinable()) {
            // The worker has posted its last letter: it ends now.
            worker.join();
            engine.onInfo = nullptr;
            Q_EMIT finished(letter.id, *letter.move);
        }
    }
}

void EngineRunner::stop() {
    if (!worker.joinable()) return;
    stopFlag.raised = true;
    worker.join();
    ++searchId;  // its letters are stale now
    engine.onInfo = nullptr;
    std::lock_guard<std::mutex> hold(mailboxLock);
    mailbox.clear();
}
