// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The evaluation bar beside the board: White's share in light from White's
// edge of the board, Black's in dark from the other, split where the score,
// White's point of view, puts White's chances of winning (the curve of the
// bar's whiteShare), a mate filling it for the side that mates. The bar spans
// the board's squares and follows the board when it is flipped. The score
// stands at the edge of the side ahead, without its sign ("0.4", "M3"); the
// tooltip gives it from White's side ("+0.35") and says so.

#include <QWidget>
#include <optional>

class BoardView;

class EvalBar : public QWidget {
    Q_OBJECT
public:
    explicit EvalBar(BoardView& board, QWidget* parent = nullptr);

    // A score from White's side (PgnAnalysis's scale), or none: an empty bar.
    void setScore(std::optional<int> white);
    std::optional<int> score() const { return white; }
    // The part of the bar that is White's, 0 to 1: one half for an even
    // score, and the winning chances a pawn more or less gives beside it.
    static double whiteShare(int white);

    QSize sizeHint() const override { return {WIDTH, 160}; }
    QSize minimumSizeHint() const override { return {WIDTH, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int WIDTH = 18;
    BoardView& board;
    std::optional<int> white;
};
