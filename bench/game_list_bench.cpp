// How long a file of many games takes to open in the play window: from the
// load of its path to the list of its games on the screen, the window's own
// load (GameFiles::load) and list dialog, offscreen; then how long the list
// takes to read every game's moves behind it, naming their openings. Each
// run opens a fresh window; the figures are each run's and their medians.
//
//   node tests/pgn/many-games.js 10000 1 > games.pgn
//   build/bench/tavrin_game_list_bench games.pgn [runs, default 5]
//
// The window's settings live in a folder of the run's own, never the user's.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/Board.h"
#include "game/GameList.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"
#include "ui/GUI.h"
#include "ui/GameFiles.h"
#include "ui/GameListDialog.h"
#include "ui/Prompts.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window that it cannot pass size hints on.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints"))) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    std::vector<double> shown, read;
    std::size_t games = 0;
    for (int run = 0; run < runs; ++run) {
        Board board;
        HistoryWriter writer(board);
        board.newGame();
        SearchPool engine(board);
        GUI window(board, writer, engine);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return 1;
        Clock::time_point start, listed, allRead;
        window.prompts().askForGame = [&](GameList& list, const QString& file, const std::function<bool(int)>& load) {
            GameListDialog dialog(list, file, load, &window);
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog)) std::fprintf(stderr, "the list did not show\n");
            QApplication::processEvents();  // the first paint
            listed = Clock::now();
            games = list.size();
            auto* count = dialog.findChild<QLabel*>(QStringLiteral("gameCount"));
            while (count->text().contains(QStringLiteral("reading their moves"))) QApplication::processEvents();
            allRead = Clock::now();
            return false;
        };
        start = Clock::now();
        window.files().load(path);
        shown.push_back(seconds(listed - start));
        read.push_back(seconds(allRead - start));
        std::printf("run %d: %zu games, the list shown after %.3f s, every game's moves read after %.3f s\n", run + 1,
                    games, shown.back(), read.back());
    }
    std::printf("median of %d runs: %zu games, the list shown after %.3f s, every game's moves read after %.3f s\n",
                runs, games, median(shown), median(read));
    return 0;
}
