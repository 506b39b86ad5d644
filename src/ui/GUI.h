// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play window: the board with the standing line under it, and beside it
// the clocks, the "GAME STATUS" and "MOVE HISTORY" panes, the analysis and
// the explained score, under a menu bar built from a table of actions. The
// window lays these out and wires them to the game (a model without Qt) and
// to the controllers that act on it: the play, the engine runner, the game's
// files, the analysis and the engine's settings.

#include <QMainWindow>
#include <memory>

class AnalysisPane;
class AnalysisRun;
class Board;
class BoardView;
class ClockPane;
class SearchPool;
class EngineRunner;
class ExplainPane;
class Game;
class GameFiles;
class HistoryPane;
class HistoryWriter;
class Levels;
class Menus;
class Play;
class Prompts;
class QTimer;
class StatusPane;

class GUI : public QMainWindow {
    Q_OBJECT
public:
    // The settings of the last run are taken up: level, side, table size,
    // strength, threads and window size.
    GUI(Board& board, HistoryWriter& record, SearchPool& engine, QWidget* parent = nullptr);
    ~GUI() override;

    Game& game() { return *model; }
    Play& play() { return *player; }
    EngineRunner& runner() { return *engineRunner; }
    GameFiles& files() { return *gameFiles; }
    AnalysisRun& analysis() { return *analysisRun; }
    // The questions the window asks; tests answer them.
    Prompts& prompts() { return *questions; }

Q_SIGNALS:
    // The Exit item: the window's owner ends the event loop with status 0.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void newGame();
    void exitChosen();
    void chooseSide(int side);
    void showPly(int ply);
    // Shows the game: the board and its marks, the panes, the standing bar,
    // the items enabled and ticked, the title.
    void redraw();

    std::unique_ptr<Game> model;
    std::unique_ptr<Prompts> questions;
    EngineRunner* engineRunner;
    BoardView* boardView;
    StatusPane* status;
    HistoryPane* history;
    ClockPane* clocks;
    AnalysisPane* analysisPane;
    ExplainPane* explainPane;
    Play* player;
    GameFiles* gameFiles;
    AnalysisRun* analysisRun;
    std::unique_ptr<Levels> levels;
    std::unique_ptr<Menus> menus;
    QTimer* clockTimer;
};
