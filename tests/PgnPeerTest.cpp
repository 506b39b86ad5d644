// PGN both ways against chess.js, an independent reader and writer: it reads
// every game the engine's writer writes over many random games, and the
// engine's reader reads the games it writes, both to the same final position.
// Without node and chess.js (installed by scripts/setup.sh from the npm
// registry) the tests are skipped, saying so.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "board/Board.h"
#include "board/GameEnd.h"
#include "notation/FenWriter.h"
#include "notation/PgnAnalysis.h"
#include "notation/PgnClock.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"
#include "search/SearchPool.h"

namespace {

namespace fs = std::filesystem;

// The build has to define TAVRIN_PGN_PEER as the script's path. The script's folder also matters,
// because node_modules is looked for beside it.
const fs::path PEER = TAVRIN_PGN_PEER;

// Gives the reason the peer cannot run, or an empty string when it can. Node is tried by running
// it, chess.js only by the presence of its package.json, so a broken install passes here and shows
// up later as a failed run.
std::string peerMissing() {
    if (std::system("node --version >/dev/null 2>&1") != 0) return "node is not installed";
    if (!fs::exists(PEER.parent_path() / "node_modules" / "chess.js" / "package.json"))
        return "chess.js is not installed in " + PEER.parent_path().string() +
               " (scripts/setup.sh runs npm ci there; the npm registry was not reachable)";
    return {};
}

// Runs the peer script; its exit status and everything it printed.
std::pair<int, std::string> runPeer(const std::string& arguments) {
    // The quotes keep a path with spaces as one argument. Standard error joins the pipe so that
    // the script's error messages reach the output the tests print on failure.
    const std::string command = "node '" + PEER.string() + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "cannot start " + command};
    std::string output;
    std::array<char, 4096> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) output += chunk.data();
    // pclose waits for the script to end and gives a wait status, not the bare exit code: exit
    // code 1 comes back as 256 on Linux. Compare it with 0 only.
    return {::pclose(pipe), output};
}

