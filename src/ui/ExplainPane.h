// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why this score: the static evaluation of a position term by term, White's
// and Black's share of each and the total from White's point of view, then the
// score for the side to move, the numbers the console's "eval" prints, each
// saying whose view it is in. The
// pane evaluates on a board and an evaluation of its own, so it can explain
// any position the window shows, also while the engine searches.

#include <QWidget>
#include <memory>

#include "board/Board.h"
#include "eval/Evaluation2.h"

class QLabel;
class QTableWidget;

class ExplainPane : public QWidget {
    Q_OBJECT
public:
    explicit ExplainPane(QWidget* parent = nullptr);
    ~ExplainPane() override;

    // Shows the evaluation of position, which is only read.
    void explain(const Board& position);

    QLabel* caption;      // "WHY THIS SCORE"
    QTableWidget* table;  // term, White, Black, total; "--" where the term is counted for both at once
    QLabel* note;         // whose view the table's scores are in
    QLabel* summary;      // "Evaluation for White (to move): 35": the side to move's view

private:
    std::unique_ptr<Board> board;
    std::unique_ptr<Evaluation2> evaluation;
};
