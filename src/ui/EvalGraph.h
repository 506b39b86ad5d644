// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of the game: the evaluation after every move, White's point of
// view, White's advantage above the middle line and Black's below, clamped to
// ten pawns either way with mates at the edge. The move shown on the board is
// marked; a click on the graph asks for the move under it.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class EvalGraph : public QWidget {
    Q_OBJECT
public:
    explicit EvalGraph(QWidget* parent = nullptr);

    static constexpr int LIMIT = 1000;  // centipawns at the edge
    // Scores after each move (PgnAnalysis's scale); none where not analysed.
    void setScores(std::vector<std::optional<int>> afterMove);
    // The ply shown on the board: the point of move ply - 1 is marked; 0 for none.
    void setCurrent(int ply);
    int points() const { return static_cast<int>(scores.size()); }
    // The centre of move i's point, and the height it stands at: from -LIMIT
    // (the bottom) to LIMIT (the top).
    QPoint pointAt(int i) const;
    static int clamped(int white);
    // Told the ply (the position after move i, i + 1) when a point is clicked.
    std::function<void(int ply)> moveClicked;

    QSize sizeHint() const override { return {480, 90}; }
    QSize minimumSizeHint() const override { return {160, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<std::optional<int>> scores;
    int current = 0;
    double step() const;
};
