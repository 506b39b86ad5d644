// Live analysis: the engine searching the position shown without end, its
// lines in the pane, the score on the bar and the best moves as arrows; a new
// position restarting it before anything of the old one is shown; giving way
// to the engine's own searches; never a search behind a new game, a load, a
// paste or a closed window; never a move played. Run under the thread
// sanitizer too.

#include <QSpinBox>

#include "WindowFixture.h"
#include "ui/EvalBar.h"
#include "ui/LiveAnalysis.h"

namespace {

class Live : public Window {
protected:
    // The window on a game that nobody plays, live analysis switched on by
    // the space bar. Every report shown is checked against the position
    // shown at that moment, and against the engine's own searches.
    GUI& openAnalysing(const char* moves = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6") {
        GUI& g = open();
        g.game().engineSide = 0;
        EXPECT_TRUE(writer.acceptMoves(moves));
        QObject::connect(&g.live(), &LiveAnalysis::shown, &g, [this, &g] {
            ++shownReports;
            if (g.play().thinking() || g.analysis().running()) ++shownWhileBusy;
            if (!legalHere(g)) ++shownElsewhere;
        });
        g.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&g));
        QTest::keyClick(&g, Qt::Key_Space);
        EXPECT_TRUE(g.live().on());
        return g;
    }
    // Whether every line shown starts with a legal move of the position shown.
    static bool legalHere(GUI& g) {
        Board shown;
        shown.copyPosition(g.game().shown(), false);
        for (const LiveLines::Line& line : g.live().found().lines())
            if (!shown.isLegal(line.moves[0])) return false;
        return true;
    }
    // Waits for n lines, all of one iteration at depth 4 or more, of a search
    // numbered after after.
    void waitForLines(GUI& g, std::size_t n = 1, int after = 0) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto& lines = g.live().found().lines();
            if (g.runner().current() <= after) return false;
            if (lines.size() < n || lines.front().depth < 4) return false;
            for (const LiveLines::Line& l : lines)
                if (l.depth != lines.front().depth) return false;
            return true;
        }, 60000));
    }
    QStringList paneLines(GUI& g) { return part<QPlainTextEdit>(g, "liveLines")->toPlainText().split('\n', Qt::SkipEmptyParts); }
    QString note(GUI& g) { return label(g, "liveNote")->text(); }
    void TearDown() override {
        EXPECT_EQ(shownWhileBusy, 0);
        EXPECT_EQ(shownElsewhere, 0);
        Window::TearDown();
    }
    int shownReports = 0, shownWhileBusy = 0, shownElsewhere = 0;
};

// What the test saw of the board's notices: whether a search was running
// when the board told of a change (a new game empties the engine's tables).
// It hears of each before the game does, whose window follows the change at
// once.
struct Notices : BoardObserver {
    Board& board;
    EngineRunner& runner;
    int newGames = 0, changes = 0, whileSearching = 0;
    Notices(Board& b, EngineRunner& r, Game& game) : board(b), runner(r) {
        board.removeObserver(&game);
        board.addObserver(this);
        board.addObserver(&game);
    }
    ~Notices() override { board.removeObserver(this); }
    void update() override {
        ++changes;
        whileSearching += runner.running();
    }
    void newGameStarted() override {
        ++newGames;
        whileSearching += runner.running();
    }
};