// Reads the bytes as they stand, line ends included. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PgnPeer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = peerMissing();
        // GTEST_SKIP returns from SetUp at once, so dir stays empty and the test body does not
        // run.
        if (!missing.empty()) GTEST_SKIP() << "chess.js peer not available: " << missing;
        // The process id and the test's name keep tests running at the same time out of each
        // other's folders. The peer is handed the whole folder, so a stray file could change what
        // it reads.
        dir = fs::temp_directory_path() / ("tavrin_pgn_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // TearDown runs after a skip too, when dir is still empty and there is nothing to remove.
        // A failed test leaves its folder behind, so the games that failed can be looked at.
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(PgnPeer, ChessJsReadsEveryGameWeWrite) {
    // The start position, then three that reach the rarer notation soon: castling both ways with
    // an en passant capture on e6 and a pawn on b7 about to promote; Black to move at move 30; and
    // two pawns a side one step from promotion.
    const char* setUps[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/pPpp1ppp/8/3Pp3/8/8/PPP2PPP/R3K2R w KQkq e6 0 12",
        "7k/P7/8/8/8/8/8/4K2R b K - 3 30",
        "4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - - 0 50",
    };
    Board board;
    HistoryWriter writer(board);
    SearchPool pool(board);
    Engine& engine = pool.main();
    // A fixed seed, so a failure comes back on the next run and the counts checked at the end do
    // not vary from run to run.
    std::mt19937 random(2026);
    int promotions = 0, castlings = 0, passants = 0, mates = 0;
    constexpr int GAMES = 160;
    for (int g = 0; g < GAMES; ++g) {
        // Every fourth game starts from a set-up position, taking the three in turn: game 0 uses
        // index 1, game 4 index 2, game 8 index 3, game 12 index 1 again. The others use index 0.
        board.acceptFen(setUps[g % 4 == 0 ? 1 + g / 4 % 3 : 0]);
        std::array<int32_t, Global::MAX_MOVES> moves;
        for (int ply = 0; ply < 300; ++ply) {
            const int n = engine.getLegalMoves(moves.data());
            // A position without legal moves has to end the game here, since the pick below would
            // otherwise divide by a count of zero.
            const GameEnd::Outcome end = GameEnd::judge(board, n > 0);
            if (end != GameEnd::NONE) {
                mates += end == GameEnd::WHITE_WINS || end == GameEnd::BLACK_WINS;
                break;
            }
            // The moves the notation has most to say about come first when there are any.
            std::vector<int32_t> special, pawn;
            // A promotion goes into both lists, being a special move and a pawn's move.
            for (int i = 0; i < n; ++i) {
                const int type = MoveFunctions::moveType(moves[i]);
                if (type != MoveType::ORDINARY) special.push_back(moves[i]);
                if (Piece::kind(MoveFunctions::getPiece(moves[i])) == Piece::PAWN) pawn.push_back(moves[i]);
            }
            const double r = std::uniform_real_distribution<>(0, 1)(random);
            // The count is passed apart from the list because moves is a fixed array with only its
            // first n entries filled.
            const auto pick = [&](const auto& list, int count) { return list[random() % count]; };
            // One draw of r decides both tests. With special moves at hand, r = 0.6 picks one of
            // them and r = 0.9 any legal move; without them, r = 0.3 picks a pawn move and r = 0.6
            // any legal move.
            const int32_t move = !special.empty() && r < 0.8 ? pick(special, special.size())
                                 : !pawn.empty() && r < 0.5  ? pick(pawn, pawn.size())
                                                             : pick(moves, n);
            const int type = MoveFunctions::moveType(move);
            promotions += MoveType::isPromotion(type);
            castlings += type == MoveType::CASTLE_KING || type == MoveType::CASTLE_QUEEN;
            passants += type == MoveType::EN_PASSANT;
            board.makeMove(MoveFunctions::moveOnly(move), true, true);
        }
        PgnTags tags;
        tags.date = "2026.12.21";
        tags.white = "Player";
        tags.black = "Tavrin (4 ply)";
        const std::string pgn = PgnWriter::write(board, tags);
        // Walks the text line by line: 79 characters pass, 80 do not. A last line without a
        // newline fails as well, as find then gives npos and the difference is huge.
        for (std::size_t at = 0, next; at < pgn.size(); at = next + 1) {
            next = pgn.find('\n', at);
            ASSERT_LT(next - at, 80u) << "game " << g << ": " << pgn.substr(at, next - at);
        }
        const std::string name = "game-" + std::to_string(1000 + g);
        // The game and its final position share a name and differ in extension. Each stream is a
        // temporary that closes at the end of its statement, so the files are complete before the
        // peer starts.
        std::ofstream(dir / (name + ".pgn"), std::ios::binary) << pgn;
        std::ofstream(dir / (name + ".fen"), std::ios::binary) << FenWriter::fen(board) << '\n';
    }
    // The games hold what they are meant to test.
    EXPECT_GT(promotions, 100);
    EXPECT_GT(castlings, 50);
    EXPECT_GT(passants, 20);
    EXPECT_GT(mates, 5);

    const auto [status, output] = runPeer("read '" + dir.string() + "'");
    EXPECT_EQ(status, 0) << output;
    // The count is checked besides the status, so a run that passed over some of the files does
    // not count as a success.
    EXPECT_NE(output.find("chess.js read " + std::to_string(GAMES) + " games"), std::string::npos) << output;
}

TEST_F(PgnPeer, ChessJsReadsTheClocksWeWrite) {
    // Each move's clock, as the window writes it under a time control, beside
    // a loaded game's comment on some of the moves.
    Board board;
    HistoryWriter writer(board);
    SearchPool pool(board);
    Engine& engine = pool.main();
    std::mt19937 random(7);
    const struct {
        int64_t base, increment;
    } controls[] = {{60000, 0}, {180000, 2000}, {900000, 10000}, {5400000, 30000}};
    for (int g = 0; g < 4; ++g) {
        board.newGame();
        PgnTags tags;
        // The same text is written again as the first line of the .clk file, so the tag and the
        // expected value come from one place.
        tags.more = {{"TimeControl", PgnClock::timeControl(controls[g].base, controls[g].increment)}};
        PgnNotes notes;
        std::vector<std::string> comments;
        int64_t left[2] = {controls[g].base, controls[g].base};
        std::array<int32_t, Global::MAX_MOVES> moves;
        for (int ply = 0; ply < 60; ++ply) {
            const int n = engine.getLegalMoves(moves.data());
            if (n == 0 || GameEnd::judge(board, true) != GameEnd::NONE) break;
            board.makeMove(moves[random() % n], true, true);
            int64_t& mine = left[ply % 2];
            // The time spent is made signed so that the difference can go below zero and be held
            // at 0 before the increment is added. With 180000 left, 5000 spent and an increment of
            // 2000, 177000 remain; with 1000 left, 2000 remain.
            mine = std::max<int64_t>(0, mine - static_cast<int64_t>(random() % 20000)) + controls[g].increment;
            // A comment, glyphs and a variation that a loaded game may have had.
            const char* had[] = {"", "{a thought}", "$1", "$2 {why} (1. a3)", "(1. h3)"};
            std::string after = had[ply % 5];
            PgnClock::addTo(after, mine);
            const std::string clock = PgnClock::command(mine);
            // The comment expected after the move: the clock comes first, then the words the
            // loaded comment had. Glyphs and variations are no part of a comment's text, so plies
            // with only those expect the clock alone.
            comments.push_back(ply % 5 == 1 ? clock + " a thought" : ply % 5 == 3 ? clock + " why" : clock);
            notes.after.push_back(after);
        }
        const std::string name = "clock-" + std::to_string(g);
        std::ofstream(dir / (name + ".pgn"), std::ios::binary) << PgnWriter::write(board, tags, notes);
        std::ofstream(dir / (name + ".fen"), std::ios::binary) << FenWriter::fen(board) << '\n';
        // The .clk file holds the time control, then one expected comment per ply. The stream
        // closes at the end of each turn of the loop, before the peer runs.
        std::ofstream clk(dir / (name + ".clk"), std::ios::binary);
        clk << tags.more[0].second << '\n';
        for (const std::string& c : comments) clk << c << '\n';
    }
    const auto [status, output] = runPeer("read '" + dir.string() + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("chess.js read 4 games"), std::string::npos) << output;
}

TEST_F(PgnPeer, ChessJsReadsTheAnalysisWeWrite) {
    // An analysed game: a score after every move, some of them mates, the
    // marks' glyphs and a better line of one to three moves as a variation.
    Board board;
    HistoryWriter writer(board);
    SearchPool pool(board);
    Engine& engine = pool.main();
    std::mt19937 random(11);
    for (int g = 0; g < 6; ++g) {
        board.acceptFen(g % 2 == 0 ? FenWriter::START : "r3k2r/pPpp1ppp/8/3Pp3/8/8/PPP2PPP/R3K2R w KQkq e6 0 12");
        PgnTags tags;
        tags.more = {{"TimeControl", "-"}};
        PgnNotes notes;
        std::vector<std::string> comments;
        std::array<int32_t, Global::MAX_MOVES> moves;
        for (int ply = 0; ply < 50; ++ply) {
            const int n = engine.getLegalMoves(moves.data());
            if (n == 0 || GameEnd::judge(board, true) != GameEnd::NONE) break;
            // The better line, from the position the move is played in.
            std::vector<int32_t> line;
            // Random legal moves stand in for a better line, as only the notation is tested. The
            // line is cut short when a side has no move left.
            for (int i = 0, length = 1 + static_cast<int>(random() % 3); i < length; ++i) {
                std::array<int32_t, Global::MAX_MOVES> replies;
                const int r = engine.getLegalMoves(replies.data());
                if (r == 0) break;
                line.push_back(replies[random() % r]);
                board.makeMove(line.back(), false, false);
            }
            // Taken back last move first, with the same flags it was played with. The board must
            // stand where it did before, both for the variation's text and because the moves
            // listed above are played from that position.
            for (std::size_t i = line.size(); i-- > 0;) board.unMake(line[i], false, false);
            const std::string variation = PgnAnalysis::variation(board, line);
            board.makeMove(moves[random() % n], true, true);
            // Ordinary scores of either sign and zero, and a mate score for each side.
            const int scores[] = {35, -120, 0, 987, PgnAnalysis::MATE - 3, 2 - PgnAnalysis::MATE};
            const std::string command = PgnAnalysis::evalCommand(scores[random() % 6]);
            const char* glyphs[] = {"", "$4", "$2", "$6"};
            const std::string glyph = glyphs[ply % 4];
            std::string after;
            // Every fourth ply has no glyph and then gets no variation either, only the score.
            PgnAnalysis::addTo(after, glyph, command, glyph.empty() ? "" : variation);
            notes.after.push_back(after);
            comments.push_back(command);
        }
        const std::string name = "analysis-" + std::to_string(g);
        std::ofstream(dir / (name + ".pgn"), std::ios::binary) << PgnWriter::write(board, tags, notes);
        std::ofstream(dir / (name + ".fen"), std::ios::binary) << FenWriter::fen(board) << '\n';
        std::ofstream clk(dir / (name + ".clk"), std::ios::binary);
        clk << "-\n";
        for (const std::string& c : comments) clk << c << '\n';
        // Our reader takes it back too, the notes as they were written.
        const PgnRead back = PgnReader::read(readFile(dir / (name + ".pgn")));
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(back.game.notes.after, notes.after);
    }
    const auto [status, output] = runPeer("read '" + dir.string() + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("chess.js read 6 games"), std::string::npos) << output;
}

TEST_F(PgnPeer, WeReadEveryGameChessJsWrites) {
    // Fewer than the other way: chess.js takes a tenth of a second to play a game.
    constexpr int GAMES = 80;
    const auto [status, output] = runPeer("write '" + dir.string() + "' " + std::to_string(GAMES) + " 7");
    // Stops the test here, since without the peer's files each game below would fail for the same
    // reason.
    ASSERT_EQ(status, 0) << output;
    Board board;
    HistoryWriter writer(board);
    for (int g = 0; g < GAMES; ++g) {
        const fs::path pgn = dir / ("game-" + std::to_string(g) + ".pgn");
        const std::string text = readFile(pgn);
        const PgnRead r = PgnReader::read(text);
        ASSERT_TRUE(r.ok()) << pgn << " line " << r.line << ": " << r.error << "\n" << text;
        // The one board serves all the games, so playOn has to set the game's own starting
        // position before its moves.
        r.game.playOn(board);
        std::string expected = readFile(dir / ("game-" + std::to_string(g) + ".fen"));
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
        // The whole FEN is compared, so castling rights, the en passant square and both move
        // counters must agree as well as the pieces.
        EXPECT_EQ(FenWriter::fen(board), expected) << pgn << "\n" << text;
    }
}

}  // namespace
