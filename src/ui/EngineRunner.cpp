/*
 * Runs one search at a time on a worker thread and turns its results into signals on the runner's
 * own thread. Starting a search first stops the previous one, then applies the table and thread
 * choices while no worker uses the engine. The worker posts letters to the mailbox, and a queued
 * call of deliver empties it. Starting, stopping and delivering share searchId and the worker
 * without a lock, so they belong on one thread.
 */
#include "ui/EngineRunner.h"

#include <QMetaObject>
#include <algorithm>

#include "driver/UciOptions.h"
#include "search/TransTable.h"

EngineRunner::EngineRunner(SearchPool& e, QObject* parent) : QObject(parent), engine(e) {
    savedThreads = engine.threadCount();
}

EngineRunner::~EngineRunner() {
    // The join comes first: the engine must be idle before its threads change, and destroying a
    // joinable std::thread ends the program.
    stop();
    try {
        engine.setThreads(savedThreads);
    } catch (const std::exception&) {
        engine.setThreads(1);  // fewer threads than the window had: no more memory than now
    }
}

int EngineRunner::threadsFor(int count) {
    if (count > 0) return count;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const UciOptions::Row& threads = UciOptions::option("Threads");
    // hardware_concurrency may return 0 when the count is unknown; the clamp then gives the lowest
    // count allowed.
    return std::clamp(cores, threads.lowest, threads.highest);
}

int EngineRunner::tableMegabytes() const {
    return pendingTable != 0 ? pendingTable : TransTable::megabytesForBuckets(engine.shared.HASHSIZE);
}

bool EngineRunner::chooseTable(int megabytes, std::string& error) {
    const int buckets = TransTable::bucketsForMegabytes(megabytes);
    // Choosing the size already in force cancels an earlier pending choice, and false is returned.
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
        // Cleared before the attempt, so a size that fails is not tried again at each start.
        const int megabytes = std::exchange(pendingTable, 0);
        try {
            engine.resizeHash(TransTable::bucketsForMegabytes(megabytes));
        } catch (const std::exception& e) {
            startProblem = std::string("hashsize stays as it was: ") + e.what();
        }
    }
    // The threads chosen since the last search.
    try {
        engine.setThreads(threadsFor(threadChoice));
    } catch (const std::exception& e) {
        startProblem = std::string("Tavrin thinks on 1 thread: ") + e.what();
        threadChoice = 1;
        engine.setThreads(1);
    }
    lastRequest = request;
    SearchRequest search;
    search.depth = request.depth;
    search.moveTime = request.time;
    search.strengthElo = request.elo;
    search.analyseMode = request.analysis;
    // A flag left raised by the last stop would end the new search at once. The last worker is
    // joined by now, so nothing else reads the flag or id.
    owner.raised = false;
    const int id = owner.id = ++searchId;
    worker = std::thread([this, id, search] {
        const int32_t move = engine.search(search, &owner);
        post(id, std::nullopt, move);
    });
    return id;
}

void EngineRunner::post(int id, const std::optional<SearchInfo>& report, std::optional<int32_t> move) {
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
        // The swap empties the mailbox in one step and the signals go out without the lock, so a
        // slot may call stop, which takes the same mutex.
        letters.swap(mailbox);
    }
    for (Letter& letter : letters) {
        // Compared for each letter, since a slot run by an earlier one may have stopped the
        // search.
        if (letter.id != searchId) continue;  // a search stopped meanwhile
        if (letter.report) {
            Q_EMIT reported(letter.id, *letter.report);
        } else if (letter.move && worker.joinable()) {
            // The worker has posted its last letter: it ends now.
            worker.join();
            Q_EMIT finished(letter.id, *letter.move);
        }
    }
}

void EngineRunner::stop() {
    if (!worker.joinable()) return;
    owner.raised = true;
    worker.join();
    // Clearing the mailbox does not reach letters deliver has already taken out; the new number
    // makes it skip those.
    ++searchId;  // its letters are stale now
    std::lock_guard<std::mutex> hold(mailboxLock);
    mailbox.clear();
}
