/*
 * Paints a square in layers, from the base colour up, out of a few flags and two strings that the
 * setters store. A flag setter returns early when nothing changes and otherwise calls update(),
 * which queues a repaint, so several changes in a row can share one paint. paintEvent reads this
 * state and changes none of it. The piece itself is a child label, which Qt draws after its parent
 * and so above every mark.
 */
#include "ui/cPanel.h"

#include <QPainter>
#include <QPainterPath>

#include "board/Global.h"
#include "ui/aLabel.h"

namespace {
const QColor LIGHT(240, 217, 181);
const QColor DARK(181, 136, 99);
const QColor LAST_LIGHT(246, 238, 130);
const QColor LAST_DARK(214, 200, 80);
// The alpha values 110 and 120 let the square's own colour show through these two marks.
const QColor TARGET(40, 90, 40, 110);
const QColor SELECTED(20, 110, 190, 120);
const QColor CHECK(220, 20, 20);
}  // namespace

cPanel::cPanel(int square, QWidget* parent) : QWidget(parent), index(square), pieceLabel(new aLabel(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("square%1").arg(square));
}

void cPanel::setLastMove(bool on) {
    if (on == lastMove) return;
    lastMove = on;
    update();
}

void cPanel::setTarget(bool on, bool capture) {
    // Both flags are compared, so a target that turns from a plain move into a capture still
    // repaints, from dot to ring.
    if (on == target && capture == targetCapture) return;
    target = on;
    targetCapture = capture;
    update();
}

void cPanel::setSelected(bool on) {
    if (on == selected) return;
    selected = on;
    update();
}

void cPanel::setCheck(bool on) {
    if (on == check) return;
    check = on;
    update();
}

void cPanel::setCoordinates(const QString& file, const QString& rank) {
    fileText = file;
    rankText = rank;
    update();
}

// No layout manages the label, so it has to be stretched to the square here on each resize.
void cPanel::resizeEvent(QResizeEvent*) { pieceLabel->setGeometry(rect()); }

void cPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // a1 is dark: a square is light when its file and rank differ in parity.
    const bool light = ((Global::fileOf(index) + Global::rankOf(index)) & 1) != 0;
    p.fillRect(rect(), lastMove ? (light ? LAST_LIGHT : LAST_DARK) : (light ? LIGHT : DARK));

    const int side = width();
    if (selected) p.fillRect(rect(), SELECTED);
    // On a square widget the edge midpoints lie at 0.5 of the side, inside the radius of 0.6, and
    // stay faintly red; the corners, at about 0.71, lie outside it and get no tint.
    if (check) {
        // Red glowing out from the king, so that the piece stays easy to see.
        QRadialGradient glow(QRectF(rect()).center(), side * 0.6);
        glow.setColorAt(0.0, CHECK);
        glow.setColorAt(0.55, QColor(CHECK.red(), CHECK.green(), CHECK.blue(), 170));
        glow.setColorAt(1.0, QColor(CHECK.red(), CHECK.green(), CHECK.blue(), 0));
        p.fillRect(rect(), glow);
    }
    if (target) {
        p.setPen(Qt::NoPen);
        p.setBrush(TARGET);
        if (targetCapture) {
            // A ring, so that the piece that can be taken stays visible.
            QPainterPath ring;
            ring.addEllipse(QRectF(rect()));
            // A painter path fills by the odd-even rule, so the area inside both ellipses stays
            // empty and a band of 9% of the side remains.
            ring.addEllipse(QRectF(rect()).adjusted(side * 0.09, side * 0.09, -side * 0.09, -side * 0.09));
            p.drawPath(ring);
        } else {
            const double r = side * 0.15;
            p.drawEllipse(QPointF(side / 2.0, height() / 2.0), r, r);
        }
    }

    if (!fileText.isEmpty() || !rankText.isEmpty()) {
        QFont f = font();
        // A side of 70 gives 10 pixels; below 56 the floor of 8 takes over.
        f.setPixelSize(qMax(8, side / 7));
        f.setBold(true);
        p.setFont(f);
        p.setPen(light ? DARK : LIGHT);
        const int m = qMax(2, side / 24);
        const QRect inner = rect().adjusted(m, m, -m, -m);
        if (!rankText.isEmpty()) p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, rankText);
        if (!fileText.isEmpty()) p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, fileText);
    }
}
