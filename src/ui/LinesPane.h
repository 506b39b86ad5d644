// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "LIVE ANALYSIS" pane: the best lines the engine has found in the
// position shown, one a row ("+0.35  depth 18  12. Nf3 Nc6 13. Bb5"), how
// far the search has got or why it is off, and how many lines it looks for
// (1 to 5). Its scores, and the evaluation bar's, are from White's side, and
// the pane says so.

#include <QString>
#include <QWidget>
#include <functional>

class LiveLines;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

class LinesPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_LINES = 5;
    explicit LinesPane(QWidget* parent = nullptr);

    // The lines chosen, and the choice made in the pane.
    int lines() const;
    std::function<void(int lines)> linesChosen;
    // Shows what has been found, with the search's depth and speed.
    void show(const LiveLines& found);
    // Says something in place of the search's depth and speed: why it is off.
    void say(const QString& text);

private:
    QSpinBox* count;
    QLabel* note;
    QPlainTextEdit* text;
};
