/*
 * Runs an analysis as a chain of searches, one position at a time, without blocking the window.
 * analyse starts the job and calls next, which either steps over a position that needs no search
 * or starts the runner. The runner's signals come back to reported and finished, and stepped moves
 * the job on until no position is left. Both a full and a cancelled run close in end, which hands
 * the results to the game and lets the clocks go on.
 */
#include "ui/AnalysisRun.h"

#include <QProgressDialog>
#include <algorithm>

#include "game/Game.h"
#include "ui/EngineRunner.h"
#include "ui/Play.h"
#include "ui/Prompts.h"
#include "ui/StatusPane.h"

// Connected once for the object's lifetime, so signals from searches started elsewhere arrive too.
// The slots therefore compare the id with search and check that the job is running.
AnalysisRun::AnalysisRun(Game& g, EngineRunner& r, Play& p, Prompts& q, StatusPane& s, QWidget* w)
    : QObject(w), game(g), runner(r), play(p), prompts(q), status(s), window(w), job(g.board) {
    connect(&runner, &EngineRunner::reported, this, &AnalysisRun::reported);
    connect(&runner, &EngineRunner::finished, this, &AnalysisRun::finished);
}

void AnalysisRun::analyse() {
    if (running()) return;
    if (game.plies() == 0) return play.tell(QStringLiteral("Nothing to analyse: the game has no moves"));
    // The clocks stand from the question on, and go on when the analysis ends.
    game.clock.pause();
    const int asked = prompts.analysisTime(time);
    if (asked <= 0) {
        // Each way out after the pause has to resume the clock: here, and in end once the job has
        // started.
        game.clock.resume();
        return play.printStanding();
    }
    time = asked;
    play.stopEngine();
    game.show(game.plies());
    job.start();
    // One step more than there are plies, as the final position counts too.
    progress = new QProgressDialog(QStringLiteral("Analysing the game ..."), QStringLiteral("Cancel"), 0,
                                   job.plies() + 1, window);
    progress->setWindowTitle(QStringLiteral("Analyse Game"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setValue(0);
    progress->show();
    connect(progress, &QProgressDialog::canceled, this, &AnalysisRun::cancel);
    const QString limit = time == SearchLimits::NO_TIME_LIMIT ? QStringLiteral("%1 ply a move").arg(depth)
                                                               : QStringLiteral("%1 s a move").arg(time / 1000.0);
    status.print(QStringLiteral("Analysing the game: %1, %2")
                     .arg(QString::fromStdString(game.movesText(job.plies())), limit));
    next();
}

// Handles the job's current position. The label names the move about to be played from it; after
// the last move there is none, hence the other text. Moves count from the game's first: in a game
// that begins at move 10, move 12 is shown as 3.
void AnalysisRun::next() {
    if (job.scoredWithoutSearch()) return stepped();
    const int ply = job.ply();
    const std::vector<std::string>& san = game.san();
    progress->setLabelText(ply < static_cast<int>(san.size())
                               ? QStringLiteral("Analysing %1 (move %2 of %3) ...")
                                     .arg(QString::fromStdString(san[static_cast<std::size_t>(ply)]))
                                     .arg(game.board.moveNumberOfPly(ply) - game.board.moveNumberOfPly(0) + 1)
                                     .arg(QString::fromStdString(game.movesText(job.plies())))
                               : QStringLiteral("Analysing the final position ..."));
    // Cleared so that a search ending without a report does not hand the job the previous
    // position's score.
    last.reset();
    search = runner.start({depth, time, 0, true});
}

void AnalysisRun::reported(int id, const SearchInfo& report) {
    if (id == search && running()) last = report;
}

void AnalysisRun::finished(int id, int32_t move) {
    if (id != search || !running()) return;
    job.searched(move, last);
    stepped();
}

void AnalysisRun::stepped() {
    progress->setValue(job.ply() + 1);
    if (!job.step()) {
        // The job is closed and the board updated before play goes on, since afterMove may start
        // the engine's reply.
        end(false);
        return play.afterMove();
    }
    next();
}

void AnalysisRun::cancel() {
    if (!running()) return;
    drop();
    play.afterMove();
}

bool AnalysisRun::drop() {
    if (!running()) return false;
    // The search is stopped before the job is closed, so that it is not left running for an
    // analysis that has ended.
    runner.stop();
    end(true);
    return true;
}

void AnalysisRun::end(bool cancelled) {
    // Read before the job is closed. While the final position is analysed, at equals plies and has
    // no move of its own, so the message below limits it to plies - 1: of 40 plies, 40 becomes 39.
    const int at = job.ply();
    const int plies = job.plies();
    if (cancelled) job.cancel(game.analysis);
    else job.finish(game.analysis);
    game.clock.resume();
    progress->disconnect(this);
    progress->hide();
    // Deleted later because a cancel comes from this dialog's own signal.
    progress->deleteLater();
    progress = nullptr;
    game.update();
    const std::vector<int> n = game.analysis.counts();
    auto count = [&n](GameAnalysis::Mark m, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n[m]).arg(QString::fromLatin1(n[m] == 1 ? one : many));
    };
    const QString marks = count(GameAnalysis::BLUNDER_MARK, "blunder", "blunders") + QStringLiteral(", ") +
                          count(GameAnalysis::MISTAKE_MARK, "mistake", "mistakes") + QStringLiteral(", ") +
                          count(GameAnalysis::INACCURACY_MARK, "inaccuracy", "inaccuracies");
    // Moves counted as move numbers from the first one, as the history shows them.
    const Board& board = game.board;
    auto moveOf = [&board](int ply) { return board.moveNumberOfPly(ply) - board.moveNumberOfPly(0) + 1; };
    status.print(cancelled ? QStringLiteral("Analysis cancelled at move %1 of %2: %3")
                                 .arg(moveOf(std::min(at, plies - 1)))
                                 .arg(moveOf(plies - 1))
                                 .arg(marks)
                           : QStringLiteral("Analysis: ") + marks);
}
