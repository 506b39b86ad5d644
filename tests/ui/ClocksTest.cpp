// The game's clocks in the window: a time control chosen, the clocks standing before White's first
// move, while a dialog asks and while an analysis runs, a flag fall, a take-back, a new game and a
// load.

#include "WindowFixture.h"

namespace {

class Clocks : public Window {
protected:
    // The window with its clocks on a time the test moves on.
    GUI& openTimed() {
        GUI& g = open();
        g.game().clock.now = [this] { return now; };
        return g;
    }
    // Waits for the clocks' next look at the time to show text on a clock.
    bool shows(QLabel* clock, const QString& text) {
        return QTest::qWaitFor([&] { return clock->text() == text; }, 10000);
    }
    // Ends the engine's search, long under a clock, once it has a move.
    void hurryEngine() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !gui->play().thinking() || lastStatus().contains("depth"); }, 20000));
        if (gui->play().thinking()) item(*gui, "moveNow")->trigger();
        waitForEngine();
    }
    int64_t now = 0;
};

TEST_F(Clocks, StandUntilWhitesFirstMoveThenRunForTheSideToMove) {
    GUI& g = openTimed();
    EXPECT_FALSE(label(g, "whiteClock")->isVisible());
    item(g, "game3")->trigger();
    EXPECT_EQ(g.windowTitle(), "Tavrin - 3 min + 2 s");
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "game3"));
    EXPECT_TRUE(label(g, "whiteClock")->isVisible());
    // White thinks about the first move on standing clocks.
    EXPECT_EQ(g.game().clock.running(), 0);
    now += 7000;
    QTest::qWait(150);
    EXPECT_EQ(label(g, "whiteClock")->text(), "White 3:00");

    // White's first move starts Black's clock; the engine's search gets the
    // UCI budget of its clock.
    drag("e2", "e4");
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(g.game().clock.running(), Side::BLACK);
    EXPECT_EQ(g.runner().lastTime(), TimeBudget::forMove(180000, 2000, 40));
    now += 4000;
    hurryEngine();
    EXPECT_TRUE(shows(label(g, "blackClock"), "Black 2:58"));  // 180 - 4 + 2 seconds
    EXPECT_EQ(label(g, "whiteClock")->text(), "White 3:00");
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    now += 9000;
    drag("d2", "d4");  // 180 - 9 + 2
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(g.runner().lastTime(), TimeBudget::forMove(178000, 2000, 40));
    hurryEngine();

    // Saved as PGN: the time control and each move's clock, read back.
    const std::string path = (dir / "timed.pgn").string();
    ASSERT_TRUE(savePgnTo(g, QString::fromStdString(path)));
    const PgnRead back = PgnReader::read(readFile(path));
    ASSERT_TRUE(back.ok()) << readFile(path);
    EXPECT_EQ(back.game.tag("TimeControl"), "180+2");
    EXPECT_EQ(back.game.notes.after,
              (std::vector<std::string>{"{[%clk 0:03:00]}", "{[%clk 0:02:58]}", "{[%clk 0:02:53]}", "{[%clk 0:03:00]}"}));
}

TEST_F(Clocks, StandWhileADialogAsksAndWhileAnAnalysisRuns) {
    GUI& g = openTimed();
    item(g, "game5")->trigger();
    drag("e2", "e4");
    hurryEngine();
    ASSERT_EQ(g.game().clock.running(), Side::WHITE);
    const int64_t before = g.game().clock.remaining(Side::WHITE);
    // A minute over the question, which is then cancelled: nobody's time.
    g.prompts().askAnalysisTime = [this](int) {
        now += 60000;
        return 0;
    };
    item(g, "analyse")->trigger();
    EXPECT_EQ(g.game().clock.remaining(Side::WHITE), before);
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    // Answered: the clocks stand through the analysis and go on after it.
    g.analysis().depth = 2;
    g.prompts().askAnalysisTime = [this](int) {
        now += 60000;
        return SearchLimits::NO_TIME_LIMIT;
    };
    item(g, "analyse")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.analysis().running(); }, 60000));
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    EXPECT_EQ(g.game().clock.remaining(Side::WHITE), before);
    // So does the promotion's question... and the player's name.
    g.prompts().askPlayerName = [this](const QString&) {
        now += 30000;
        return QString();
    };
    item(g, "playerName")->trigger();
    EXPECT_EQ(g.game().clock.remaining(Side::WHITE), before);
}

