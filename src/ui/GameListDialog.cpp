/*
 * Shows the games of a file in a table that can be filtered and hands the chosen one to a load
 * callback. The model keeps only the indices of the games that match the filter and looks each
 * cell up in the shared GameList. A timer lets readSomeMoves read moves in short turns on the
 * dialog's own thread, bringing the table and the count line up to date after each. The dialog is
 * accepted only when the callback returns true, so a game that cannot be read leaves it open.
 */
#include "ui/GameListDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "game/GameList.h"

namespace {
QString text(const std::string& s) { return QString::fromStdString(s); }

// Reading moves takes this long at a time, so that the dialog answers the
// person between the turns.
constexpr std::chrono::milliseconds TURN{15};
}  // namespace

// ---- the table -----------------------------------------------------------------------------

GameListModel::GameListModel(GameList& g, QObject* parent) : QAbstractTableModel(parent), games(g) {
    filter(QString());
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows; Qt's models expect this of
    // a flat table.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int GameListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, for which gameAt gives -1, so it ends here before the list is
    // touched.
    const int game = gameAt(index.row());
    if (game < 0) return {};
    const GameList::Entry& e = games.games()[static_cast<std::size_t>(game)];
    const QString fault =
        e.readable() ? QString() : QStringLiteral("cannot be read: line %1: %2").arg(e.errorLine).arg(text(e.error));
    if (role == Qt::ForegroundRole && !e.readable()) return QColor(Qt::gray);
    if (role == Qt::ToolTipRole) return fault;
    if (role == Qt::TextAlignmentRole && index.column() == NUMBER) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case NUMBER: return e.number;
        case WHITE: return text(e.white);
        case BLACK: return text(e.black);
        case RESULT: return text(e.result);
        case DATE: return text(e.date);
        case EVENT: return text(e.event);
        // An unreadable game has its fault in place of the opening, the same text as its tooltip.
        case OPENING: return e.readable() ? text(e.opening) : fault;
        default: return {};
    }
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const NAMES[COLUMNS] = {"#", "White", "Black", "Result", "Date", "Event", "Opening"};
    return section >= 0 && section < COLUMNS ? QString::fromLatin1(NAMES[section]) : QVariant();
}

void GameListModel::filter(const QString& words) {
    // The reset drops the view's current row and selection, so callers note the chosen game
    // beforehand and select its row again afterwards.
    beginResetModel();
    rows = games.matching(words.toStdString());
    endResetModel();
}

int GameListModel::gameAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : -1;
}

int GameListModel::rowOf(int game) const {
    // The binary search needs rows in ascending order, so matching must return it that way. With
    // rows 2, 5, 9, game 5 is at row 1, while game 6 stops at 9 and gives -1.
    const auto found = std::lower_bound(rows.begin(), rows.end(), game);
    return found != rows.end() && *found == game ? static_cast<int>(found - rows.begin()) : -1;
}

void GameListModel::refresh() {
    // Unlike filter, this keeps the rows and the selection and only has the cells drawn again.
    // With no rows the last index would be row -1, so nothing is announced.
    if (!rows.empty()) Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(rows.size()) - 1, COLUMNS - 1));
}

// ---- the dialog ----------------------------------------------------------------------------

