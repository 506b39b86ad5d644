// The game's clocks in the window: choosing a time control, the clock press
// after each move, the display, and the end of the game when a flag falls.

#include <QAction>
#include <QLabel>
#include <QSettings>

#include "ui/GUI.h"
#include "ui/TimeLoss.h"

namespace {
const QString CLOCK_BASE_KEY = QStringLiteral("engine/clockBase");
const QString CLOCK_INCREMENT_KEY = QStringLiteral("engine/clockIncrement");

QString sideName(int side) { return side == Side::WHITE ? QStringLiteral("White") : QStringLiteral("Black"); }
}  // namespace

void GUI::chooseTimeControl(int64_t base, int64_t increment) {
    // A search under way keeps its limits; the clocks start full for the game
    // in progress, which no longer waits after a load.
    gameClock.reset(base, increment);
    // The depth limit is lifted so that a fixed depth chosen earlier does not stay in force beside
    // the clock.
    searchDepth = SearchLimits::NO_DEPTH_LIMIT;
    rememberClock();
    tickSettings();
    waitingForPlayer = false;
    // A finished game gets full clocks that stand still; otherwise the side to move starts at
    // once.
    if (!gameOff) gameClock.start(Tavrin.turn);
    clockTick();
    printText(QStringLiteral("Clock is %1 a game%2")
                  .arg(levelText(), gameOff ? QStringLiteral(" from the next game") : QStringLiteral(": the clocks run")));
    if (thinking()) {
        tell(QStringLiteral("(from the next search: the search under way keeps its limits)"));
    } else {
        afterMove();
    }
}

void GUI::rememberClock() {
    QSettings settings;
    settings.setValue(CLOCK_BASE_KEY, static_cast<qlonglong>(gameClock.base()));
    settings.setValue(CLOCK_INCREMENT_KEY, static_cast<qlonglong>(gameClock.increment()));
}

void GUI::restoreClock() {
    QSettings settings;
    const qlonglong base = settings.value(CLOCK_BASE_KEY, 0).toLongLong();
    const qlonglong increment = settings.value(CLOCK_INCREMENT_KEY, 0).toLongLong();
    // A missing key reads as 0, so without a stored clock nothing changes here. An increment of 0
    // is valid: base 180000 with increment 0 restores three minutes a game.
    if (base <= 0 || increment < 0) return;
    gameClock.reset(base, increment);
    searchDepth = SearchLimits::NO_DEPTH_LIMIT;
}

void GUI::chooseCustomClock() {
    // The clock in force is offered for editing, from milliseconds: base 180000 and increment 2000
    // give "3+2", base 90000 gives 1.5 minutes. The increment's division is whole, so a part of a
    // second is dropped.
    const QString current = clockLevel() ? QStringLiteral("%1+%2")
                                               .arg(static_cast<double>(gameClock.base()) / 60000.0)
                                               .arg(gameClock.increment() / 1000)
                                         : QStringLiteral("5+3");
    const QString text = askTimeControl(current).trimmed();
    if (text.isEmpty()) {
        tickSettings();
        printStanding();
        return;
    }
    int64_t base = 0, increment = 0;
    if (!GameClock::parse(text.toStdString(), base, increment)) {
        tickSettings();
        tell(QStringLiteral("Cannot read the clock \"%1\": write minutes+seconds, as 3+2").arg(text));
        return;
    }
    chooseTimeControl(base, increment);
}

void GUI::pressClock() {
    if (gameClock.running() == 0) return;
    // The move must be recorded before the press: the index passed is that of the move just made,
    // 0 after the game's first move. engineFinished keeps this order.
    gameClock.press(Tavrin.recordedPlies() - 1);
    clockTick();
}

void GUI::clockTick() {
    whiteClock->setVisible(clockLevel());
    blackClock->setVisible(clockLevel());
    if (!clockLevel()) return;
    for (const int side : {Side::WHITE, Side::BLACK}) {
        QLabel* shown = side == Side::WHITE ? whiteClock : blackClock;
        shown->setText(sideName(side) + QLatin1Char(' ') +
                       QString::fromStdString(GameClock::display(gameClock.remaining(side))));
        const bool runs = gameClock.running() == side;
        shown->setStyleSheet(runs ? QStringLiteral("background: #f6ee82; font-weight: bold; padding: 2px 6px")
                                  : QStringLiteral("padding: 2px 6px"));
    }
    // Each redraw also looks for a fallen flag, so a call of clockTick may end the game before it
    // returns.
    if (gameClock.flagFell()) flagFell();
}

void GUI::flagFell() {
    // The side is read before the stop, since a stopped clock has no running side. The stop in
    // turn comes before the clockTick below, which asks about the flag again.
    const int side = gameClock.running();
    gameClock.stop();
    // A search of the side out of time is dropped with its move.
    stopEngine();
    const int other = -side;
    // Running out of time loses only if the opponent could still mate. With White's flag down the
    // token is "0-1" when Black can mate and "1/2-1/2" when it cannot.
    const bool draw = !TimeLoss::canMate(Tavrin, other);
    timeResult = draw ? QStringLiteral("Draw: %1's time ran out and %2 cannot mate").arg(sideName(side), sideName(other))
                      : QStringLiteral("%1 lost on time").arg(sideName(side));
    timeToken = draw ? "1/2-1/2" : side == Side::WHITE ? "0-1" : "1-0";
    gameOff = true;
    updateBoard();
    clockTick();
    printText(timeResult);
}
