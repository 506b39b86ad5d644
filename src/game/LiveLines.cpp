/*
 * Turns the search's reports on one position into the list of lines to show. reset() sets the
 * position up and must come before the first take(); each take() replays a report's moves on the
 * root board, takes them back, and rebuilds the shown list from the running iteration, filled up
 * from the one before.
 */
#include "game/LiveLines.h"

#include <algorithm>

#include "game/GameAnalysis.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnAnalysis.h"
#include "search/SearchLimits.h"

std::string LiveLines::Line::score() const { return GameAnalysis::scoreText(white); }

void LiveLines::reset(const std::string& fen, int wanted) {
    root.acceptFen(fen);
    count = std::clamp(wanted, 1, SearchLimits::MAX_MULTIPV);
    movable = root.hasLegalMove();
    iteration.clear();
    earlier.clear();
    shown.clear();
    lastNodes = lastNps = 0;
}

void LiveLines::take(const SearchInfo& report) {
    Line line;
    line.depth = report.depth;
    line.white = PgnAnalysis::fromSearch(report.isMate(), report.isMate() ? report.mateInMoves() : report.score,
                                         root.turn);
    // Each move is read again on the board it is played on: the line ends at
    // the first one that is not legal there.
    const int length = std::clamp(report.pvLength, 0, static_cast<int>(report.pv.size()));
    for (int i = 0; i < length; ++i) {
        const int32_t m = HistoryWriter::uciMove(root, HistoryWriter::getUCIMove(report.pv[static_cast<std::size_t>(i)]));
        // A 0 means that the move could not be read as legal here; the moves before it are kept.
        if (m == 0 || root.pliesLeft() < 1) break;
        line.moves.push_back(m);
        root.makeMove(m, false, false);
    }
    // Taken back last first, so that the root is the position again before the variation is
    // numbered from it.
    for (std::size_t i = line.moves.size(); i-- > 0;) root.unMake(line.moves[i], false, false);
    if (line.moves.empty()) return;
    const std::string variation = PgnAnalysis::variation(root, line.moves);
    line.text = variation.substr(1, variation.size() - 2);  // without its brackets
    lastNodes = report.nodes;
    lastNps = report.nps;

    const std::size_t place = static_cast<std::size_t>(std::max(report.multiPV, 1) - 1);
    // First place opens a new iteration, so what was shown until now becomes the filler.
    if (place == 0) {
        earlier = shown;
        iteration.clear();
    }
    if (place < iteration.size()) iteration[place] = std::move(line);
    else iteration.push_back(std::move(line));
    shown = iteration;
    // With three wanted and e4, d4, c4 shown, a new first line d4 gives d4, e4, c4: the old d4 is
    // skipped by its first move.
    for (const Line& l : earlier) {
        if (static_cast<int>(shown.size()) >= count) break;
        const bool there = std::any_of(shown.begin(), shown.end(), [&l](const Line& s) { return s.moves[0] == l.moves[0]; });
        if (!there) shown.push_back(l);
    }
    if (static_cast<int>(shown.size()) > count) shown.resize(static_cast<std::size_t>(count));
}
