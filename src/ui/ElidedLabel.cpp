/*
 * Cuts the text to the room inside the margins afresh at each paint, and sets or clears the
 * tooltip in the same step.
 */
#include "ui/ElidedLabel.h"

#include <QPainter>

// Zero width lets a layout squeeze the label; the height stays QLabel's own.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    setToolTip(shown == text() ? QString() : text());
    painter.drawText(room, static_cast<int>(alignment()), shown);
}
