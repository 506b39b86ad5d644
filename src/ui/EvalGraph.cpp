#include "ui/EvalGraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

EvalGraph::EvalGraph(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(90);
    setCursor(Qt::PointingHandCursor);
}

void EvalGraph::setScores(std::vector<std::optional<int>> afterMove) {
    scores = std::move(afterMove);
    update();
}

void EvalGraph::setCurrent(int ply) {
    current = ply;
    update();
}

int EvalGraph::clamped(int white) { return std::clamp(white, -LIMIT, LIMIT); }

double EvalGraph::step() const { return scores.empty() ? 0 : (width() - 1.0) / std::max<int>(1, points()); }

QPoint EvalGraph::pointAt(int i) const {
    const double middle = (height() - 1) / 2.0;
    const int value = scores[i] ? clamped(*scores[i]) : 0;
    const double x = (i + 0.5) * step();
    return QPointF(x, middle - value * middle / LIMIT).toPoint();
}

void EvalGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(60, 60, 60));
    const double middle = (height() - 1) / 2.0;
    if (!scores.empty()) {
        // White's share of the picture is the light area, Black's the dark.
        QPainterPath area;
        area.moveTo(0, middle);
        for (int i = 0; i < points(); ++i) area.lineTo(pointAt(i));
        area.lineTo(width() - 1, pointAt(points() - 1).y());
        area.lineTo(width() - 1, height());
        area.lineTo(0, height());
        area.closeSubpath();
        p.fillPath(area, QColor(235, 235, 225));
        p.setPen(QColor(150, 150, 150));
        p.drawLine(QPointF(0, middle), QPointF(width(), middle));
        if (current > 0 && current <= points()) {
            const QPoint at = pointAt(current - 1);
            p.setPen(QPen(QColor(230, 120, 30), 2));
            p.drawLine(at.x(), 0, at.x(), height());
            p.setBrush(QColor(230, 120, 30));
            p.drawEllipse(at, 4, 4);
        }
    }
}

void EvalGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || scores.empty() || !moveClicked) return;
    const int i = std::clamp(static_cast<int>(event->position().x() / step()), 0, points() - 1);
    moveClicked(i + 1);
}
