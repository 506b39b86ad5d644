// The lines of a live analysis: read from the search's reports in standard
// notation numbered from the position, scored from White's side, and kept
// whole while an iteration reports its lines one after another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "game/LiveLines.h"
#include "notation/HistoryWriter.h"
#include "search/Score.h"

namespace {

// A report of line place (0 for a single line) at depth, its moves in UCI
// text from fen, score for the side to move.
SearchInfo report(const std::string& fen, int depth, int place, int score, const std::vector<std::string>& uci) {
    Board board;
    board.acceptFen(fen);
    SearchInfo info;
    info.depth = depth;
    info.multiPV = place;
    info.score = score;
    for (const std::string& m : uci) {
        const int32_t word = HistoryWriter::uciMove(board, m);
        // A move that is not legal goes in as the search would never send it.
        info.pv[static_cast<std::size_t>(info.pvLength++)] = word != 0 ? MoveFunctions::moveOnly(word) : 0x7fff;
        if (word == 0) break;
        board.makeMove(word, false, false);
    }
    return info;
}

std::vector<std::string> texts(const LiveLines& lines) {
    std::vector<std::string> out;
    for (const LiveLines::Line& l : lines.lines()) out.push_back(l.score() + " " + std::to_string(l.depth) + " " + l.text);
    return out;
}

const std::string ITALIAN = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const std::string BLACK_AT_12 = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 b - - 0 12";

TEST(LiveLines, NumberedFromThePositionAndScoredFromWhitesSide) {
    LiveLines lines;
    lines.reset(BLACK_AT_12, 1);
    EXPECT_EQ(lines.turn(), Side::BLACK);
    // Black's +1.50 is White's -1.50.
    lines.take(report(BLACK_AT_12, 7, 0, 150, {"c8g4", "h2h3", "g4h5"}));
    EXPECT_EQ(texts(lines), std::vector<std::string>{"-1.50 7 12... Bg4 13. h3 Bh5"});
    // A mate for the side to move in two: Black mates, White's -M2.
    lines.take(report(BLACK_AT_12, 8, 0, Score::MATE - 3, {"c8g4"}));
    EXPECT_EQ(texts(lines), std::vector<std::string>{"-M2 8 12... Bg4"});

    lines.reset(ITALIAN, 1);
    lines.take(report(ITALIAN, 5, 0, -35, {"e1g1", "g8f6", "d2d3"}));
    EXPECT_EQ(texts(lines), std::vector<std::string>{"-0.35 5 4. O-O Nf6 5. d3"});
    lines.take(report(ITALIAN, 6, 0, Score::MATE - 5, {"c4f7"}));
    EXPECT_EQ(texts(lines), std::vector<std::string>{"+M3 6 4. Bxf7+"});
}

TEST(LiveLines, AnIterationUnderWayKeepsTheLastOnesOtherLines) {
    LiveLines lines;
    lines.reset(ITALIAN, 3);
    lines.take(report(ITALIAN, 5, 1, 40, {"e1g1"}));
    lines.take(report(ITALIAN, 5, 2, 30, {"d2d3"}));
    lines.take(report(ITALIAN, 5, 3, 20, {"c2c3"}));
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"+0.40 5 4. O-O", "+0.30 5 4. d3", "+0.20 5 4. c3"}));
    // The next iteration finds d3 best: the others stay, once each.
    lines.take(report(ITALIAN, 6, 1, 45, {"d2d3"}));
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"+0.45 6 4. d3", "+0.40 5 4. O-O", "+0.20 5 4. c3"}));
    lines.take(report(ITALIAN, 6, 2, 25, {"c2c3"}));
    lines.take(report(ITALIAN, 6, 3, 15, {"b1c3"}));
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"+0.45 6 4. d3", "+0.25 6 4. c3", "+0.15 6 4. Nc3"}));
    // Fewer lines wanted from a new start: never more than that.
    lines.reset(ITALIAN, 2);
    EXPECT_TRUE(lines.lines().empty());
    const char* const firsts[] = {"e1g1", "d2d3", "c2c3"};
    for (int place = 1; place <= 3; ++place) lines.take(report(ITALIAN, 5, place, 40 - place, {firsts[place - 1]}));
    EXPECT_EQ(lines.lines().size(), 2u);
}

TEST(LiveLines, ALineEndsAtAMoveThatIsNotLegalThere) {
    LiveLines lines;
    lines.reset(ITALIAN, 1);
    // From another position: its first move is not legal here, and nothing is taken.
    lines.take(report(BLACK_AT_12, 7, 0, 10, {"c8g4"}));
    EXPECT_TRUE(lines.lines().empty());
    lines.take(report(ITALIAN, 5, 0, 10, {"e1g1", "g8f6", "e1g1"}));
    EXPECT_EQ(texts(lines), std::vector<std::string>{"+0.10 5 4. O-O Nf6"});

    // No legal move: nothing to find.
    for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        lines.reset(fen, 1);
        EXPECT_FALSE(lines.hasMoves()) << fen;
    }
    lines.reset(ITALIAN, 1);
    EXPECT_TRUE(lines.hasMoves());
}

}  // namespace
