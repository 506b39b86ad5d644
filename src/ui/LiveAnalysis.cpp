#include "ui/LiveAnalysis.h"

#include <QMetaObject>
#include <QWidget>

#include "game/Game.h"
#include "ui/BoardView.h"
#include "ui/EngineRunner.h"
#include "ui/EvalBar.h"
#include "ui/LinesPane.h"

LiveAnalysis::LiveAnalysis(Game& g, EngineRunner& r, LinesPane& p, EvalBar& b, BoardView& v, QWidget* w)
    : QObject(w), game(g), runner(r), pane(p), bar(b), board(v), window(w) {
    connect(&runner, &EngineRunner::reported, this, &LiveAnalysis::reported);
    connect(&runner, &EngineRunner::finished, this, &LiveAnalysis::finished);
    pane.linesChosen = [this](int) { follow(); };
    pane.hide();
    // Hidden, the bar keeps its room: the board does not move when it shows.
    QSizePolicy keep = bar.sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    bar.setSizePolicy(keep);
    bar.hide();
}

bool LiveAnalysis::searching() const { return search != 0 && runner.running() && runner.current() == search; }

LiveAnalysis::Target LiveAnalysis::now() const {
    const Board& shown = game.shown();
    return {shown.hashValue,
            shown.hashValue2,
            shown.moveCount,
            shown.drawCount,
            pane.lines(),
            EngineRunner::threadsFor(runner.threadsChosen()),
            runner.tableMegabytes()};
}

void LiveAnalysis::toggle() {
    active = !active;
    pane.setVisible(active);
    bar.setVisible(active);
    if (active) return follow();
    drop();
    analysed.reset();
}

void LiveAnalysis::drop() {
    if (searching()) runner.stop();
    search = 0;
    board.setBestMoves({});
    bar.setScore(std::nullopt);
}

void LiveAnalysis::follow() {
    bar.update();  // the board may have been flipped
    if (!active) return;
    // What it found in another position is not shown a moment longer.
    if (analysed && !analysed->samePosition(now())) {
        drop();
        analysed.reset();
        lines.reset(game.shown().getFen(), pane.lines());
        pane.show(lines);
    }
    if (checkQueued) return;
    checkQueued = true;
    QMetaObject::invokeMethod(this, "check", Qt::QueuedConnection);
}

void LiveAnalysis::check() {
    checkQueued = false;
    // Nothing is searched behind a closed window.
    if (!active || !window->isVisible()) return;
    const QString busy = busyWith ? busyWith() : QString();
    if (!busy.isEmpty()) return pane.say(QStringLiteral("Analysis is off while ") + busy);
    // Another search of the runner's is never stopped from here.
    if (runner.running() && !searching()) return pane.say(QStringLiteral("Analysis waits for the engine"));
    const Target target = now();
    // Its search of what is shown goes on, or has ended by itself, or there
    // is nothing to search.
    const bool settled = search != 0 ? runner.current() == search : !lines.hasMoves();
    if (analysed && *analysed == target && settled) return;
    drop();
    analysed = target;
    Board& shown = game.shown();
    lines.reset(shown.getFen(), target.lines);
    pane.show(lines);
    if (!lines.hasMoves()) {
        return pane.say(shown.kingAttacked(shown.turn) ? QStringLiteral("Checkmate: no lines to find")
                                                       : QStringLiteral("Stalemate: no lines to find"));
    }
    search = runner.analyse(shown, target.lines);
    if (!runner.startProblem.empty()) pane.say(QString::fromStdString(runner.startProblem));
}

void LiveAnalysis::reported(int id, const SearchInfo& report) {
    if (id != search || search == 0 || !active) return;
    lines.take(report);
    showLines();
}

void LiveAnalysis::finished(int id, int32_t) {
    // The move of a search that ended by itself is nobody's to play.
    if (id != search || search == 0) return;
    pane.say(QStringLiteral("The search has gone as deep as it goes"));
}

void LiveAnalysis::showLines() {
    pane.show(lines);
    const std::vector<LiveLines::Line>& found = lines.lines();
    bar.setScore(found.empty() ? std::nullopt : std::optional<int>(found.front().white));
    std::vector<std::pair<int, int>> arrows;
    for (const LiveLines::Line& line : found) {
        if (static_cast<int>(arrows.size()) == BoardView::BEST_MOVES) break;
        arrows.emplace_back(MoveFunctions::getFrom(line.moves[0]), MoveFunctions::getTo(line.moves[0]));
    }
    board.setBestMoves(arrows);
    Q_EMIT shown();
}
