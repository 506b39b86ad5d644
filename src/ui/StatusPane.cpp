/*
 * Keeps a log of messages and a one-line bar in step with the state of the game. New lines go
 * through print, and stand also stores its text as the bar's standing text. startThinking
 * remembers the number of the line it appended, so that thought can rewrite that line in place and
 * repeatThinking can copy it to the end, until endThinking forgets it. showBar alone decides what
 * the bar displays, and the methods that change its text call it afterwards.
 */
#include "ui/StatusPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/ElidedLabel.h"

StatusPane::StatusPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caption = new QLabel(QStringLiteral("GAME STATUS"), this);
    caption->setObjectName(QStringLiteral("statusCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    log = new QPlainTextEdit(this);
    log->setReadOnly(true);
    log->setObjectName(QStringLiteral("status"));
    // Three lines at the least: the last ones stay in sight at any size.
    log->setMinimumHeight(log->fontMetrics().lineSpacing() * 3 + 12);
    layout->addWidget(caption);
    layout->addWidget(log);
    // The last lines stay in sight whatever the pane's size.
    QScrollBar* bar = log->verticalScrollBar();
    // A resize or new text changes the scroll range; following it to the maximum keeps the end in
    // view.
    connect(bar, &QScrollBar::rangeChanged, this, [bar] { bar->setValue(bar->maximum()); });
    // The bar lives under the board; its owner places it.
    barRow = new QWidget;
    auto* row = new QHBoxLayout(barRow);
    row->setContentsMargins(0, 0, 0, 0);
    standingBar = new QLabel(barRow);
    standingBar->setObjectName(QStringLiteral("standing"));
    standingBar->setAlignment(Qt::AlignCenter);
    // A fixed height keeps the layout still when texts change, and the opening label takes the
    // same height.
    standingBar->setFixedHeight(standingBar->fontMetrics().lineSpacing() + 8);
    openingBar = new ElidedLabel(barRow);
    openingBar->setObjectName(QStringLiteral("opening"));
    openingBar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    openingBar->setFixedHeight(standingBar->height());
    openingBar->hide();
    row->addWidget(standingBar, 3);
    row->addWidget(openingBar, 2);
}

void StatusPane::showOpening(const QString& name) {
    openingBar->setText(name);
    openingBar->setVisible(!name.isEmpty());
}

void StatusPane::print(const QString& text) {
    log->appendPlainText(text);
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void StatusPane::stand(const QString& text) {
    print(text);
    standingText = text;
    showBar();
}

void StatusPane::startThinking(const QString& text) {
    stand(text);
    // The line just appended is the last block, and blocks count from 0.
    thinkingLine = log->document()->blockCount() - 1;
}

// Replaces whatever stood behind the first \"...\", so reports do not pile up: \"Thinking ... e4\"
// given \"d4\" becomes \"Thinking ... d4\". Without a thinking line the report is ignored.
void StatusPane::thought(const QString& text) {
    if (thinkingLine < 0) return;
    QTextBlock block = log->document()->findBlockByNumber(thinkingLine);
    if (!block.isValid()) return;
    QString line = block.text();
    const QString marker = QStringLiteral("...");
    line = line.left(line.indexOf(marker) + marker.size()) + QLatin1Char(' ') + text;
    QTextCursor cursor(block);
    // Selecting up to the end of the block makes insertText overwrite only this line; messages
    // logged after it and the line's number stay as they are.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
    standingText = line;
    showBar();
}

bool StatusPane::repeatThinking() {
    if (thinkingLine < 0) return false;
    const QString line = log->document()->findBlockByNumber(thinkingLine).text();
    stand(line);
    // Later reports must extend the new copy, so the number moves to it; the old line stays in the
    // log as it was.
    thinkingLine = log->document()->blockCount() - 1;
    return true;
}

// An empty marker ends the review display, and the bar returns to the standing text, which was
// kept up to date meanwhile.
void StatusPane::showReview(const QString& marker) {
    reviewText = marker;
    showBar();
}

void StatusPane::showStanding(const QString& text) {
    standingText = text;
    showBar();
}

// The review marker hides the standing text without overwriting it.
void StatusPane::showBar() {
    const bool review = !reviewText.isEmpty();
    standingBar->setText(review ? reviewText : standingText);
    standingBar->setStyleSheet(review ? QStringLiteral("background: #f6ee82; padding: 2px;")
                                      : QStringLiteral("padding: 2px;"));
}