TEST_F(Clocks, AFlagFallEndsTheGame) {
    const struct {
        const char* fen;
        int engine;  // the side the engine plays
        const char* first;  // the person's first move, or none when the engine opens
        const char* message;
        const char* result;
    } cases[] = {
        {FenWriter::START, Side::BLACK, "e2e4", "Black lost on time", "1-0"},  // dropped while it thinks
        {FenWriter::START, Side::WHITE, nullptr, "Black lost on time", "1-0"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Side::BLACK, "e2e3", "Draw: White's time ran out and Black cannot mate",
         "1/2-1/2"},
    };
    for (const auto& c : cases) {
        board.acceptFen(c.fen);
        GUI& g = openTimed();
        g.game().engineSide = c.engine;  // set before the clock starts the engine
        item(g, "game1")->trigger();
        if (c.first != nullptr) drag(std::string(c.first, 2).c_str(), c.first + 2);
        // In the draw the engine moves, and White's clock runs out.
        if (*c.message == 'D' || c.engine == Side::WHITE) hurryEngine();
        now += 60000;
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.game().over; }, 10000)) << c.message;
        EXPECT_FALSE(g.play().thinking());
        EXPECT_EQ(lastStatus(), c.message);
        EXPECT_EQ(label(g, "standing")->text(), c.message);
        EXPECT_EQ(g.game().clock.running(), 0);
        const int plies = board.recordedPlies();
        drag("d2", "d3");  // refused
        EXPECT_EQ(board.recordedPlies(), plies);
        const std::string path = (dir / "flag.pgn").string();
        ASSERT_TRUE(savePgnTo(g, QString::fromStdString(path)));
        EXPECT_NE(readFile(path).find(std::string("[Result \"") + c.result + "\"]"), std::string::npos)
            << readFile(path);
        gui.reset();
    }

    // A move made once the time is up, before the clocks were looked at again,
    // is too late: the game is lost without it.
    board.newGame();
    GUI& g = openTimed();
    item(g, "game1")->trigger();
    drag("e2", "e4");
    hurryEngine();
    now += 60000;
    drag("d2", "d4");
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_TRUE(g.game().over);
    EXPECT_TRUE(statusLines().contains("White lost on time"));
    // Undo takes the flag back with the moves: the clocks show the time they had.
    item(g, "undo")->trigger();
    EXPECT_FALSE(g.game().over);
    EXPECT_TRUE(shows(label(g, "whiteClock"), "White 1:00"));
}

TEST_F(Clocks, NewGameResetsThemUndoGivesTheirTimeBackAndALoadStartsWithout) {
    GUI& g = openTimed();
    item(g, "game5")->trigger();
    drag("e2", "e4");
    hurryEngine();  // Black 5:03
    now += 20000;
    drag("d2", "d4");  // White 4:43
    hurryEngine();  // Black 5:06
    ASSERT_EQ(board.recordedPlies(), 4);
    now += 30000;
    ASSERT_TRUE(shows(label(g, "whiteClock"), "White 4:13"));

    // Back to the position after 1... reply: each side's time after its last
    // move there, and White's clock runs on from it.
    item(g, "undo")->trigger();
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_TRUE(statusLines().contains("The clocks go back with the moves: White 5:00, Black 5:03"));
    EXPECT_TRUE(shows(label(g, "whiteClock"), "White 5:00"));
    EXPECT_EQ(label(g, "blackClock")->text(), "Black 5:03");
    EXPECT_EQ(g.game().clock.running(), Side::WHITE);
    EXPECT_EQ(lastStatus(), "White to move");

    answer = QMessageBox::Discard;
    item(g, "newGame")->trigger();
    EXPECT_EQ(g.game().clock.running(), 0);
    EXPECT_TRUE(shows(label(g, "whiteClock"), "White 5:00"));
    EXPECT_EQ(label(g, "blackClock")->text(), "Black 5:00");

    const std::string path = (dir / "game.pgn").string();
    { std::ofstream(path) << "1. e4 e5 *\n"; }
    ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
    EXPECT_EQ(g.game().clock.running(), 0);
    EXPECT_TRUE(statusLines().contains("The clocks are stopped: choose a time control to start them"));
    drag("g1", "f3");
    EXPECT_EQ(g.game().clock.running(), 0);  // not counting this game
    item(g, "game10")->trigger();  // chosen: they start, full, for the side to move
    EXPECT_EQ(g.game().clock.running(), Side::BLACK);
    EXPECT_TRUE(shows(label(g, "blackClock"), "Black 10:00"));
    hurryEngine();

    // A level for each move again: no clocks.
    item(g, "second1")->trigger();
    EXPECT_FALSE(g.game().clocked());
    EXPECT_FALSE(label(g, "whiteClock")->isVisible());
}

TEST_F(Clocks, ACustomClockIsAskedForAndRemembered) {
    GUI& g = openTimed();
    QString shown;
    g.prompts().askTimeControl = [&](const QString& current) {
        shown = current;
        return QStringLiteral("0.5+1");
    };
    item(g, "customClock")->trigger();
    EXPECT_EQ(shown, "5+3");
    EXPECT_EQ(g.game().clock.base(), 30000);
    EXPECT_EQ(g.game().clock.increment(), 1000);
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "customClock"));
    EXPECT_EQ(g.windowTitle(), "Tavrin - 30 s + 1 s");
    g.prompts().askTimeControl = [](const QString&) { return QStringLiteral("soon"); };
    item(g, "customClock")->trigger();
    EXPECT_EQ(lastStatuses(2)[0], "Cannot read the clock \"soon\": write minutes+seconds, as 3+2");
    EXPECT_EQ(g.game().clock.base(), 30000);
    EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "customClock"));
    gui.reset();

    GUI& again = open();
    EXPECT_EQ(again.game().clock.base(), 30000);
    EXPECT_EQ(group(again, "levelGroup")->checkedAction(), item(again, "customClock"));
    EXPECT_TRUE(again.game().clock.counting());
}

}  // namespace
