// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's settings in the menus: the level (a depth, a time a move, or
// a game on clocks), the strength, the threads, the table size and the side;
// each ticked in its menu, the level, strength and threads in the window's
// title, and all of them kept between runs (QSettings) with the window's
// size. A setting chosen while the engine thinks applies from its next search.

#include <QString>
#include <cstdint>
#include <vector>

#include "ui/Menus.h"

class EngineRunner;
class Game;
class Play;
class Prompts;
class QWidget;

class Levels {
public:
    Levels(Game& game, EngineRunner& runner, Play& play, Prompts& prompts);

    // The menu rows of the settings, in their menus' order.
    std::vector<Menus::Item> items(const QString& menu);
    // Takes up the settings of the last run, and the window's size.
    void restore(QWidget& window);
    void rememberSize(const QWidget& window) const;
    // Ticks the settings in force and sets the window's title.
    void tick(const Menus& menus, QWidget& window) const;

    void chooseLevel(int depth, int time, const char* message);
    void chooseTimeControl(int64_t base, int64_t increment);
    void chooseCustomClock();
    void chooseTable(int megabytes);
    void chooseStrength(int elo);
    void chooseThreads(int count);
    // The engine's side, kept for the next run.
    void rememberSide() const;

private:
    void rememberClock() const;
    Game& game;
    EngineRunner& runner;
    Play& play;
    Prompts& prompts;
};
