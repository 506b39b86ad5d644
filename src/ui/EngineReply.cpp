// The engine's reply: the search on its worker thread, what it thinks while
// it runs, Move Now, and taking moves back.

#include <QAction>
#include <algorithm>
#include <climits>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "notation/FenWriter.h"
#include "notation/SanWriter.h"
#include "ui/BoardView.h"
#include "search/TimeBudget.h"
#include "ui/EngineLine.h"
#include "ui/GUI.h"

namespace {
QString trimmed(const std::string& entry) { return QString::fromStdString(entry).trimmed(); }
}  // namespace

void GUI::startEngine(bool hint) {
    // The root needs room on the history for its move and the reply.
    if (Tavrin.pliesLeft() < 3) {
        gameOff = true;
        printText(QStringLiteral("The game is too long to go on"));
        return;
    }
    if (pendingTable != 0) {
        const int megabytes = pendingTable;
        pendingTable = 0;
        try {
            theSearch.resizeHash(TransTable::bucketsForMegabytes(megabytes));
        } catch (const std::exception& e) {
            printText(QStringLiteral("hashsize stays as it was: ") + QString::fromLocal8Bit(e.what()));
        }
        tickSettings();
    }
    // The threads chosen since the last search.
    try {
        theSearch.setThreads(threadsFor(engineThreads));
    } catch (const std::exception& e) {
        printText(QStringLiteral("Tavrin thinks on 1 thread: ") + QString::fromLocal8Bit(e.what()));
        engineThreads = 1;
        theSearch.setThreads(1);
        tickSettings();
    }
    searchRoot->acceptFen(FenWriter::fen(Tavrin));
    hintSearch = hint;
    const QString thinkingText = hint ? QStringLiteral("Tavrin looks for a hint ...") : QStringLiteral("Tavrin is thinking ...");
    printText(Tavrin.kingAttacked(Tavrin.turn) ? QStringLiteral("Check: ") + thinkingText : thinkingText);
    thinkingLine = theText->document()->blockCount() - 1;
    stopFlag.raised = false;
    const int id = ++searchId;
    int depth = searchDepth, time = searchTime;
    if (clockLevel() && hint) {
        // On the person's own clock, which runs meanwhile.
        depth = SearchLimits::NO_DEPTH_LIMIT;
        time = HINT_TIME;
    } else if (clockLevel()) {
        // The budget a UCI front end's clock gets, from the engine's own clock.
        depth = SearchLimits::NO_DEPTH_LIMIT;
        time = static_cast<int>(std::min<int64_t>(
            TimeBudget::forMove(gameClock.remaining(Tavrin.turn), gameClock.increment(), 40), INT32_MAX));
    }
    lastSearchTime = time;
    SearchRequest request;
    request.depth = depth;
    request.moveTime = time;
    // A hint is the engine's best, whatever strength it plays at.
    request.strengthElo = hint ? 0 : engineElo;
    stopFlag.onInfo = [this, id](const SearchInfo& info) {
        QMetaObject::invokeMethod(this, [this, id, info] { engineInfo(id, info); }, Qt::QueuedConnection);
    };
    // The worker only searches; the window plays the move it found once it
    // has joined the worker in engineFinished.
    worker = std::thread([this, id, request] {
        const int32_t move = theSearch.search(request, &stopFlag);
        QMetaObject::invokeMethod(this, [this, id, move] { engineFinished(id, move); }, Qt::QueuedConnection);
    });
    refreshItems();
}

