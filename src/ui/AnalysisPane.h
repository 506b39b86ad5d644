// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an analysis found, beside the history: the graph of the scores after
// every move and, for the move shown, a line with its score and the better
// line. Hidden while the game has no analysis.

#include <QWidget>
#include <functional>

class EvalGraph;
class Game;
class QLabel;

class AnalysisPane : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisPane(QWidget* parent = nullptr);
    void show(const Game& game);
    // Told the ply to show when the graph is clicked.
    std::function<void(int ply)> moveClicked;

private:
    EvalGraph* graph;
    QLabel* line;
};
