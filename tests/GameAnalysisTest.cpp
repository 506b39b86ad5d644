// The verdict of Analyse Game: the marks by what a move lost, the words the
// window shows for a move, the verdict written into PGN notes and read back,
// and the job that walks the board through the game.

#include <gtest/gtest.h>

#include "board/Board.h"
#include "game/AnalysisJob.h"
#include "game/GameAnalysis.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnAnalysis.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"

namespace {

constexpr int MATE = PgnAnalysis::MATE;

// One move of White's from the first position, scored before and after.
GameAnalysis oneMove(int before, int after, int32_t best = 5678, const std::string& line = "(1. d4 d5)") {
    GameAnalysis a;
    a.start({1234}, true);
    a.positions[0] = {true, true, before, best, line};
    a.positions[1] = {true, false, after, 0, ""};
    return a;
}

TEST(GameAnalysisMarks, LossFromTheMoversSideAgainstTheThresholds) {
    const struct {
        bool whiteMoves;
        int before, after;
        GameAnalysis::Mark mark;
    } cases[] = {
        {true, 30, 20, GameAnalysis::NONE},
        {true, 30, -20, GameAnalysis::INACCURACY_MARK},
        {true, 30, -70, GameAnalysis::MISTAKE_MARK},
        {true, 30, -270, GameAnalysis::BLUNDER_MARK},
        {false, -30, 20, GameAnalysis::INACCURACY_MARK},  // Black's loss is White's gain
        {false, -30, -200, GameAnalysis::NONE},          // Black gained
        {true, 900, 550, GameAnalysis::NONE},             // won before and after
        {true, -600, -1200, GameAnalysis::NONE},          // lost before and after
        {true, 900, 300, GameAnalysis::BLUNDER_MARK},     // the win thrown away
        {true, 200, -(MATE - 3), GameAnalysis::BLUNDER_MARK},  // into a mate
    };
    for (const auto& c : cases) {
        GameAnalysis a;
        a.start({1234}, c.whiteMoves);
        a.positions[0] = {true, c.whiteMoves, c.before, 5678, "(1. e4)"};
        a.positions[1] = {true, !c.whiteMoves, c.after, 0, ""};
        EXPECT_EQ(a.mark(0), c.mark) << c.before << " -> " << c.after;
    }
    // The engine's own move loses nothing, whatever the scores say.
    EXPECT_EQ(oneMove(30, -300, 1234).mark(0), GameAnalysis::NONE);
}

TEST(GameAnalysisWords, ABetterLineOnlyWhenItScoresBetterAndMatesAsMates) {
    const struct {
        GameAnalysis analysis;
        const char* text;
    } cases[] = {
        {oneMove(18, 31), "e4 +0.31"},  // the "better" line scores less: none offered
        {oneMove(41, -846), "e4?? -8.46, lost 8.87; better 1. d4 d5 +0.41"},
        {oneMove(MATE - 2, 150), "e4?? +1.50; better 1. d4 d5 +M2"},  // a mate missed: no centipawns
        {oneMove(-20, -(MATE - 1)), "e4?? -M1; better 1. d4 d5 -0.20"},
        {oneMove(40, 35, 1234), "e4 +0.35: the engine's move"},
        {oneMove(40, MATE, 1234), "e4 checkmate: the engine's move"},  // mated now, not "+M0"
    };
    for (const auto& c : cases) EXPECT_EQ(c.analysis.describe(0, "e4"), c.text);
    GameAnalysis unknown;
    unknown.start({1234}, true);
    EXPECT_EQ(unknown.describe(0, "e4"), "");
}

TEST(GameAnalysisNotes, AVerdictWrittenIntoTheNotesReadsBackAndLeavesTheirOwnText) {
    GameAnalysis a;
    a.start({11, 22, 33}, true);
    a.positions[0] = {true, true, 30, 99, "(1. d4)"};
    a.positions[1] = {true, false, -400, 98, "(1... e5 2. Nf3)"};
    a.positions[2] = {true, true, -390, 33, "(2. Qh5)"};
    a.positions[3] = {true, false, -(MATE - 2), 0, ""};
    PgnNotes notes;
    notes.after = {"{a comment}", "", "$1 {[%clk 0:04:59]} (2. g4 e5)"};
    a.addTo(notes);
    EXPECT_EQ(notes.after[0], "$4 {a comment} {[%eval -4.00]} (1. d4)");
    EXPECT_EQ(notes.after[2], "$1 {[%clk 0:04:59]} (2. g4 e5) {[%eval #-2]}");

    GameAnalysis back;
    ASSERT_TRUE(back.takeFrom(a.moves, true, notes));
    EXPECT_EQ(notes.after, (std::vector<std::string>{"{a comment}", "", "$1 {[%clk 0:04:59]} (2. g4 e5)"}));
    for (int ply = 0; ply < 3; ++ply) {
        EXPECT_EQ(back.mark(ply), a.mark(ply)) << ply;
        EXPECT_EQ(back.positions[ply + 1].white, a.positions[ply + 1].white) << ply;
    }
    EXPECT_EQ(back.positions[0].line, "(1. d4)");
    EXPECT_TRUE(back.describe(0, "e4").starts_with("e4?? -4.00; better 1. d4")) << back.describe(0, "e4");
    // Written again, the notes are as they were.
    PgnNotes again = notes;
    back.addTo(again);
    EXPECT_EQ(again.after[0], "$4 {a comment} {[%eval -4.00]} (1. d4)");

    // Notes without an eval, or one that does not read, are no verdict.
    PgnNotes human;
    human.after = {"$4 (1. d4)", "{[%eval x]}"};
    EXPECT_FALSE(back.takeFrom({11, 22}, true, human));
    EXPECT_EQ(human.after[0], "$4 (1. d4)");
}

TEST(AnalysisJob, WalksTheGameAndACancelledRerunKeepsTheFinishedVerdict) {
    Board board;
    HistoryWriter writer(board);
    board.newGame();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    const std::string fen = board.getFen();
    GameAnalysis kept;

    AnalysisJob job(board);
    job.start();
    // At the start, taken back without the record.
    EXPECT_EQ(board.getFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(writer.getHistory().size(), 3u);
    int searched = 0;
    do {
        if (job.scoredWithoutSearch()) continue;
        // The report's line: d4 d5, as move words of their squares.
        const int32_t best = HistoryWriter::uciMove(board, "d2d4");
        SearchInfo report;
        report.score = 10 * searched++;
        report.pv[0] = MoveFunctions::moveOnly(best);
        report.pv[1] = MoveFunctions::makeMove(HistoryWriter::getNumericPosition("d5"), HistoryWriter::getNumericPosition("d7"),
                                               Piece::BPAWN, Piece::NONE, MoveType::ORDINARY, 0);
        report.pvLength = 2;
        job.searched(best, report);
    } while (job.step());
    job.finish(kept);
    EXPECT_EQ(board.getFen(), fen);
    EXPECT_TRUE(kept.complete());
    EXPECT_EQ(kept.positions[0].line, "(1. d4 d5)");
    EXPECT_EQ(kept.positions[2].line, "(2. d4 d5)");

    // Again, cancelled after the first position: the finished verdict stays.
    const GameAnalysis finished = kept;
    job.start();
    job.searched(0, std::nullopt);
    job.step();
    job.cancel(kept);
    EXPECT_EQ(board.getFen(), fen);
    EXPECT_EQ(kept.doneCount(), finished.doneCount());
    EXPECT_EQ(kept.positions[0].white, finished.positions[0].white);
    // A first analysis cancelled keeps what it has.
    GameAnalysis none;
    job.start();
    job.searched(0, std::nullopt);
    job.cancel(none);
    EXPECT_EQ(none.doneCount(), 1);
}

}  // namespace
