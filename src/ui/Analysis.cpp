// Analyse Game: every position of the game searched by the engine on its
// worker, as a reply is, and the moves marked by what they lost; the graph of
// the scores and the better line of the move shown.

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QProgressDialog>
#include <array>

#include "board/GameEnd.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnAnalysis.h"
#include "ui/EvalGraph.h"
#include "ui/GUI.h"

namespace {
// The better line shown and written: the engine's move and a few after it.
constexpr std::size_t LINE_PLIES = 8;

// Gives a score, counted from White's side, as text. A mate score lies as many moves short of MATE
// as the mate is away, so MATE - 3 reads "+M3" and its negative "-M3". Other scores are hundredths
// of a pawn: 135 reads "+1.35" and 0 reads "+0.00".
QString pawns(int white) {
    if (PgnAnalysis::isMate(white)) {
        const int moves = white > 0 ? PgnAnalysis::MATE - white : PgnAnalysis::MATE + white;
        return QStringLiteral("%1M%2").arg(white > 0 ? '+' : '-').arg(moves);
    }
    return QString::asprintf("%+.2f", white / 100.0);
}
}  // namespace

// Sets the analysis up and starts the first position, then returns to the event loop. From there
// the work goes round: analyseNext starts a search, analysisFinished takes its result,
// analysisStepped plays the next move and calls analyseNext again. analysisRunning keeps a second
// analysis from starting meanwhile.
void GUI::analyseGame() {
    if (analysisRunning) return;
    const std::vector<int32_t> moves = recordedMoves();
    if (moves.empty()) {
        tell(QStringLiteral("Nothing to analyse: the game has no moves"));
        return;
    }
    // Asked before the engine or the clocks are touched, so an answer of 0 or less leaves them,
    // and the time chosen last, as they were.
    const int time = askAnalysisTime(analysisTime);
    if (time <= 0) return printStanding();
    analysisTime = time;
    stopEngine();
    // The board has to stand after the last recorded move, since the loop below takes the moves
    // back from the end.
    showPly(Tavrin.recordedPlies());
    if (gameClock.running() != 0) {
        gameClock.stop();
        clockTick();
        printText(QStringLiteral("The clocks are stopped: choose a time control to start them again"));
    }
    // The engine searches the game board's position: the board is taken back
    // to the start without the record, which stays as it is, and each move is
    // played again once the position before it is searched, as the PGN
    // writer walks the game.
    gameAnalysis.start(moves);
    // The test comes before the decrement, so i runs from size - 1 down to 0 and the unsigned
    // index is not used after it wraps.
    for (std::size_t i = moves.size(); i-- > 0;) Tavrin.unMake(moves[i], false, true);
    analysisRunning = true;
    analysisPly = 0;
    try {
        // If the wanted number of threads cannot be had, the analysis goes on with one instead of
        // failing.
        theSearch.setThreads(threadsFor(engineThreads));
    } catch (const std::exception&) {
        theSearch.setThreads(1);
    }
    // A game of n moves has n + 1 positions, the start among them: 40 moves make 41 steps.
    analysisProgress = new QProgressDialog(QStringLiteral("Analysing the game ..."), QStringLiteral("Cancel"), 0,
                                           static_cast<int>(moves.size()) + 1, this);
    analysisProgress->setWindowTitle(QStringLiteral("Analyse Game"));
    analysisProgress->setWindowModality(Qt::WindowModal);
    // Without these two calls the dialog would reset and hide itself on reaching its maximum.
    // finishAnalysis takes it down instead.
    analysisProgress->setAutoClose(false);
    analysisProgress->setAutoReset(false);
    analysisProgress->setMinimumDuration(0);
    analysisProgress->setValue(0);
    analysisProgress->show();
    connect(analysisProgress, &QProgressDialog::canceled, this, &GUI::cancelAnalysis);
    const QString limit = time == SearchLimits::NO_TIME_LIMIT
                              ? QStringLiteral("%1 ply a move").arg(analysisDepth)
                              : QStringLiteral("%1 s a move").arg(time / 1000.0);
    printText(QStringLiteral("Analysing the game: %1 moves, %2").arg(moves.size()).arg(limit));
    analyseNext();
}

