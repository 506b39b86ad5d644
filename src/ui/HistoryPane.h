// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "MOVE HISTORY" pane: the game in standard algebraic notation, one move
// number a line, each move's analysis mark, the result once the game is over,
// and the move shown on the board marked. A click on a move asks to show the
// position after it.

#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Game;
class QLabel;
class QPlainTextEdit;

class HistoryPane : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPane(QWidget* parent = nullptr);

    // Shows the game's moves as of its last change.
    void show(const Game& game, const std::string& result);
    // The game's opening in the pane's title; empty for none.
    void showOpening(const QString& name);
    // Told the ply to show when a move is clicked.
    std::function<void(int ply)> moveClicked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption;
    QPlainTextEdit* text;
    // Where each move stands in the text.
    std::vector<std::pair<int, int>> moveSpans;
    // The pane shows the end of the game at any size, unless a move of a review is marked.
    bool followEnd = true;
};
