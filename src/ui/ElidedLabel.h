// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label that takes the width it is given: a text too long for it
// ends in "…", and the whole text is its tooltip then. It asks for no width
// of its own, so that a long text never widens the window.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