// Scores the position at analysisPly, which is the one on the game board. A finished one is scored
// here and stepped over in the same call; for another a search is started and the method returns
// while the worker runs.
void GUI::analyseNext() {
    GameAnalysis::Position& position = gameAnalysis.positions[analysisPly];
    position.whiteToMove = Tavrin.turn == Side::WHITE;
    std::array<int32_t, Global::MAX_MOVES> moves;
    const GameEnd::Outcome end = GameEnd::judge(Tavrin, theSearch.main().getLegalMoves(moves.data()) > 0);
    // A board with fewer than three plies left is not searched either, and scores 0 like a draw.
    if (end != GameEnd::NONE || Tavrin.pliesLeft() < 3) {
        // A finished game scores itself: the mated side is mated now, a draw is even.
        const bool mated = end == GameEnd::WHITE_WINS || end == GameEnd::BLACK_WINS;
        position.white = mated ? PgnAnalysis::fromSearch(true, 0, Tavrin.turn) : 0;
        position.done = true;
        return analysisStepped();
    }
    analysisProgress->setLabelText(
        QStringLiteral("Analysing move %1 of %2 ...").arg(analysisPly + 1).arg(gameAnalysis.moves.size()));
    // The search gets the position on a board of its own, so the game board is not touched by the
    // worker.
    searchRoot->acceptFen(FenWriter::fen(Tavrin));
    // Otherwise a search that ends without a report would leave this position with the score of
    // the one before.
    lastInfo.reset();
    stopFlag.raised = false;
    // Each search carries its own number. Messages it has queued are dropped once searchId has
    // moved on.
    const int id = ++searchId;
    const int depth = analysisDepth, time = analysisTime;
    SearchRequest request;
    request.depth = depth;
    request.moveTime = time;
    request.analyseMode = true;  // whole lines in the reports
    // Called on the worker's thread, so the report is copied and queued to the window's thread,
    // where lastInfo is written. It is set before the thread starts, so the worker finds it in
    // place.
    stopFlag.onInfo = [this, id](const SearchInfo& info) {
        QMetaObject::invokeMethod(this, [this, id, info] { analysisInfo(id, info); }, Qt::QueuedConnection);
    };
    // The request is captured by value because this method returns before the search ends. The
    // previous worker must have been joined by now: assigning to a std::thread that is still
    // joinable terminates the program.
    worker = std::thread([this, id, request] {
        const int32_t move = theSearch.search(request, &stopFlag);
        QMetaObject::invokeMethod(this, [this, id, move] { analysisFinished(id, move); }, Qt::QueuedConnection);
    });
}

void GUI::analysisInfo(int id, const SearchInfo& info) {
    if (id != searchId) return;
    lastInfo = info;
}

// Runs on the window's thread, after the reports of the same search, as these were queued first.
// It stores the best move, the score and the line, then steps on.
void GUI::analysisFinished(int id, int32_t move) {
    if (id != searchId || !worker.joinable()) return;
    worker.join();
    // Cleared after the join, when the worker can no longer be calling it.
    stopFlag.onInfo = nullptr;
    GameAnalysis::Position& position = gameAnalysis.positions[analysisPly];
    position.best = move;
    // A mate is passed on as a number of moves, another result as its score. The side to move goes
    // along because the stored score counts from White's side.
    if (lastInfo)
        position.white = PgnAnalysis::fromSearch(lastInfo->isMate(),
                                                 lastInfo->isMate() ? lastInfo->mateInMoves() : lastInfo->score, Tavrin.turn);
    // The line as the search's last report gave it, from its move.
    std::vector<int32_t> line;
    // The reported line is used only when it begins with the move the search returned; the last
    // report may belong to a different choice.
    if (lastInfo && lastInfo->pvLength > 0 && lastInfo->pv[0] == MoveFunctions::moveOnly(move)) {
        for (int i = 0; i < lastInfo->pvLength; ++i) {
            // Each move is read again on the board it is played on, as a check of the line.
            const int32_t m = HistoryWriter::uciMove(*searchRoot, HistoryWriter::getUCIMove(lastInfo->pv[i]));
            // Stops at a move that cannot be read on this board, keeping the moves before it, or
            // when the line has its eight plies.
            if (m == 0 || line.size() == LINE_PLIES) break;
            line.push_back(m);
            searchRoot->makeMove(m, false, false);
        }
        // Taken back in reverse order, so that the variation below is written from the searched
        // position and not from the end of the line.
        for (std::size_t i = line.size(); i-- > 0;) searchRoot->unMake(line[i], false, false);
    } else if (move != 0) {
        // Without a fitting report the line is the best move alone. A move of 0 leaves it empty.
        line.push_back(move);
    }
    if (!line.empty()) position.line = PgnAnalysis::variation(*searchRoot, line);
    position.done = true;
    analysisStepped();
}

// Moves on from a scored position. The game board has analysisPly moves played, so the move and
// the counter advance together. With two moves, plies 0 and 1 each play one, and ply 2, the final
// position, ends the analysis.
void GUI::analysisStepped() {
    analysisProgress->setValue(analysisPly + 1);
    if (analysisPly == static_cast<int>(gameAnalysis.moves.size())) {
        finishAnalysis(false);
        return afterMove();
    }
    Tavrin.makeMove(gameAnalysis.moves[analysisPly], false, true);
    ++analysisPly;
    analyseNext();
}

