// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board: 64 square panels, each with its piece label, laid out square and
// scaled with the widget. A piece is moved by pressing on it, dragging (an image
// of it follows the cursor) and releasing on a square, or by clicking it (it
// stays chosen, its targets marked) and then clicking one of its targets; a
// click anywhere else lets it go. The owner decides which pieces may be taken
// up and what a move does.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/MoveArrow.h"
#include "ui/aLabel.h"
#include "ui/cPanel.h"

class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);

    // One panel and one label per square, by square number.
    std::array<cPanel*, 64> Pos{};
    std::array<aLabel*, 64> theLabel{};

    // Shows the pieces by square (piece code or -1).
    void setPieces(const std::array<int, 64>& pieces);
    // Drawn from Black's side when flipped.
    void setFlipped(bool flipped);
    bool isFlipped() const { return flipped; }
    // Marks the squares of the last move; -1 for none.
    void setLastMove(int from, int to);
    // Marks the square of a king in check; -1 for none.
    void setCheck(int square);
    // Draws an arrow from one square to another (a suggested move); -1 for
    // none. A new position takes it away.
    void setArrow(int from, int to);
    std::pair<int, int> arrow() const { return {arrowFrom, arrowTo}; }
    // Arrows for the best moves of an analysis, best first, at most three
    // (from and to squares), drawn fainter down the list. A new position
    // takes them away.
    static constexpr int BEST_MOVES = 3;
    void setBestMoves(const std::vector<std::pair<int, int>>& moves);
    const std::vector<std::pair<int, int>>& bestMoves() const { return best; }
    // The chosen piece's square, or -1.
    int selection() const { return selected; }

    // The square under a point of this widget, or -1.
    int squareAt(const QPoint& point) const;
    // The centre of a square in this widget's coordinates.
    QPoint squareCentre(int square) const;
    int squareSize() const { return side; }
    // The image of a piece at the current square size.
    const QPixmap& image(int piece) const { return Pieces[piece]; }
    // Whether a piece is being dragged, and from where.
    int dragSource() const { return dragFrom; }

    // Asked when a drag would begin on a square holding a piece: whether it may,
    // and which squares the piece may reach (bit s for square s).
    std::function<bool(int from, uint64_t& targets)> dragGestureRecognized;
    // Told when the dragged piece is released on square to (-1 off the board),
    // or when a target of the chosen piece is clicked.
    std::function<void(int from, int to)> dragDropEnd;
    // When set, the board is edited rather than played on: a press on a
    // square, with either button, is told here and takes up no piece.
    std::function<void(int square, Qt::MouseButton button)> squarePressed;

    QSize sizeHint() const override { return {480, 480}; }
    QSize minimumSizeHint() const override { return {160, 160}; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Piece images by piece code at the current square size; the other slots
    // stay empty.
    std::array<QPixmap, 64> Pieces{};
    void getImages();
    void layoutSquares();
    void showImages();
    void showTargets(uint64_t targets);
    void endDrag();
    void clearSelection();

    std::array<int, 64> shown{};
    bool flipped = false;
    int side = 0;      // square size in pixels
    QPoint origin;     // top left of a8 (h1 when flipped)
    int dragFrom = -1;
    int selected = -1;         // the piece chosen by a click or a drag under way
    uint64_t selectedTargets = 0;
    bool chosenBefore = false; // the press was on the piece already chosen
    aLabel* floating;  // the dragged piece's image, following the cursor
    MoveArrow* arrowView;  // over the squares, under the dragged piece
    int arrowFrom = -1, arrowTo = -1;
    std::array<MoveArrow*, BEST_MOVES> bestViews{};  // under the hint's arrow
    std::vector<std::pair<int, int>> best;
    void placeArrow();
    void placeBestMoves();
};