void GUI::engineInfo(int id, const SearchInfo& info) {
    if (id != searchId || !thinking() || thinkingLine < 0) return;
    const QString thought = EngineLine::describe(*searchRoot, info);
    if (thought.isEmpty()) return;
    QTextBlock block = theText->document()->findBlockByNumber(thinkingLine);
    if (!block.isValid()) return;
    QString text = block.text();
    const QString marker = QStringLiteral("...");
    text = text.left(text.indexOf(marker) + marker.size()) + QLatin1Char(' ') + thought;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void GUI::engineFinished(int id, int32_t move) {
    // A search that was stopped and joined already has been dealt with.
    if (id != searchId || !worker.joinable()) return;
    worker.join();
    stopFlag.onInfo = nullptr;
    thinkingLine = -1;
    if (hintSearch) return hintFound(move);
    if (gameClock.flagFell()) return flagFell();  // the move came too late
    if (move != 0) {
        Tavrin.makeMove(move, true, true);
        pressClock();
    }
    updateBoard();
    if (move == 0) {
        gameOff = true;
        printText(QStringLiteral("Tavrin found no move to play"));
        return;
    }
    printText(QStringLiteral("best move is ") + trimmed(writer.getHistory().back()));
    afterMove();
}

void GUI::hintChosen() {
    if (thinking()) {
        tell(QStringLiteral("Tavrin is thinking: a hint once it has moved"));
        return;
    }
    if (gameOff || (Tavrin.turn == computerPlayer && !waitingForPlayer)) {
        tell(QStringLiteral("No hint: it is not your move"));
        return;
    }
    // The hint is for the game's position, not one under review.
    showPly(Tavrin.recordedPlies());
    startEngine(true);
}

void GUI::hintFound(int32_t move) {
    hintSearch = false;
    if (move == 0) {
        tell(QStringLiteral("No hint: there is no move to play"));
        return;
    }
    const std::string san = SanWriter::san(Tavrin, move);
    thePanel->setArrow(MoveFunctions::getFrom(move), MoveFunctions::getTo(move));
    refreshItems();
    tell(QStringLiteral("Hint: ") + QString::fromStdString(san));
}

void GUI::stopEngine() {
    // An analysis gives the board back as it was when it ends, and nothing
    // is started after it: the caller goes on with the board to itself.
    if (analysisRunning) return dropAnalysis();
    if (!worker.joinable()) return;
    stopFlag.raised = true;
    worker.join();
    ++searchId;  // its queued finish and info lines are stale now
    hintSearch = false;
    stopFlag.onInfo = nullptr;
    thinkingLine = -1;
    updateBoard();
}

void GUI::moveNowChosen() {
    if (!thinking()) {
        // After a load the engine waits for this to take its side's move.
        if (waitingForPlayer && !gameOff && Tavrin.turn == computerPlayer) {
            waitingForPlayer = false;
            printText(QStringLiteral("Move now: Tavrin takes its move"));
            afterMove();
            return;
        }
        tell(QStringLiteral("Tavrin is not thinking"));
        return;
    }
    // The search ends at its next look at the flag and plays the best move it
    // has; its finish arrives as usual.
    stopFlag.raised = true;
    tell(QStringLiteral("Move now: Tavrin plays the best move it has found"));
}

void GUI::takeBack() {
    // Takes back the person's last move and the engine's reply to it, so that
    // the person is to move again. A search under way is dropped first.
    stopEngine();
    const int plies = Tavrin.recordedPlies();
    const int count = pliesToTakeBack();
    if (plies < count) {
        printText(QStringLiteral("Nothing to take back"));
        afterMove();
        return;
    }
    QString moves;
    for (int i = plies - count; i < plies; ++i) {
        moves += (moves.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed(writer.getHistory()[i]);
    }
    endReview();
    takeBackTo(plies - count);
    printText(QStringLiteral("Took back ") + moves);
    stopClocksAfterTakeBack();
    afterMove();
}

void GUI::takeBackTo(int ply) {
    // One redraw at the end, not one a ply.
    loading = true;
    while (Tavrin.recordedPlies() > ply) Tavrin.unMake(Tavrin.recordedMove(Tavrin.recordedPlies() - 1), true, true);
    loading = false;
    gameClock.forgetFrom(Tavrin.recordedPlies());
    timeResult.clear();
    timeToken.clear();
    updateBoard();
}

void GUI::stopClocksAfterTakeBack() {
    // Time spent on moves taken back cannot be given back fairly: the clocks stop.
    if (gameClock.running() != 0 || (clockLevel() && gameOff)) {
        gameClock.stop();
        clockTick();
        printText(QStringLiteral("The clocks are stopped: choose a time control to start them again"));
    }
}
