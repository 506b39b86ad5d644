/*
 * An analysis runs as a loop driven by the caller: start rewinds the board, then
 * scoredWithoutSearch or searched fills the entry for the current position, and step plays the
 * next game move. The board has to stand at ply at whenever these run, so searched undoes what it
 * plays. Both finish and cancel replay the remaining moves before handing the verdict over.
 */
#include "game/AnalysisJob.h"

#include "board/Board.h"
#include "board/GameEnd.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnAnalysis.h"

void AnalysisJob::start() {
    std::vector<int32_t> moves(static_cast<std::size_t>(board.recordedPlies()));
    for (std::size_t i = 0; i < moves.size(); ++i) moves[i] = board.recordedMove(static_cast<int>(i));
    verdict.start(moves, board.setupTurn() == Side::WHITE);
    // Undone from last to first, since a move can only be taken back from the position it led to.
    for (std::size_t i = moves.size(); i-- > 0;) board.unMake(moves[i], false, true);
    active = true;
    at = 0;
}

bool AnalysisJob::scoredWithoutSearch() {
    GameAnalysis::Position& position = verdict.positions[at];
    const GameEnd::Outcome end = GameEnd::judge(board, board.hasLegalMove());
    if (end == GameEnd::NONE && board.pliesLeft() >= 3) return false;
    // A finished game scores itself: the mated side is mated now, a draw is even.
    const bool mated = end == GameEnd::WHITE_WINS || end == GameEnd::BLACK_WINS;
    position.white = mated ? PgnAnalysis::fromSearch(true, 0, board.turn) : 0;
    position.done = true;
    return true;
}

void AnalysisJob::searched(int32_t best, const std::optional<SearchInfo>& last) {
    GameAnalysis::Position& position = verdict.positions[at];
    position.best = best;
    if (last) position.white = PgnAnalysis::fromSearch(last->isMate(), last->isMate() ? last->mateInMoves() : last->score, board.turn);
    // The line as the search's last report gave it, from its move.
    std::vector<int32_t> line;
    // The reported line is used only if it opens with the chosen move; otherwise that move is kept
    // alone.
    if (last && last->pvLength > 0 && last->pv[0] == MoveFunctions::moveOnly(best)) {
        for (int i = 0; i < last->pvLength; ++i) {
            // Each move is read again on the board it is played on, as a check of the line.
            const int32_t m = HistoryWriter::uciMove(board, HistoryWriter::getUCIMove(last->pv[static_cast<std::size_t>(i)]));
            if (m == 0 || line.size() == LINE_PLIES) break;
            line.push_back(m);
            board.makeMove(m, false, false);
        }
        // Back to the searched position, which both variation and the next step start from.
        for (std::size_t i = line.size(); i-- > 0;) board.unMake(line[i], false, false);
    } else if (best != 0) {
        line.push_back(best);
    }
    if (!line.empty()) position.line = PgnAnalysis::variation(board, line);
    position.done = true;
}

bool AnalysisJob::step() {
    // A game of 3 moves has positions 0 to 3, so at 3 nothing is left to play.
    if (at == plies()) return false;
    board.makeMove(verdict.moves[at], false, true);
    ++at;
    return true;
}

void AnalysisJob::replayRest() {
    for (int i = at; i < plies(); ++i) board.makeMove(verdict.moves[i], false, true);
    at = plies();
    active = false;
}

void AnalysisJob::finish(GameAnalysis& kept) {
    replayRest();
    kept = verdict;
}

void AnalysisJob::cancel(GameAnalysis& kept) {
    replayRest();
    const bool sameGame = kept.moves == verdict.moves;
    // For the same moves a tie keeps the earlier verdict: 12 positions done against 12 changes
    // nothing.
    if (!sameGame || verdict.doneCount() > kept.doneCount()) kept = verdict;
}