TEST_F(Live, ShowsLinesBarAndArrowsAndFollowsEveryStepFirst) {
    GUI& g = openAnalysing();
    EXPECT_TRUE(item(g, "liveAnalysis")->isChecked());
    EXPECT_TRUE(part<QWidget>(g, "liveLines")->isVisible());
    EXPECT_TRUE(part<EvalBar>(g, "evalBar")->isVisible());
    waitForLines(g);
    EXPECT_TRUE(g.live().searching());
    const LiveLines::Line best = g.live().found().lines().front();
    // 4. Ba4 or another move of White's, numbered from the position.
    EXPECT_EQ(best.text.rfind("4. ", 0), 0u) << best.text;
    ASSERT_EQ(paneLines(g).size(), 1);
    EXPECT_TRUE(paneLines(g)[0].endsWith(QString::fromStdString(best.text))) << paneLines(g)[0].toStdString();
    EXPECT_TRUE(paneLines(g)[0].contains(QStringLiteral("depth %1").arg(best.depth)));
    EXPECT_TRUE(note(g).startsWith("depth ")) << note(g).toStdString();
    EXPECT_EQ(part<EvalBar>(g, "evalBar")->score(), best.white);
    const std::vector<std::pair<int, int>> arrow = {
        {MoveFunctions::getFrom(best.moves[0]), MoveFunctions::getTo(best.moves[0])}};
    EXPECT_EQ(view().bestMoves(), arrow);

    // TAVRIN_LIVE_SCREENSHOT=docs/live-analysis.png takes the README's
    // picture: three lines of one iteration at depth 12 or more.
    if (const char* path = std::getenv("TAVRIN_LIVE_SCREENSHOT")) {
        const int before = g.runner().current();
        part<QSpinBox>(g, "liveLineCount")->setValue(3);
        g.resize(1100, 760);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto& lines = g.live().found().lines();
            return g.runner().current() > before && lines.size() == 3 && lines[0].depth >= 12 &&
                   lines[2].depth == lines[0].depth;
        }, 60000));
        QTest::qWait(100);
        EXPECT_TRUE(g.grab().toImage().save(path));
        part<QSpinBox>(g, "liveLineCount")->setValue(1);
    }

    // Each step: nothing of the old position shown a moment longer, a new
    // search at once, and its first report shown is of the new position.
    for (const char* step : {"previousMove", "previousMove", "nextMove", "firstPosition", "lastPosition"}) {
        SCOPED_TRACE(step);
        const int before = g.runner().current();
        const int reports = shownReports;
        item(g, step)->trigger();
        EXPECT_TRUE(g.live().found().lines().empty());
        EXPECT_TRUE(view().bestMoves().empty());
        EXPECT_FALSE(part<EvalBar>(g, "evalBar")->score());
        EXPECT_FALSE(g.runner().running());  // dropped, and started at the next turn of the event loop
        waitForLines(g, 1, before);
        EXPECT_GT(shownReports, reports);
    }

    // It plays nothing, however long it thinks, and switched off it stops;
    // the space bar is the window's wherever the keyboard's focus is.
    QTest::qWait(300);
    EXPECT_EQ(board.recordedPlies(), 6);
    EXPECT_TRUE(g.live().searching());
    QWidget* focused = statusLog(g);
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_FALSE(g.live().on());
    EXPECT_FALSE(g.runner().running());
    EXPECT_FALSE(item(g, "liveAnalysis")->isChecked());
    EXPECT_TRUE(view().bestMoves().empty());
    EXPECT_FALSE(part<QWidget>(g, "liveLines")->isVisible());
    const int reports = shownReports;
    QTest::qWait(100);
    EXPECT_FALSE(g.runner().running());
    EXPECT_EQ(shownReports, reports);
    EXPECT_EQ(board.recordedPlies(), 6);
}

TEST_F(Live, LinesFromThePaneThreadsFromTheMenuScoresFromWhitesSide) {
    // Black to move, a queen up: White's side is far behind.
    GUI& g = openAnalysing("");
    ASSERT_TRUE(g.files().paste(QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNB1KBNR b KQkq e3 0 1")));
    EXPECT_TRUE(label(g, "liveView")->text().contains("White's side"));
    waitForLines(g);
    auto* count = part<QSpinBox>(g, "liveLineCount");
    int before = g.runner().current();
    count->setValue(3);
    waitForLines(g, 3, before);
    const auto lines = g.live().found().lines();
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].moves[0], lines[0].moves[0]);
        EXPECT_NE(lines[i].moves[0], lines[i - 1].moves[0]);
        EXPECT_GE(lines[i].white, lines[i - 1].white);  // best for Black first: lowest for White
    }
    EXPECT_LT(lines[0].white, -500);
    EXPECT_EQ(lines[0].text.rfind("1... ", 0), 0u) << lines[0].text;
    EXPECT_TRUE(paneLines(g)[0].startsWith("-")) << paneLines(g)[0].toStdString();
    EXPECT_LT(EvalBar::whiteShare(*part<EvalBar>(g, "evalBar")->score()), 0.1);
    EXPECT_EQ(view().bestMoves().size(), 3u);
    EXPECT_EQ(paneLines(g).size(), 3);

    // The threads chosen in the menu: the search starts again on them.
    before = g.runner().current();
    item(g, "threads2")->trigger();
    waitForLines(g, 3, before);
    EXPECT_EQ(engine.threadCount(), 2);
    EXPECT_TRUE(g.live().searching());
    // And a table chosen meanwhile, at once.
    before = g.runner().current();
    item(g, "mb16")->trigger();
    EXPECT_EQ(lastStatuses(2)[0], "hashsize is 16 megabytes");
    waitForLines(g, 3, before);
    EXPECT_EQ(engine.shared.HASHSIZE, TransTable::bucketsForMegabytes(16));

    before = g.runner().current();
    count->setValue(1);
    waitForLines(g, 1, before);
    EXPECT_EQ(g.live().found().lines().size(), 1u);
    EXPECT_EQ(view().bestMoves().size(), 1u);
    EXPECT_EQ(board.recordedPlies(), 0);
}

