// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "GAME STATUS" pane: a log whose last line always tells how the game
// stands, whose move it is, that the engine is thinking and what it thinks so
// far, or how the game ended. Any other message is followed by that line
// again. The standing line is shown as well in a bar that keeps its place at
// any size of the window (the review's marker takes it while reviewing),
// beside the name of the opening shown.

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

class StatusPane : public QWidget {
    Q_OBJECT
public:
    explicit StatusPane(QWidget* parent = nullptr);

    // Appends a line to the log.
    void print(const QString& text);
    // The standing line: appended, and shown in the bar.
    void stand(const QString& text);
    // Starts a thinking line ("Tavrin is thinking ..."), which what the engine
    // reports extends and a later standing line repeats.
    void startThinking(const QString& text);
    // Puts what the engine thinks behind the thinking line's "...".
    void thought(const QString& text);
    // The thinking line again below the messages since, while it is one.
    bool repeatThinking();
    void endThinking() { thinkingLine = -1; }
    // The bar under the board: the standing line, or the review's marker, and
    // the opening of the position shown.
    QWidget* bar() const { return barRow; }
    void showReview(const QString& marker);
    // "C84 Ruy Lopez: Closed" beside the standing line; empty for none.
    void showOpening(const QString& name);
    // The standing line in the bar alone, as the game stands now.
    void showStanding(const QString& text);

private:
    QLabel* caption;
    QPlainTextEdit* log;
    QWidget* barRow;
    QLabel* standingBar;
    QLabel* openingBar;
    QString standingText;
    QString reviewText;
    int thinkingLine = -1;  // the log's line the running search's progress is shown on
    void showBar();
};
