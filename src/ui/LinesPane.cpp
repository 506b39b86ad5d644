/*
 * Shows the lines of a running analysis as rows of text, with a note above them for the search's
 * progress or a message. show replaces rows, tooltip and note together, while say changes the note
 * alone and leaves the rows standing until the next show. The spin box holds the number of lines
 * wanted: lines reads it, and linesChosen is called when it changes.
 */
#include "ui/LinesPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "game/LiveLines.h"

namespace {
// "2.3 M", "850 k", "600".
QString amount(int64_t n) {
    // Millions are rounded to one decimal, thousands are cut: 2345678 gives "2.3 M" and 999999
    // gives "999 k".
    if (n >= 1000000) return QString::number(static_cast<double>(n) / 1e6, 'f', 1) + QStringLiteral(" M");
    if (n >= 1000) return QString::number(n / 1000) + QStringLiteral(" k");
    return QString::number(n);
}
}  // namespace

LinesPane::LinesPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("LIVE ANALYSIS"), this);
    caption->setObjectName(QStringLiteral("liveCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    count = new QSpinBox(this);
    count->setObjectName(QStringLiteral("liveLineCount"));
    count->setRange(1, MAX_LINES);
    count->setSuffix(QStringLiteral(" lines"));
    // Its arrows and the wheel choose; the keys stay the window's (the space
    // bar, the arrows through the game).
    count->setFocusPolicy(Qt::NoFocus);
    connect(count, &QSpinBox::valueChanged, this, [this](int n) {
        count->setSuffix(n == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
        if (linesChosen) linesChosen(n);
    });
    // setRange has already raised the value from 0 to 1, before the handler was connected, so the
    // singular is set by hand.
    count->setSuffix(QStringLiteral(" line"));
    top->addWidget(caption);
    top->addStretch(1);
    top->addWidget(count);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("liveNote"));
    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("liveLines"));
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::NoFocus);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A line longer than the pane runs off its edge; the tooltip has them whole.
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the most lines there can be, so the layout keeps still as rows come and go.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * MAX_LINES + 12);
    auto* view = new QLabel(QStringLiteral("Scores in pawns from White's side, as on the bar beside the board"), this);
    view->setObjectName(QStringLiteral("liveView"));
    view->setWordWrap(true);
    QFont small = view->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    view->setFont(small);
    layout->addLayout(top);
    layout->addWidget(note);
    layout->addWidget(text);
    layout->addWidget(view);
}

int LinesPane::lines() const { return count->value(); }

void LinesPane::show(const LiveLines& found) {
    QStringList rows;
    for (const LiveLines::Line& line : found.lines()) {
        // The score is padded on the right to six characters, so "+0.35" and "+12.40" take the
        // same width.
        rows << QStringLiteral("%1  depth %2  %3")
                    .arg(QString::fromStdString(line.score()), -6)
                    .arg(line.depth)
                    .arg(QString::fromStdString(line.text));
    }
    text->setPlainText(rows.join(QLatin1Char('\n')));
    text->setToolTip(rows.join(QLatin1Char('\n')));
    // The note below reads the first line, so an empty list has to leave here.
    if (found.lines().empty()) return say(QStringLiteral("Searching ..."));
    note->setText(QStringLiteral("depth %1, %2 nodes, %3 nodes/s")
                      .arg(found.lines().front().depth)
                      .arg(amount(found.nodes()), amount(found.nps())));
}

void LinesPane::say(const QString& words) { note->setText(words); }
