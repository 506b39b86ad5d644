/*
 * Shows a game's analysis as a graph above a line of text. It keeps no copy of the game: show
 * reads it afresh, so it has to be called again when the analysis or the shown ply changes.
 */
#include "ui/AnalysisPane.h"

#include <QLabel>
#include <QVBoxLayout>

#include "game/Game.h"
#include "ui/EvalGraph.h"

AnalysisPane::AnalysisPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    graph = new EvalGraph(this);
    graph->setObjectName(QStringLiteral("evalGraph"));
    // Looks moveClicked up at the time of the click, so the owner may set it after construction or
    // leave it empty.
    graph->moveClicked = [this](int ply) {
        if (moveClicked) moveClicked(ply);
    };
    line = new QLabel(this);
    line->setObjectName(QStringLiteral("analysisLine"));
    line->setWordWrap(true);
    layout->addWidget(graph);
    layout->addWidget(line);
    hide();
}

void AnalysisPane::show(const Game& game) {
    const GameAnalysis& a = game.analysis;
    const int plies = static_cast<int>(a.moves.size());
    setVisible(plies > 0);
    std::vector<std::optional<int>> scores;
    for (int i = 1; i <= plies; ++i) {
        const GameAnalysis::Position& p = a.positions[i];
        scores.push_back(p.done ? std::optional<int>(p.white) : std::nullopt);
    }
    graph->setScores(std::move(scores));
    const int shown = game.shownPly();
    graph->setCurrent(shown);
    const int ply = shown - 1;
    // Empty at the start of the game, where ply is -1, which brings up the hint below.
    const std::string text =
        ply >= 0 && ply < static_cast<int>(game.san().size()) ? a.describe(ply, game.san()[ply]) : std::string();
    line->setText(text.empty() ? QStringLiteral("Click the graph or a move to see what the engine thought")
                               : QString::fromStdString(text));
}
