/*
 * Two labels side by side, hidden until a time control is in force and redrawn from the game's
 * clock at each call of show, with no clock state kept between calls.
 */
#include "ui/ClockPane.h"

#include <QHBoxLayout>
#include <QLabel>

#include "board/MoveFunctions.h"
#include "game/GameClock.h"

ClockPane::ClockPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    white = new QLabel(this);
    black = new QLabel(this);
    white->setObjectName(QStringLiteral("whiteClock"));
    black->setObjectName(QStringLiteral("blackClock"));
    for (QLabel* c : {white, black}) {
        QFont f = c->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        f.setStyleHint(QFont::Monospace);
        c->setFont(f);
        c->setAlignment(Qt::AlignCenter);
        layout->addWidget(c);
    }
    hide();
}

void ClockPane::show(const GameClock& clock) {
    // Without a base time the whole pane is hidden and the labels keep their old text unseen.
    setVisible(clock.base() > 0);
    if (clock.base() <= 0) return;
    for (const int side : {Side::WHITE, Side::BLACK}) {
        QLabel* shown = side == Side::WHITE ? white : black;
        const QString name = side == Side::WHITE ? QStringLiteral("White ") : QStringLiteral("Black ");
        shown->setText(name + QString::fromStdString(GameClock::display(clock.remaining(side))));
        // A clock that is stopped reports neither side as running, so both labels take the plain
        // style; the other branch marks the side whose time runs.
        shown->setStyleSheet(clock.running() == side
                                 ? QStringLiteral("background: #f6ee82; font-weight: bold; padding: 2px 6px")
                                 : QStringLiteral("padding: 2px 6px"));
    }
}
