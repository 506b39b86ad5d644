// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Analyse Game in the window: asks how long the engine thinks about each
// move, then has the runner search every position of the game in turn (the
// job walks the board, AnalysisJob), with a progress dialog whose Cancel keeps
// what was analysed. The clocks stand meanwhile and go on afterwards.

#include <QObject>
#include <optional>

#include "game/AnalysisJob.h"
#include "search/SearchLimits.h"

class EngineRunner;
class Game;
class Play;
class Prompts;
class QProgressDialog;
class QWidget;
class StatusPane;

class AnalysisRun : public QObject {
    Q_OBJECT
public:
    AnalysisRun(Game& game, EngineRunner& runner, Play& play, Prompts& prompts, StatusPane& status,
                QWidget* window);

    void analyse();
    void cancel();
    bool running() const { return job.running(); }
    // Stops the analysis and gives the board back as it was, without moving
    // on: the engine's reply a cancel goes on to would start a search that a
    // caller about to replace the game, or close the window, does not expect.
    // False when none runs.
    bool drop();
    // The depth limit of the searches beside their time.
    int depth = SearchLimits::NO_DEPTH_LIMIT;

private:
    void next();
    void reported(int id, const SearchInfo& report);
    void finished(int id, int32_t move);
    void stepped();
    void end(bool cancelled);

    Game& game;
    EngineRunner& runner;
    Play& play;
    Prompts& prompts;
    StatusPane& status;
    QWidget* window;
    AnalysisJob job;
    int search = 0;
    int time = 1000;
    std::optional<SearchInfo> last;  // the running search's last report
    QProgressDialog* progress = nullptr;
};
