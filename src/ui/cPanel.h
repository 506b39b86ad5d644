// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One square of the board: its colour, the marks of the last move, of the
// chosen piece and its targets and of a king in check, the coordinate letters
// at the board's edge, and the label holding its piece.

#include <QWidget>

class aLabel;

class cPanel : public QWidget {
    Q_OBJECT
public:
    cPanel(int index, QWidget* parent = nullptr);

    int getIndex() const { return index; }
    aLabel* label() const { return pieceLabel; }

    void setLastMove(bool on);
    void setTarget(bool on, bool capture);
    void setSelected(bool on);
    void setCheck(bool on);
    // The file letter and rank digit drawn in the corners, empty for none.
    void setCoordinates(const QString& file, const QString& rank);

    bool isLastMove() const { return lastMove; }
    bool isTarget() const { return target; }
    bool isSelected() const { return selected; }
    bool isCheck() const { return check; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int index;
    aLabel* pieceLabel;
    bool lastMove = false, target = false, targetCapture = false, selected = false, check = false;
    QString fileText, rankText;
};