TEST_F(Live, NoSearchOutlivesANewGameALoadAPasteOrTheWindow) {
    GUI& g = openAnalysing();
    const std::string path = (dir / "game.pgn").string();
    std::ofstream(path) << g.files().pgn();
    const struct {
        const char* what;
        std::function<void()> act;
        int plies;
    } cases[] = {
        {"new game", [&] { item(g, "newGame")->trigger(); }, 0},
        {"load", [&] { ASSERT_TRUE(g.files().load(QString::fromStdString(path))); }, 6},
        {"paste", [&] { ASSERT_TRUE(g.files().paste("8/8/8/4k3/8/8/3QK3/8 w - - 0 1")); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g.game().engineSide = 0;
        waitForLines(g);
        ASSERT_TRUE(g.live().searching());
        Notices notices(board, g.runner(), g.game());
        const int before = g.runner().current();
        c.act();
        EXPECT_GT(notices.newGames + notices.changes, 0);
        EXPECT_EQ(notices.whileSearching, 0);
        EXPECT_EQ(board.recordedPlies(), c.plies);
        waitForLines(g, 1, before);
    }

    // Closed, the window leaves no search running, and starts none.
    g.close();
    EXPECT_FALSE(g.runner().running());
    QTest::qWait(200);
    EXPECT_FALSE(g.runner().running());
}

TEST_F(Live, GivesWayToTheEnginesMoveAndToAnalyseGame) {
    GUI& g = openAnalysing("");
    g.game().engineSide = Side::BLACK;
    waitForLines(g);
    // The person's move: the engine's turn takes the worker, and the pane
    // says why the analysis is off.
    g.game().searchDepth = 40;
    Notices notices(board, g.runner(), g.game());
    drag("e2", "e4");
    EXPECT_EQ(notices.changes, 1);
    EXPECT_EQ(notices.whileSearching, 0);  // stopped before the move
    ASSERT_TRUE(g.play().thinking());
    EXPECT_FALSE(g.live().searching());
    const int engineSearch = g.runner().current();
    ASSERT_TRUE(QTest::qWaitFor([&] { return note(g) == "Analysis is off while Tavrin plays"; }, 5000)) << note(g).toStdString();
    item(g, "moveNow")->trigger();
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(notices.whileSearching, 0);  // the engine's move is played once its search is joined
    // Back after the engine's move, on the position after it; and it moves nothing.
    waitForLines(g, 1, engineSearch);
    EXPECT_EQ(g.live().found().lines().front().text.rfind("2. ", 0), 0u);
    QTest::qWait(100);
    EXPECT_EQ(board.recordedPlies(), 2);

    // Analyse Game takes the worker until it ends, then gives it back.
    g.game().engineSide = 0;
    g.analysis().depth = 40;
    g.prompts().askAnalysisTime = [](int) { return SearchLimits::NO_TIME_LIMIT; };
    item(g, "analyse")->trigger();
    ASSERT_TRUE(g.analysis().running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return note(g) == "Analysis is off while Analyse Game runs"; }, 5000))
        << note(g).toStdString();
    EXPECT_FALSE(g.live().searching());
    const int analysisSearch = g.runner().current();
    g.analysis().cancel();
    waitForLines(g, 1, analysisSearch);
    EXPECT_EQ(board.recordedPlies(), 2);
}

}  // namespace
