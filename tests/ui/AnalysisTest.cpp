// Analyse Game: the engine's search over every position of a game, the marks
// of the moves by what they lost, the graph of the scores and the PGN written
// after it. Fixed-depth searches, so that the verdicts do not depend on the
// machine's speed.

#include <QLabel>
#include <QProgressDialog>

#include "WindowFixture.h"
#include "notation/PgnAnalysis.h"
#include "ui/EvalGraph.h"
#include "game/GameAnalysis.h"

namespace {

class Analysis : public Window {
protected:
    // 1. e4 e5 2. Nf3 Qh4?? 3. Nxh4: the queen hangs to the knight.
    GUI& openOnBlunder() {
        GUI& g = open();
        g.game().engineSide = 0;
        g.analysis().depth = 4;
        g.prompts().askAnalysisTime = [this](int) {
            ++asked;
            return SearchLimits::NO_TIME_LIMIT;
        };
        EXPECT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 d8h4 f3h4"));
        fen = board.getFen();
        return g;
    }
    void analyse() {
        item(*gui, "analyse")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !gui->analysis().running(); }, 120000));
    }
    int asked = 0;
    std::string fen;
};

TEST_F(Analysis, MarksTheHungQueenAndLeavesTheGameAsItWas) {
    GUI& g = openOnBlunder();
    EXPECT_FALSE(graph(g)->isVisible());
    analyse();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(board.getFen(), fen);
    ASSERT_EQ(board.recordedPlies(), 5);
    EXPECT_EQ(entry(3), "Qh4");

    const GameAnalysis& a = g.game().analysis;
    ASSERT_EQ(a.positions.size(), 6u);
    for (const auto& p : a.positions) EXPECT_TRUE(p.done);
    EXPECT_EQ(a.mark(3), GameAnalysis::BLUNDER_MARK);
    EXPECT_GE(a.loss(3), 500);
    EXPECT_EQ(a.mark(4), GameAnalysis::NONE);  // taking the queen is the engine's move
    EXPECT_EQ(a.positions[4].best, board.recordedMove(4));
    EXPECT_GT(a.positions[5].white, 500);
    EXPECT_TRUE(history(g)->toPlainText().contains("2. Nf3 Qh4??\n3. Nxh4")) << history(g)->toPlainText().toStdString();
    EXPECT_TRUE(lastStatuses(2)[0].startsWith("Analysis: 1 blunder,")) << lastStatuses(2)[0].toStdString();
    EXPECT_TRUE(statusLines().contains("Analysing the game: 3 moves, 4 ply a move"));

    // A point for each move; the graph marks the shown move and a click on
    // it shows that move.
    ASSERT_TRUE(graph(g)->isVisible());
    EXPECT_EQ(graph(g)->points(), 5);
    EXPECT_LT(graph(g)->pointAt(4).y(), graph(g)->height() / 2);  // White is winning
    QTest::mouseClick(graph(g), Qt::LeftButton, {}, graph(g)->pointAt(3));
    EXPECT_EQ(g.game().shownPly(), 4);
    EXPECT_TRUE(label(g, "analysisLine")->text().startsWith("Qh4?? ")) << label(g, "analysisLine")->text().toStdString();
    EXPECT_TRUE(label(g, "analysisLine")->text().contains("better 2... ")) << label(g, "analysisLine")->text().toStdString();
    // TAVRIN_ANALYSIS_SCREENSHOT=docs/analysis.png takes the README's picture.
    if (const char* path = std::getenv("TAVRIN_ANALYSIS_SCREENSHOT")) {
        g.resize(1100, 760);
        QTest::qWait(200);
        EXPECT_TRUE(g.grab().toImage().save(path));
    }

    // The PGN carries the marks, the scores and the better line.
    std::string pgn = g.files().pgn();
    std::replace(pgn.begin(), pgn.end(), '\n', ' ');
    EXPECT_NE(pgn.find("2... Qh4 $4 {[%eval "), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("} (2... "), std::string::npos) << pgn;
    int evals = 0;
    for (std::size_t at = 0; (at = pgn.find("[%eval ", at)) != std::string::npos; ++at) ++evals;
    EXPECT_EQ(evals, 5) << pgn;
    const PgnRead back = PgnReader::read(pgn);
    ASSERT_TRUE(back.ok()) << back.error << "\n" << pgn;
    EXPECT_EQ(back.game.moves.size(), 5u);

    // Saved and reopened in another window, the game shows its analysis again.
    const std::string saved = (dir / "analysed.pgn").string();
    ASSERT_TRUE(savePgnTo(g, QString::fromStdString(saved)));
    {
        Board other;
        HistoryWriter otherWriter{other};
        SearchPool otherEngine{other};
        other.newGame();
        GUI reopened(other, otherWriter, otherEngine);
        ASSERT_TRUE(reopened.files().load(QString::fromStdString(saved)));
        EXPECT_TRUE(history(reopened)->toPlainText().contains("2. Nf3 Qh4??\n3. Nxh4"));
        EXPECT_TRUE(graph(reopened)->isVisibleTo(&reopened));
        EXPECT_EQ(graph(reopened)->points(), 5);
        showPly(reopened, 4);
        EXPECT_TRUE(label(reopened, "analysisLine")->text().startsWith("Qh4?? ")) << label(reopened, "analysisLine")->text().toStdString();
        EXPECT_TRUE(label(reopened, "analysisLine")->text().contains("; better 2... "));
        // Saved again, it is the same file.
        EXPECT_EQ(reopened.files().pgn(), readFile(saved));
    }

    // Analysed again and cancelled at once: the finished analysis stays.
    g.analysis().depth = SearchLimits::NO_DEPTH_LIMIT;
    item(g, "analyse")->trigger();
    ASSERT_TRUE(g.analysis().running());
    g.analysis().cancel();
    EXPECT_EQ(g.game().analysis.mark(3), GameAnalysis::BLUNDER_MARK);
    EXPECT_TRUE(g.game().analysis.complete());

    // Taking moves back keeps the analysis of the moves still there.
    g.game().engineSide = Side::WHITE;
    item(g, "undo")->trigger();
    EXPECT_EQ(board.recordedPlies(), 3);
    EXPECT_EQ(g.game().analysis.moves.size(), 3u);
    EXPECT_EQ(graph(g)->points(), 3);
}