GameListDialog::GameListDialog(GameList& g, const QString& path, std::function<bool(int)> l, QWidget* parent)
    : QDialog(parent), games(g), load(std::move(l)) {
    setWindowTitle(QStringLiteral("Games of %1").arg(QFileInfo(path).fileName()));
    auto* layout = new QVBoxLayout(this);
    filterBox = new QLineEdit(this);
    filterBox->setObjectName(QStringLiteral("gameFilter"));
    filterBox->setPlaceholderText(QStringLiteral("Filter: players, event, date, result, opening…"));
    filterBox->setClearButtonEnabled(true);
    model = new GameListModel(games, this);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("gameList"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Fixed heights and widths: nothing is measured over every row of a long file.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() + 6);
    // One width for each column before OPENING, which stretches over the rest; a column added
    // before it needs a width here too.
    const int widths[] = {56, 150, 150, 64, 90, 150};
    for (int c = 0; c < GameListModel::OPENING; ++c) table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(true);
    count = new QLabel(this);
    count->setObjectName(QStringLiteral("gameCount"));
    count->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    layout->addWidget(filterBox);
    layout->addWidget(table, 1);
    layout->addWidget(count);
    layout->addWidget(buttons);
    resize(960, 540);

    connect(buttons, &QDialogButtonBox::accepted, this, &GameListDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(table, &QTableView::doubleClicked, this, &GameListDialog::choose);
    connect(filterBox, &QLineEdit::textChanged, this, [this](const QString& words) {
        // The game chosen stays chosen while the filter keeps it.
        const QModelIndex current = table->currentIndex();
        const int game = model->gameAt(current.isValid() ? current.row() : -1);
        model->filter(words);
        // rowOf gives -1 when the filter drops the chosen game or none was chosen, and max turns
        // that into the first row.
        const int row = std::max(0, model->rowOf(game));
        if (model->rowCount() > 0) table->selectRow(row);
        showCount();
    });
    if (model->rowCount() > 0) table->selectRow(0);
    filterBox->setFocus();

    reader = new QTimer(this);
    // An interval of 0 fires on each pass of the event loop, so reading goes on whenever the
    // dialog has nothing else to handle, but not before the loop runs.
    reader->setInterval(0);
    connect(reader, &QTimer::timeout, this, &GameListDialog::readSomeMoves);
    reader->start();
    showCount();
}

void GameListDialog::readSomeMoves() {
    const bool more = games.readMoves(std::chrono::steady_clock::now() + TURN);
    // The last turn still goes on below, so what it read is shown too.
    if (!more) reader->stop();
    // What the filter keeps may change as openings are named.
    if (!filterBox->text().trimmed().isEmpty()) {
        const QModelIndex current = table->currentIndex();
        const int game = model->gameAt(current.isValid() ? current.row() : -1);
        model->filter(filterBox->text());
        // Unlike typing in the filter, a turn of reading does not move the choice to another game:
        // when the chosen one no longer matches, no row is selected.
        if (model->rowOf(game) >= 0) table->selectRow(model->rowOf(game));
    } else {
        model->refresh();
    }
    showCount();
}

// Builds the line anew from the current state, so it can be called after any change. While moves
// are read under a filter it may say "40 games, 3 shown; reading their moves: 12 of 40".
void GameListDialog::showCount() {
    const int total = static_cast<int>(games.size());
    QString line = total == 1 ? QStringLiteral("1 game") : QStringLiteral("%L1 games").arg(total);
    if (model->rowCount() != total) line += QStringLiteral(", %L1 shown").arg(model->rowCount());
    if (games.failedToEnd()) line += QStringLiteral(" (the file could not be read to its end)");
    if (games.movesReadCount() < total) {
        line += QStringLiteral("; reading their moves: %L1 of %L2").arg(games.movesReadCount()).arg(total);
    }
    const std::vector<int> bad = games.unreadable();
    if (!bad.empty()) {
        QStringList numbers;
        // At most ten numbers are listed: twelve unreadable games give ten and an ellipsis, while
        // the count in front still says 12.
        for (std::size_t i = 0; i < bad.size() && i < 10; ++i) numbers << QString::number(bad[i]);
        if (bad.size() > 10) numbers << QStringLiteral("…");
        const QString which = numbers.join(QStringLiteral(", "));
        line += bad.size() == 1 ? QStringLiteral("; 1 cannot be read: game %1").arg(which)
                                : QStringLiteral("; %L1 cannot be read: games %2").arg(bad.size()).arg(which);
    }
    // The last failed choice stays on a line of its own while filtering and reading go on, until
    // another failure replaces it.
    if (!problem.isEmpty()) line += QStringLiteral("\n") + problem;
    count->setText(line);
}

void GameListDialog::choose() {
    const QModelIndex current = table->currentIndex();
    const int game = model->gameAt(current.isValid() ? current.row() : -1);
    // With no row selected, as when the filter matches nothing, Open does nothing.
    if (game < 0) return;
    if (load(game)) {
        // The callback has taken the game up by now, so the remaining moves of the list need not
        // be read.
        reader->stop();
        accept();
        return;
    }
    // The entry is looked up only after the load was tried, so the message shows the fault as it
    // stands then, and refresh brings the row into line with it.
    const GameList::Entry& e = games.games()[static_cast<std::size_t>(game)];
    problem = QStringLiteral("Game %1 cannot be read: line %2: %3").arg(e.number).arg(e.errorLine).arg(text(e.error));
    model->refresh();
    showCount();
}
