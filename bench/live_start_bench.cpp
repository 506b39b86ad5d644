// How soon the window's live analysis shows the first line of a new position:
// the play window opened offscreen on a game the engine played against itself
// (depth 5 a move), live analysis on, then each step back through the game
// (View > Previous Move, as the Left key does) timed from the step to
//   shown    the first line of the new position set in the pane, the bar and
//            the arrows (LiveAnalysis::shown), and to
//   painted  the pane's next paint after that.
// Before each step the analysis runs for a while, so that a deep search is
// stopped as when a player reads the lines first. Rounds take the thread
// counts in turn; the figures are over every step of every round. A benchmark:
// it prints and never fails on time.
//
// Usage: tavrin_live_bench [rounds] [ms before a step] [threads...]
//        (default 3 rounds, 300 ms, threads 1 4 8; offscreen unless QT_QPA_PLATFORM is set)

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "game/Game.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"
#include "ui/EngineRunner.h"
#include "ui/GUI.h"
#include "ui/LiveAnalysis.h"

namespace {

constexpr int PLIES = 40;

// The time of a widget's last paint, and a loop to end once it comes.
class PaintClock : public QObject {
public:
    explicit PaintClock(const QElapsedTimer& clock) : clock(clock) {}
    qint64 last = -1;
    QEventLoop* until = nullptr;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            last = clock.nsecsElapsed();
            if (until) until->quit();
        }
        return false;
    }

private:
    const QElapsedTimer& clock;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int settle = argc > 2 ? std::max(0, std::atoi(argv[2])) : 300;
    std::vector<int> threadCounts;
    for (int i = 3; i < argc; ++i) threadCounts.push_back(std::max(1, std::atoi(argv[i])));
    if (threadCounts.empty()) threadCounts = {1, 4, 8};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings of a test folder of Qt's, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("tavrin"));
    QApplication::setApplicationName(QStringLiteral("tavrin_live_bench"));

    Board board;
    HistoryWriter writer(board);
    SearchPool engine(board);
    board.newGame();
    for (int ply = 0; ply < PLIES; ++ply) {
        SearchRequest request;
        request.depth = 5;
        const int32_t move = engine.search(request);
        if (move == 0) break;
        board.makeMove(move, true, true);
    }

    GUI gui(board, writer, engine);
    gui.game().engineSide = 0;  // nobody plays: the analysis has the worker
    gui.resize(960, 640);
    gui.show();
    if (!QTest::qWaitForWindowExposed(&gui)) return 1;
    auto* pane = gui.findChild<QPlainTextEdit*>(QStringLiteral("liveLines"));
    QAction* back = gui.findChild<QAction*>(QStringLiteral("previousMove"));
    QAction* end = gui.findChild<QAction*>(QStringLiteral("lastPosition"));
    QAction* toggle = gui.findChild<QAction*>(QStringLiteral("liveAnalysis"));
    if (pane == nullptr || back == nullptr || end == nullptr || toggle == nullptr) return 1;

    QElapsedTimer clock;
    clock.start();
    PaintClock paints(clock);
    pane->viewport()->installEventFilter(&paints);
    qint64 shownAt = -1;
    bool waiting = false;
    QObject::connect(&gui.live(), &LiveAnalysis::shown, &gui, [&] {
        if (waiting && shownAt < 0) shownAt = clock.nsecsElapsed();
    });
    toggle->trigger();

    std::map<int, std::vector<double>> shown, painted;
    const int plies = board.recordedPlies();
    for (int round = 0; round < rounds; ++round) {
        for (const int threads : threadCounts) {
            gui.runner().chooseThreads(threads);
            end->trigger();
            QTest::qWait(settle);
            for (int step = 0; step < plies; ++step) {
                QTest::qWait(settle);
                shownAt = -1;
                paints.last = -1;
                waiting = true;
                const qint64 start = clock.nsecsElapsed();
                back->trigger();  // the position changes here
                // A plain event loop, as the window's own, which wakes as soon
                // as the worker posts (QTest's waits poll every few ms).
                QEventLoop loop;
                QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
                while (!(shownAt >= 0 && paints.last > shownAt)) {
                    paints.until = &loop;
                    if (loop.exec() != 0) {
                        std::fprintf(stderr, "no line shown after step %d at %d threads\n", step, threads);
                        return 1;
                    }
                }
                paints.until = nullptr;
                waiting = false;
                shown[threads].push_back(static_cast<double>(shownAt - start) / 1e6);
                painted[threads].push_back(static_cast<double>(paints.last - start) / 1e6);
            }
        }
    }

    std::printf("live analysis: first line of a new position, %d rounds of %d steps, %d ms of analysis before each; "
                "%u cores, load %.1f at the end\n",
                rounds, plies, settle, std::thread::hardware_concurrency(), loadAverage());
    std::printf("threads  shown ms: median    p90    max  painted ms: median    p90    max\n");
    for (const int threads : threadCounts) {
        const std::vector<double>& s = shown[threads];
        const std::vector<double>& p = painted[threads];
        std::printf("%7d  %16.1f %6.1f %6.1f  %18.1f %6.1f %6.1f\n", threads, percentile(s, 0.5), percentile(s, 0.9),
                    *std::max_element(s.begin(), s.end()), percentile(p, 0.5), percentile(p, 0.9),
                    *std::max_element(p.begin(), p.end()));
    }
    return 0;
}
