#include "ui/PieceImages.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "board/MoveFunctions.h"

namespace {

const QString FAMILY = QStringLiteral("DejaVu Sans");

// The solid glyphs U+265A..U+265F, by piece kind (rook, knight, bishop, queen,
// king, pawn). Both colours use the solid form: its inner lines are holes that
// show the outline colour.
const char16_t SOLID[6] = {u'\u265C', u'\u265E', u'\u265D', u'\u265B', u'\u265A', u'\u265F'};
const char LETTER[6] = {'R', 'N', 'B', 'Q', 'K', 'P'};

QFont glyphFont(int pixels) {
    QFont f(FAMILY);
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

}  // namespace

bool PieceImages::haveGlyphs() {
    static const bool present = QFontDatabase::families().contains(FAMILY);
    return present;
}

QPixmap PieceImages::render(int code, int size) {
    const int kind = Piece::kind(code);
    const bool white = Piece::colour(code) == 0;
    const QColor fill = white ? QColor(250, 250, 245) : QColor(30, 30, 30);
    const QColor edge = white ? QColor(20, 20, 20) : QColor(235, 235, 225);

    QPixmap image(size, size);
    image.fill(Qt::transparent);
    if (size <= 0) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    if (haveGlyphs()) path.addText(0, 0, glyphFont(size), QString(QChar(SOLID[kind])));
    if (path.isEmpty()) {
        // No glyph font: a disc with the piece letter keeps the board usable.
        const QRectF disc(size * 0.12, size * 0.12, size * 0.76, size * 0.76);
        p.setPen(QPen(edge, qMax(1.0, size / 24.0)));
        p.setBrush(fill);
        p.drawEllipse(disc);
        QFont f;
        f.setPixelSize(size / 2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(edge);
        p.drawText(disc, Qt::AlignCenter, QString(QChar(LETTER[kind])));
        return image;
    }

    // Centre the glyph and scale it to 84% of the square.
    const QRectF box = path.boundingRect();
    const double scale = size * 0.84 / qMax(box.width(), box.height());
    QTransform t;
    t.translate(size / 2.0, size / 2.0);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    path = t.map(path);

    // The silhouette is the glyph without its holes: the contours that lie
    // inside an even number of others. It is filled and stroked wide in the edge
    // colour, then the glyph itself is filled in the piece colour, so that the
    // holes (the knight's eye, the crown's bands) read as lines of the edge
    // colour and the piece keeps a crisp outline on either square colour.
    const QList<QPolygonF> contours = path.toSubpathPolygons();
    QPainterPath silhouette;
    silhouette.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < contours.size(); ++i) {
        if (contours[i].isEmpty()) continue;
        int depth = 0;
        for (qsizetype j = 0; j < contours.size(); ++j) {
            if (j != i && contours[j].containsPoint(contours[i].first(), Qt::OddEvenFill)) ++depth;
        }
        if (depth % 2 == 0) silhouette.addPolygon(contours[i]);
    }
    const double pen = qMax(1.5, size / 20.0);
    p.setPen(QPen(edge, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(edge);
    p.drawPath(silhouette);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    return image;
}
