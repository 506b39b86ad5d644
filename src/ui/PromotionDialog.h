// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks which piece a pawn becomes: one click on the queen, rook, bishop or
// knight chooses it. The queen is the default button, so that Enter promotes
// to a queen; Cancel or Escape leaves the pawn where it was.

#include <QDialog>

class PromotionDialog : public QDialog {
    Q_OBJECT
public:
    // colour: 0 White, 1 Black (the images shown); size: image size in pixels.
    PromotionDialog(int colour, int size, QWidget* parent = nullptr);
    // The move type of the piece clicked (MoveType::PROMOTE_*); the queen's
    // before any click.
    int chosenType() const { return chosen; }

private:
    int chosen;
};
