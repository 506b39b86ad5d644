// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that shows one piece image and remembers which piece it is.

#include <QLabel>

class aLabel : public QLabel {
    Q_OBJECT
public:
    explicit aLabel(QWidget* parent = nullptr);
    aLabel(int piece, const QPixmap& image, QWidget* parent = nullptr);

    // Shows image as the piece with code piece (0-11), or nothing for -1.
    void setPiece(int piece, const QPixmap& image);
    int getPiece() const { return piece; }

private:
    int piece = -1;
};