void GUI::cancelAnalysis() {
    if (!analysisRunning) return;
    dropAnalysis();
    afterMove();
}

// Ends the analysis early without going on with the game, keeping the positions scored so far.
// Stopped at ply 5 of 40, it plays moves 5 to 39 again.
void GUI::dropAnalysis() {
    if (worker.joinable()) {
        // Raised before the join, or the window would wait until the search reached its own limit.
        stopFlag.raised = true;
        worker.join();
        ++searchId;  // its queued finish and info lines are stale now
        stopFlag.onInfo = nullptr;
    }
    // The rest of the game is played again: the board ends as it was.
    for (std::size_t i = analysisPly; i < gameAnalysis.moves.size(); ++i)
        Tavrin.makeMove(gameAnalysis.moves[i], false, true);
    finishAnalysis(true);
}

// Shared end of a full and a cancelled analysis. The board must already be back at the end of the
// game, as updateBoard draws it here.
void GUI::finishAnalysis(bool cancelled) {
    analysisRunning = false;
    analysisProgress->disconnect(this);
    analysisProgress->hide();
    // Deleted later and not at once, because a cancel arrives from the dialog's own signal, which
    // is still being delivered.
    analysisProgress->deleteLater();
    analysisProgress = nullptr;
    updateBoard();
    const std::vector<int> n = gameAnalysis.counts();
    auto count = [&n](GameAnalysis::Mark m, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n[m]).arg(QString::fromLatin1(n[m] == 1 ? one : many));
    };
    const QString marks = count(GameAnalysis::BLUNDER_MARK, "blunder", "blunders") + QStringLiteral(", ") +
                          count(GameAnalysis::MISTAKE_MARK, "mistake", "mistakes") + QStringLiteral(", ") +
                          count(GameAnalysis::INACCURACY_MARK, "inaccuracy", "inaccuracies");
    printText(cancelled ? QStringLiteral("Analysis cancelled at move %1 of %2: %3")
                              .arg(analysisPly + 1)
                              .arg(gameAnalysis.moves.size())
                              .arg(marks)
                        : QStringLiteral("Analysis: ") + marks);
}

// Fills the graph and the line of text for the ply now shown. It can run on a partly analysed
// game: a position not done yet goes to the graph without a score.
void GUI::showAnalysis() {
    const int plies = static_cast<int>(gameAnalysis.moves.size());
    evalGraph->setVisible(plies > 0);
    std::vector<std::optional<int>> scores;
    // Starts at 1 because the graph has a point after each move and none for the starting
    // position.
    for (int i = 1; i <= plies; ++i) {
        const GameAnalysis::Position& p = gameAnalysis.positions[i];
        scores.push_back(p.done ? std::optional<int>(p.white) : std::nullopt);
    }
    evalGraph->setScores(std::move(scores));
    const int shown = shownPly();
    evalGraph->setCurrent(shown);
    // The move that led to the position shown: with 12 plies played it is index 11, and at the
    // start of the game -1, which has no move to describe.
    const int ply = shown - 1;
    if (!gameAnalysis.judged(ply) || ply >= static_cast<int>(sanHistory.size())) {
        analysisLine->setVisible(plies > 0);
        analysisLine->setText(plies > 0 ? QStringLiteral("Click the graph or a move to see what the engine thought")
                                        : QString());
        return;
    }
    const GameAnalysis::Mark mark = gameAnalysis.mark(ply);
    // The position before the move holds the engine's choice and its line; the one after it, ply +
    // 1, holds the score the move led to.
    const GameAnalysis::Position& before = gameAnalysis.positions[ply];
    QString text = QString::fromStdString(sanHistory[ply]) + QString::fromLatin1(GameAnalysis::glyph(mark)) +
                   QStringLiteral(" ") + pawns(gameAnalysis.positions[ply + 1].white);
    if (before.best == gameAnalysis.moves[ply]) {
        text += QStringLiteral(": the engine's move");
    } else if (!before.line.empty()) {
        // Drops the first and last character, which enclose the stored variation. The line is not
        // empty here; on an empty one substr(1) would throw.
        const QString line = QString::fromStdString(before.line.substr(1, before.line.size() - 2));
        // A negative loss, where the move scored better than the engine expected, is shown as
        // 0.00; a loss of 85 reads 0.85. The last two texts are filled in by one call, so a
        // percent sign in the line is not taken for a place marker.
        text += QStringLiteral(", lost %1; better %2 %3")
                    .arg(std::max(0, gameAnalysis.loss(ply)) / 100.0, 0, 'f', 2)
                    .arg(line, pawns(before.white));
    }
    analysisLine->setText(text);
    analysisLine->show();
}
