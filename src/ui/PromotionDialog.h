// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks which piece a pawn becomes: queen, rook, bishop or knight, the queen
// chosen to begin with, so that Enter promotes to a queen.

#include <QDialog>

class QButtonGroup;

class PromotionDialog : public QDialog {
    Q_OBJECT
public:
    // colour: 0 White, 1 Black (the images shown); size: image size in pixels.
    PromotionDialog(int colour, int size, QWidget* parent = nullptr);
    // The move type of the chosen piece (MoveType::PROMOTE_*).
    int chosenType() const;

private:
    QButtonGroup* group;
};
