// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An arrow from one square's centre to another's, drawn over the board's
// squares; the mouse goes through it to the squares below.

#include <QColor>
#include <QWidget>

class MoveArrow : public QWidget {
    Q_OBJECT
public:
    explicit MoveArrow(QWidget* parent = nullptr);
    // From and to in the parent's coordinates, with the square size the
    // arrow's width follows; an empty arrow for from == to.
    void setEnds(QPoint from, QPoint to, int squareSize);
    // Blue and nearly opaque unless set.
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint tail, head;
    int square = 0;
    QColor fill{30, 120, 220, 170};
};
