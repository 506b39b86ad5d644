// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing the game: the person's moves on the board (in an earlier position
// too, which may continue the game from there), the engine's replies through
// the runner with what it thinks shown as it thinks, the hint, Move Now,
// Undo, the engine's side, the clocks' flag, and the standing line after
// every change.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "search/SearchInfo.h"

class Board;
class BoardView;
class EngineRunner;
class Game;
class Prompts;
class StatusPane;

class Play : public QObject {
    Q_OBJECT
public:
    Play(Game& game, EngineRunner& runner, Prompts& prompts, StatusPane& status, BoardView& board,
         QObject* parent = nullptr);

    // After every change of the game: the engine replies when it is to move,
    // else the status says how the game stands.
    void afterMove();
    // The standing line: the engine's thinking line while it thinks (shown
    // again below the messages since), else how the game stands, with what
    // the engine waits for after a load.
    void printStanding();
    // How the game stands, with what the engine waits for after a load; only
    // while no search runs.
    QString standingText();
    // A message, then the standing line.
    void tell(const QString& text);
    // A message alone.
    void print(const QString& text);
    // Whether the engine is searching its reply or a hint.
    bool thinking() const;
    // Stops a running search (or an analysis, through stopAnalysis); the move
    // it found is not played, which leaves the engine to move.
    void stopEngine();
    // Runs act, which walks the board, with the engine's search stopped, and
    // starts the search again afterwards.
    void withEngineStopped(const std::function<void()>& act);

    void hint();
    void moveNow();
    void takeBack();
    void chooseSide(int side);
    // Looks at the clocks: a fallen flag ends the game.
    void lookAtClock();

    // Set by the window: ends an analysis under way, true when there was one.
    std::function<bool()> stopAnalysis;
    // Told when the board view needs the game's position again.
    std::function<void()> redraw;

private:
    bool pickUp(int from, uint64_t& targets);
    void drop(int from, int to);
    bool reviewPickUp(int from, uint64_t& targets);
    void reviewDrop(int from, int to);
    // The legal move from -> to on board, asking for a promotion piece; 0 for none.
    int32_t chosenMove(Board& board, int from, int to);
    void startEngine(bool hint);
    void engineReported(int id, const SearchInfo& info);
    void engineFinished(int id, int32_t move);
    void flagFell();
    // After a take-back: running clocks go back with the moves, saying so.
    void tellClocks();

    Game& game;
    EngineRunner& runner;
    Prompts& prompts;
    StatusPane& status;
    BoardView& view;
    int search = 0;            // the runner's number of the search this waits for
    bool hintSearch = false;   // the search under way looks for the person's hint
    // The position the running search started from, to read its reports against.
    std::unique_ptr<Board> root;
};