TEST_F(Analysis, CancelGivesTheGameBackAsItWas) {
    GUI& g = openOnBlunder();
    g.analysis().depth = SearchLimits::NO_DEPTH_LIMIT;  // until cancelled
    item(g, "analyse")->trigger();
    ASSERT_TRUE(g.analysis().running());
    auto* progress = g.findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    QAbstractButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(g.analysis().running());
    EXPECT_FALSE(g.play().thinking());
    EXPECT_EQ(board.getFen(), fen);
    EXPECT_EQ(board.recordedPlies(), 5);
    EXPECT_TRUE(lastStatuses(2)[0].startsWith("Analysis cancelled at move 1 of 3")) << lastStatuses(2)[0].toStdString();
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5\n2. Nf3 Qh4\n3. Nxh4");
    // The window plays on.
    drag("b8", "c6");
    EXPECT_EQ(board.recordedPlies(), 6);
}

TEST_F(Analysis, ClosingOrANewGameMidwayLeavesNoSearchRunning) {
    // The engine is to move in the game's position, so that giving the game
    // back would take up its reply: that search must not outlive the close,
    // nor run on under the new game's board.
    const struct {
        const char* what;
        std::function<void(GUI&)> act;
        const char* fenAfter;  // empty: the game as it was
    } cases[] = {
        {"close", [](GUI& g) { g.close(); }, ""},
        {"new game", [](GUI& g) { item(g, "newGame")->trigger(); }, FenWriter::START},
    };
    for (const auto& c : cases) {
        gui.reset();  // the window before goes before the next takes the engine over
        board.newGame();
        GUI& g = openOnBlunder();
        g.game().engineSide = Side::BLACK;
        g.analysis().depth = SearchLimits::NO_DEPTH_LIMIT;  // until stopped
        item(g, "analyse")->trigger();
        ASSERT_TRUE(g.analysis().running()) << c.what;
        c.act(g);
        EXPECT_FALSE(g.analysis().running()) << c.what;
        EXPECT_FALSE(g.play().thinking()) << c.what;
        QApplication::processEvents();  // nothing queued by a search arrives late
        EXPECT_EQ(board.getFen(), *c.fenAfter ? std::string(c.fenAfter) : fen) << c.what;
        EXPECT_EQ(board.recordedPlies(), *c.fenAfter ? 0 : 5) << c.what;
    }
}

}  // namespace
