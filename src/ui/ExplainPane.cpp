#include "ui/ExplainPane.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The trace is computed afresh and reads no evaluation table; the pawn table
// only saves work, so a small one does.
constexpr int TABLE_ENTRIES = 1024;
}  // namespace

ExplainPane::ExplainPane(QWidget* parent)
    : QWidget(parent), board(std::make_unique<Board>()), evaluation(std::make_unique<Evaluation2>(*board)) {
    evaluation->resizeEvalHash(TABLE_ENTRIES);
    evaluation->resizePawnHash(TABLE_ENTRIES);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caption = new QLabel(QStringLiteral("WHY THIS SCORE"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("explain"));
    table->setHorizontalHeaderLabels({QStringLiteral("term"), QStringLiteral("White"), QStringLiteral("Black"),
                                      QStringLiteral("total")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setToolTip(QStringLiteral("Centipawns; White's point of view in the total column. "
                                     "\"--\": the term is counted for both sides together"));
    note = new QLabel(QStringLiteral("(White's point of view; \"--\": the term is counted for both sides together)"), this);
    note->setObjectName(QStringLiteral("explainNote"));
    note->setWordWrap(true);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("explainSummary"));
    layout->addWidget(caption);
    layout->addWidget(table, 1);
    layout->addWidget(note);
    layout->addWidget(summary);
}

ExplainPane::~ExplainPane() = default;

void ExplainPane::explain(const Board& position) {
    board->copyPosition(position, false);
    const Evaluation2::Trace trace = evaluation->trace(board->turn);
    table->setRowCount(0);
    auto addRow = [this](const QString& name, const QString& white, const QString& black, const QString& total) {
        const int row = table->rowCount();
        table->insertRow(row);
        const QString cells[] = {name, white, black, total};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, c, item);
        }
    };
    note->setVisible(!trace.drawnMaterial);
    if (!trace.drawnMaterial) {
        for (const Evaluation2::TraceTerm& t : trace.terms) {
            const QString none = QStringLiteral("--");
            addRow(QString::fromLatin1(t.name), t.split ? QString::number(t.white) : none,
                   t.split ? QString::number(t.black) : none, QString::number(t.total));
        }
        addRow(QStringLiteral("total"), {}, {}, QString::number(trace.total));
        QFont bold = table->font();
        bold.setBold(true);
        for (int c = 0; c < 4; ++c) table->item(table->rowCount() - 1, c)->setFont(bold);
    }
    const QString side = board->turn == Side::WHITE ? QStringLiteral("White") : QStringLiteral("Black");
    QString text = QStringLiteral("Evaluation for %1 (to move): %2").arg(side).arg(trace.forMover);
    if (trace.drawnMaterial) text = QStringLiteral("Neither side has the material to win: 0\n") + text;
    summary->setText(text);
}
