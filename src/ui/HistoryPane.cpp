/*
 * Writes a game's moves as one read-only text and keeps the character range of each move, which
 * ties the text back to plies. show rebuilds text and ranges together, then marks the move on the
 * board through its range. eventFilter goes the other way, from the clicked character to a range
 * to the ply handed to moveClicked. followEnd, set by show and read when the scroll range changes,
 * decides whether the pane stays at the last moves.
 */
#include "ui/HistoryPane.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "game/Game.h"
#include "ui/ElidedLabel.h"

HistoryPane::HistoryPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caption = new ElidedLabel(QStringLiteral("MOVE HISTORY"), this);
    caption->setObjectName(QStringLiteral("historyCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setObjectName(QStringLiteral("history"));
    text->setMinimumHeight(text->fontMetrics().lineSpacing() * 3 + 12);
    // A scroll area gets its mouse presses on the viewport, so the filter sits there.
    text->viewport()->installEventFilter(this);
    // The arrow keys step through the game, not through the pane's text.
    text->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(caption);
    layout->addWidget(text);
    QScrollBar* bar = text->verticalScrollBar();
    // A resize changes the range without a call of show, so the end is sought again here.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (followEnd) bar->setValue(bar->maximum());
    });
}

void HistoryPane::show(const Game& game, const std::string& result) {
    const Board& board = game.board;
    const std::vector<std::string>& san = game.san();
    QString record;
    moveSpans.clear();
    const int setUpTurn = board.setupTurn();
    for (std::size_t i = 0; i < san.size(); ++i) {
        const int ply = static_cast<int>(i);
        // When Black moves first from the setup, the odd plies are White's; the first move then
        // gets "..." after its number.
        const bool whiteMove = (setUpTurn == Side::WHITE) == (ply % 2 == 0);
        const QString number = QString::number(board.moveNumberOfPly(ply));
        if (whiteMove) {
            if (!record.isEmpty()) record += QLatin1Char('\n');
            record += number + QStringLiteral(". ");
        } else if (i == 0) {
            record += number + QStringLiteral("... ");
        } else {
            record += QLatin1Char(' ');
        }
        // A span ends just past the move's mark. In "1. e4 e5" without marks, e4 is 3 to 5 and e5
        // is 6 to 8.
        const int start = static_cast<int>(record.size());
        record += QString::fromStdString(san[i]) + QString::fromLatin1(GameAnalysis::glyph(game.analysis.mark(ply)));
        moveSpans.emplace_back(start, static_cast<int>(record.size()));
    }
    if (!san.empty() && result != "*") record += QLatin1Char(' ') + QString::fromStdString(result);
    text->setPlainText(record);
    QList<QTextEdit::ExtraSelection> marks;
    // Ply n is the position after move n, whose span is n - 1; ply 0 has no move to mark.
    const int shown = std::min<int>(game.shownPly(), static_cast<int>(moveSpans.size()));
    if (shown > 0) {
        QTextEdit::ExtraSelection current;
        current.cursor = QTextCursor(text->document());
        current.cursor.setPosition(moveSpans[shown - 1].first);
        current.cursor.setPosition(moveSpans[shown - 1].second, QTextCursor::KeepAnchor);
        current.format.setBackground(QColor(246, 238, 130));
        current.format.setFontWeight(QFont::Bold);
        marks << current;
        if (game.reviewing()) text->setTextCursor(current.cursor);
    }
    text->setExtraSelections(marks);
    followEnd = !game.reviewing();
    if (game.reviewing()) {
        text->ensureCursorVisible();
    } else {
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    }
}

void HistoryPane::showOpening(const QString& name) {
    caption->setText(name.isEmpty() ? QStringLiteral("MOVE HISTORY") : QStringLiteral("MOVE HISTORY — ") + name);
}

bool HistoryPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const int at = text->cursorForPosition(mouse->position().toPoint()).position();
        for (std::size_t i = 0; i < moveSpans.size(); ++i) {
            // Both ends count: a click on the right half of a move's last letter gives the
            // position after it. The separator keeps neighbouring spans from sharing a position.
            if (at >= moveSpans[i].first && at <= moveSpans[i].second) {
                if (moveClicked) moveClicked(static_cast<int>(i) + 1);
                break;
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
