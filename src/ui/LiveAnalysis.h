// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Live analysis (View > Analyse, the space bar): while it is on, the engine
// searches the position the window shows, without end, with the threads
// chosen in the menu and the lines chosen in the pane, and the window shows
// what it finds as it deepens: the lines in the pane, the best line's score on
// the bar beside the board, the best moves as arrows. It never moves a piece.
//
// It follows the window: a new position shown (a step through the game, a
// move, a paste, a load, a new game) or another number of lines, threads or
// table size drops the search under way at once, and the next turn of the
// event loop starts it again on what is shown then, never in between, where a
// caller may be about to change the game. The engine's own searches (its move
// in a game, a hint, Analyse Game) take the worker first; the analysis waits
// meanwhile, says so, and starts again when they are done. It searches a copy
// of the position (EngineRunner::analyse); still, like every search, it is
// stopped before the game board changes (Play::stopEngine), since a new game
// empties the engine's tables.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "game/LiveLines.h"

class BoardView;
class EngineRunner;
class EvalBar;
class Game;
class LinesPane;
class QWidget;
struct SearchInfo;

class LiveAnalysis : public QObject {
    Q_OBJECT
public:
    LiveAnalysis(Game& game, EngineRunner& runner, LinesPane& pane, EvalBar& bar, BoardView& board, QWidget* window);

    void toggle();
    bool on() const { return active; }
    // Whether its search runs.
    bool searching() const;
    const LiveLines& found() const { return lines; }
    // Told after every change the window shows.
    void follow();
    // What has the worker or is about to take it ("Tavrin plays"), empty when
    // nothing does; set by the window.
    std::function<QString()> busyWith;

Q_SIGNALS:
    // A report of the search is shown in the pane, on the bar and the board.
    void shown();

private:
    // What is analysed: the position shown, told apart by its keys, ply and
    // fifty-move count, and the settings the search takes.
    struct Target {
        int32_t key = 0, key2 = 0;
        int moveCount = 0, drawCount = 0;
        int lines = 1, threads = 1, megabytes = 0;
        bool samePosition(const Target& o) const {
            return key == o.key && key2 == o.key2 && moveCount == o.moveCount && drawCount == o.drawCount;
        }
        bool operator==(const Target&) const = default;
    };
    Target now() const;
    Q_INVOKABLE void check();
    void reported(int id, const SearchInfo& report);
    void finished(int id, int32_t move);
    void showLines();
    void drop();

    Game& game;
    EngineRunner& runner;
    LinesPane& pane;
    EvalBar& bar;
    BoardView& board;
    QWidget* window;
    LiveLines lines;
    bool active = false;
    bool checkQueued = false;
    int search = 0;  // the runner's number of its last search, 0 for none
    std::optional<Target> analysed;
};
