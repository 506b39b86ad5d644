// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The games of a file of several, to choose one: a table of number, White,
// Black, result, date, event and opening, a filter box above it (every word
// typed must stand in a game's columns), and a line that says how many games
// the file has and which cannot be read. The list shows at once from the
// games' tags; their moves are read while it is open, a few games at a time
// between the person's clicks, which names their openings and greys out the
// games that cannot be read, with the reason. A game chosen (double click,
// Enter or Open) is handed to load; the dialog closes when load took it up,
// and otherwise says why it could not.

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <vector>

class GameList;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

class GameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GameListModel(GameList& games, QObject* parent = nullptr);
    enum Column { NUMBER, WHITE, BLACK, RESULT, DATE, EVENT, OPENING, COLUMNS };

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows the games the filter keeps.
    void filter(const QString& words);
    // The list's index of the game on row, -1 for none.
    int gameAt(int row) const;
    // The row of the list's game index, -1 when the filter hides it.
    int rowOf(int game) const;
    // The games' openings and faults may have changed.
    void refresh();

private:
    GameList& games;
    std::vector<int> rows;
};

class GameListDialog : public QDialog {
    Q_OBJECT
public:
    GameListDialog(GameList& games, const QString& path, std::function<bool(int index)> load,
                   QWidget* parent = nullptr);

private:
    void choose();
    void readSomeMoves();
    void showCount();

    GameList& games;
    std::function<bool(int)> load;
    GameListModel* model;
    QLineEdit* filterBox;
    QTableView* table;
    QLabel* count;
    QTimer* reader;
    QString problem;
};
