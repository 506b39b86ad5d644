// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two clocks above the status pane under a time control, the running one
// marked, with tenths of a second under ten seconds.

#include <QWidget>

class GameClock;
class QLabel;

class ClockPane : public QWidget {
    Q_OBJECT
public:
    explicit ClockPane(QWidget* parent = nullptr);
    // Shows the clocks as they stand, or nothing while the level is not a time control.
    void show(const GameClock& clock);

private:
    QLabel *white, *black;
};
