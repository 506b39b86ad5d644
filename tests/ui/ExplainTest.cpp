// The "why this score" pane: the evaluation of the position on the board term
// by term, the same numbers the console's "eval" prints.

#include <QLabel>
#include <QTableWidget>

#include "WindowFixture.h"
#include "driver/ConsoleViews.h"
#include "ui/ExplainPane.h"

namespace {

class Explain : public Window {
protected:
    // The pane as the console's lines: its rows as "eval" lays them out, the
    // note on whose view they are in, then its summary.
    std::vector<std::string> paneLines() {
        const QTableWidget& t = *explainPane(*gui)->table;
        std::vector<std::string> lines;
        if (t.rowCount() > 0) {
            char head[96];
            std::snprintf(head, sizeof head, "%16s | %6s %6s | %6s", "term", "White", "Black", "total");
            lines.push_back(head);
        }
        for (int r = 0; r < t.rowCount(); ++r) {
            char row[96];
            std::snprintf(row, sizeof row, "%16s | %6s %6s | %6d", qPrintable(t.item(r, 0)->text()),
                          qPrintable(t.item(r, 1)->text()), qPrintable(t.item(r, 2)->text()),
                          t.item(r, 3)->text().toInt());
            lines.push_back(row);
        }
        // The pane says whose view the table is in, as the console does.
        const QLabel& note = *explainPane(*gui)->note;
        EXPECT_EQ(note.isVisibleTo(gui.get()), t.rowCount() > 0);
        if (t.rowCount() > 0) lines.push_back(note.text().toStdString());
        for (const QString& l : explainPane(*gui)->summary->text().split('\n')) lines.push_back(l.toStdString());
        return lines;
    }
    // What the console's "eval" prints for the game's position.
    std::vector<std::string> consoleLines() {
        return ConsoleViews::evaluationTable(engine.main().traceEvaluation(), board.getTurn());
    }
};

TEST_F(Explain, ThePaneShowsTheConsolesEvaluationOfTheShownPosition) {
    GUI& g = open();
    g.game().engineSide = 0;
    EXPECT_EQ(explainPane(g)->caption->text(), "WHY THIS SCORE");
    EXPECT_EQ(paneLines(), consoleLines());
    const char* positions[] = {
        // Hanging pieces, a passed pawn and castled kings.
        "r4rk1/pp3ppp/2n5/3P4/2B1n3/5N2/PP3PPP/R4RK1 w - - 0 15",
        // Black to move, kings in the open in the ending.
        "8/5k2/8/3P4/8/2K5/8/8 b - - 0 60",
        // Nobody can win.
        "8/5k2/8/8/8/2K5/8/6B1 w - - 0 60",
    };
    for (const char* fen : positions) {
        board.acceptFen(fen);
        EXPECT_EQ(paneLines(), consoleLines()) << fen;
    }
    const auto drawn = paneLines();
    EXPECT_EQ(drawn.front(), "Neither side has the material to win: 0");

    // Under review the pane explains the position shown, not the game's.
    board.acceptFen(positions[0]);
    ASSERT_TRUE(writer.acceptMoves("d5c6 e4c3"));
    EXPECT_EQ(paneLines(), consoleLines());
    showPly(g, 0);
    ASSERT_TRUE(g.game().reviewing());
    Board before;
    SearchPool console(before);
    before.acceptFen(positions[0]);
    const auto beforeLines = ConsoleViews::evaluationTable(console.main().traceEvaluation(), before.getTurn());
    EXPECT_EQ(paneLines(), beforeLines);
    EXPECT_NE(paneLines(), consoleLines());
}

TEST_F(Explain, ThePaneCanBeHidden) {
    GUI& g = open();
    ASSERT_TRUE(explainPane(g)->isVisible());
    item(g, "whyThisScore")->trigger();
    EXPECT_FALSE(explainPane(g)->isVisible());
    item(g, "whyThisScore")->trigger();
    EXPECT_TRUE(explainPane(g)->isVisible());
}

}  // namespace
