// The engine runner: the window's searches on a worker thread, their reports
// and moves handed back to the window's thread with the search's number, a
// stopped search leaving nothing behind, and the engine's settings taken at
// each start and given back to its owner at the end. Run under the thread
// sanitizer too.

#include <QSignalSpy>

#include "WindowFixture.h"

namespace {

using EngineRunnerTest = Window;

TEST_F(EngineRunnerTest, ASearchReportsAndFinishesWithItsNumber) {
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    {
        EngineRunner runner(engine);
        QSignalSpy reports(&runner, &EngineRunner::reported);
        QSignalSpy moves(&runner, &EngineRunner::finished);
        runner.chooseThreads(2);
        const int id = runner.start({5, SearchLimits::NO_TIME_LIMIT, 1600, false});
        EXPECT_TRUE(runner.running());
        ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() == 1; }, 60000));
        EXPECT_FALSE(runner.running());
        EXPECT_EQ(moves[0][0].toInt(), id);
        const int32_t move = moves[0][1].value<int32_t>();
        EXPECT_TRUE(board.isLegal(move));
        ASSERT_GE(reports.count(), 3);  // depths 2 to 5
        for (const QList<QVariant>& r : reports) EXPECT_EQ(r[0].toInt(), id);
        // The threads were the engine's for the search.
        EXPECT_EQ(engine.threadCount(), 2);
        EXPECT_EQ(board.recordedPlies(), 2);  // the search plays nothing
    }
    // Given back as its owner had them.
    EXPECT_EQ(engine.threadCount(), 1);
}

TEST_F(EngineRunnerTest, AStoppedSearchLeavesNothingAndAHurriedOnePlaysItsBest) {
    EngineRunner runner(engine);
    QSignalSpy moves(&runner, &EngineRunner::finished);
    QSignalSpy reports(&runner, &EngineRunner::reported);
    for (int i = 0; i < 20; ++i) {
        const int id = runner.start({40, SearchLimits::NO_TIME_LIMIT, 0, i % 2 == 1});
        if (i % 3 == 0) QTest::qWait(5);
        runner.stop();
        EXPECT_FALSE(runner.running());
        EXPECT_NE(runner.current(), id);
    }
    QTest::qWait(50);
    EXPECT_EQ(moves.count(), 0);  // nothing of the stopped searches arrives
    reports.clear();
    // A table chosen while a search runs is made before the next one.
    const int id = runner.start({40, SearchLimits::NO_TIME_LIMIT, 0, false});
    std::string error;
    EXPECT_TRUE(runner.chooseTable(16, error));
    EXPECT_EQ(runner.tableMegabytes(), 16);
    EXPECT_EQ(engine.shared.HASHSIZE, TransTable::bucketsForMegabytes(8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.count() > 0; }, 20000));
    runner.hurry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() == 1; }, 20000));
    EXPECT_EQ(moves[0][0].toInt(), id);
    EXPECT_NE(moves[0][1].value<int32_t>(), 0);
    runner.start({2, SearchLimits::NO_TIME_LIMIT, 0, false});
    EXPECT_EQ(engine.shared.HASHSIZE, TransTable::bucketsForMegabytes(16));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() == 2; }, 20000));
}

}  // namespace
