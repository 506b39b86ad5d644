#include "ui/EvalBar.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "game/GameAnalysis.h"
#include "notation/PgnAnalysis.h"
#include "ui/BoardView.h"

EvalBar::EvalBar(BoardView& b, QWidget* parent) : QWidget(parent), board(b) {
    setFixedWidth(WIDTH);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setToolTip(QStringLiteral("Evaluation from White's side"));
    // The board's squares move when it is resized or flipped.
    board.installEventFilter(this);
}

double EvalBar::whiteShare(int score) {
    if (PgnAnalysis::isMate(score)) return score > 0 ? 1.0 : 0.0;
    // The winning chances of a score in centipawns, -1 to 1, as players'
    // results give them: even at 0, about two thirds to one at +4 pawns.
    const double chances = 2.0 / (1.0 + std::exp(-0.00368208 * score)) - 1.0;
    return (1.0 + chances) / 2.0;
}

void EvalBar::setScore(std::optional<int> score) {
    white = score;
    setToolTip(score ? QStringLiteral("Evaluation from White's side: %1")
                           .arg(QString::fromStdString(GameAnalysis::scoreText(*score)))
                     : QStringLiteral("Evaluation from White's side"));
    update();
}

bool EvalBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &board && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                              event->type() == QEvent::LayoutRequest))
        update();
    return QWidget::eventFilter(watched, event);
}

void EvalBar::paintEvent(QPaintEvent*) {
    // The span of the board's squares, in the bar's coordinates.
    const int side = board.squareSize();
    const QPoint a8 = mapFromGlobal(board.mapToGlobal(board.squareCentre(56)));
    const QPoint a1 = mapFromGlobal(board.mapToGlobal(board.squareCentre(0)));
    const int top = std::min(a8.y(), a1.y()) - side / 2;
    const QRect span(0, top, width(), 8 * side);
    QPainter p(this);
    p.fillRect(span, QColor(150, 150, 150));
    if (!white) return;
    // White's share from White's edge: the bottom, or the top when flipped.
    const bool whiteBelow = !board.isFlipped();
    const int light = static_cast<int>(std::lround(whiteShare(*white) * span.height()));
    const QRect whitePart = whiteBelow ? QRect(span.left(), span.bottom() + 1 - light, span.width(), light)
                                       : QRect(span.left(), span.top(), span.width(), light);
    p.fillRect(span, QColor(50, 50, 50));
    p.fillRect(whitePart, QColor(240, 240, 232));
    p.setPen(QColor(128, 128, 128));
    const int middle = span.top() + span.height() / 2;
    p.drawLine(span.left(), middle, span.right(), middle);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(span.adjusted(0, 0, -1, -1));
    // The score without its sign at the edge of the side ahead, in the colour
    // that shows there.
    QFont font = p.font();
    font.setPixelSize(std::max(7, WIDTH / 2));
    p.setFont(font);
    const int ahead = std::abs(*white);
    const QString text = PgnAnalysis::isMate(ahead) ? QStringLiteral("M%1").arg(PgnAnalysis::MATE - ahead)
                                                    : QString::number(ahead / 100.0, 'f', 1);
    const bool whiteAhead = *white >= 0;
    const QRect label = whiteBelow == whiteAhead ? QRect(span.left(), span.bottom() - 14, span.width(), 14)
                                                 : QRect(span.left(), span.top(), span.width(), 14);
    p.setPen(whiteAhead ? QColor(50, 50, 50) : QColor(240, 240, 232));
    p.drawText(label, Qt::AlignCenter, text);
}
