/*
 * Paints a filled seven-cornered arrow between two points held in the parent's coordinates; the
 * setters only store values and ask for a repaint, and the paint event works out the whole shape
 * afresh.
 */
#include "ui/MoveArrow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

MoveArrow::MoveArrow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void MoveArrow::setEnds(QPoint from, QPoint to, int squareSize) {
    tail = from;
    head = to;
    square = squareSize;
    update();
}

void MoveArrow::setColour(const QColor& colour) {
    fill = colour;
    update();
}

void MoveArrow::paintEvent(QPaintEvent*) {
    // Equal ends would give a length of zero, by which the direction is divided below.
    if (tail == head || square <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF a = mapFromParent(tail), b = mapFromParent(head);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // across is along turned by a quarter: (1, 0) gives (0, 1), so adding or subtracting it
    // reaches either edge.
    const QPointF along = d / length, across(-along.y(), along.x());
    // A shaft a sixth of a square wide and a head half a square long, which
    // ends short of the centre so the piece beneath stays visible.
    const double shaft = square / 12.0, wing = square / 4.0, tip = square / 2.0;
    // With a square of 60 and centres 120 apart, the shaft starts at 15, the neck lies at 80 and
    // the point at 110.
    const QPointF end = b - along * (square / 6.0);
    const QPointF neck = end - along * tip;
    const QPointF start = a + along * (square / 4.0);
    QPainterPath path;
    path.moveTo(start + across * shaft);
    path.lineTo(neck + across * shaft);
    path.lineTo(neck + across * wing);
    path.lineTo(end);
    path.lineTo(neck - across * wing);
    path.lineTo(neck - across * shaft);
    path.lineTo(start - across * shaft);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}
