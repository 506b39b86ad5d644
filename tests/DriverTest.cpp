// The console protocol, spoken to the real binary through its standard input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "EngineBinary.h"

namespace {
// Runs the engine on the given input and collects its standard output.
BinaryRun runEngine(const std::string& input) { return runBinary("", input); }

// The expected opening output, compared line for line and in order by FirstWordsAndBanner. The
// other console tests use just its length, through afterBanner, so an option line missing here
// would leave "uciok" at the head of their results. The first entry does not depend on "uci": the
// "launch" run below gets it too.
const std::vector<std::string> BANNER = {"plus 7 is 4328785920", "id name Tavrin", "id author Brenwick",
                                         "option name Hash type spin default 8 min 8 max 512",
                                         "option name Evaluation Table type spin default 4 min 1 max 64",
                                         "option name Pawn Table type spin default 4 min 1 max 64",
                                         "option name Threads type spin default 1 min 1 max 256",
                                         "option name Move Overhead type spin default 200 min 0 max 5000",
                                         "option name MultiPV type spin default 1 min 1 max 64",
                                         "option name UCI_AnalyseMode type check default false",
                                         "option name UCI_LimitStrength type check default false",
                                         "option name UCI_Elo type spin default 1900 min 1000 max 1900",
                                         "option name Clear Hash type button", "uciok"};

// Cuts by count without looking at the text, so a changed banner line shows up in
// FirstWordsAndBanner and not here.
std::vector<std::string> afterBanner(const BinaryRun& run) {
    // A run that ended early is returned whole: the iterator below would otherwise pass the end,
    // and the failing comparison then prints what did arrive.
    if (run.lines.size() < BANNER.size()) return run.lines;
    return {run.lines.begin() + BANNER.size(), run.lines.end()};
}
}  // namespace

TEST(Driver, FirstWordsAndBanner) {
    // Equality with the whole output also proves that "hello" and "quit" print no line of their
    // own.
    BinaryRun run = runEngine("hello\nuci\nquit\n");
    EXPECT_EQ(run.lines, BANNER);
    EXPECT_EQ(run.status, 0);

    run = runEngine("launch\nquit now\n");
    // Fatal on a wrong count, because the next lines index the vector.
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], "plus 7 is 4328785920");
    // rfind with position 0 can match only at the start, so this is a prefix test. The wording
    // after the prefix is left open.
    EXPECT_EQ(run.lines[1].rfind("info string ", 0), 0u);
    EXPECT_EQ(run.status, 0);
}

// Each script is followed by the lines it must print after the banner.
TEST(Driver, Commands) {
    // expected is the complete output after the banner, so a command meant to be silent is tested
    // by having no entry.
    struct Case {
        const char* script;
        std::vector<std::string> expected;
    };
    // The first script gets four answers for five "isready": "stop" and the repeated "uci" add
    // nothing, and the one after "quit" is never answered. In the e2e4 e2e4 d7d5 case the repeat
    // is illegal, so d7d5 is dropped too and Black's 20 replies are counted. The "divide" lines
    // are compared in order, which ties these cases to the order in which moves are generated.
    const Case cases[] = {
        // Blanks at either end are no part of a command.
        {"isready\nisready \t\n  isready\n\t isready\nstop\nuci\nquit\nisready\n",
         {"readyok", "readyok", "readyok", "readyok"}},
        {" perft 2\n", {"Perft value is 400"}},
        {"perft 0\nperft 4\ngo perft 3\n", {"Perft value is 1", "Perft value is 197281", "Perft value is 8902"}},
        {"setoption name Move Overhead value 6000\nsetoption name MultiPV value 0\nsetoption name Move Overhead value 30\n",
         {"info string move overhead 6000 is out of range, using 5000", "info string move overhead is 5000",
          "info string multipv 0 is out of range, using 1", "info string multipv is 1", "info string move overhead is 30"}},
        {"position startpos moves e2e4 e7e5\nperft 1\nposition startpos\nperft 1\n",
         {"Perft value is 29", "Perft value is 20"}},
        // The list ends at the first move that is not legal.
        {"position startpos moves e2e4 e2e4 d7d5\nperft 1\n", {"Perft value is 20"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2\ndivide 1\n",
         {"h1h2 1", "h1g2 1", "h1g1 1"}},
        {"position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\ndivide 1\n",
         {"e1f2 1", "e1e2 1", "e1d2 1", "e1f1 1", "e1d1 1", "b7b8q 1", "b7b8b 1", "b7b8r 1", "b7b8n 1"}},
        {"setoption name Hash value 64\nsetoption name Ponder value true\nisready\n",
         {"info string hashsize is 64", "info string command not recognized", "readyok"}},
        {"ucinewgame\nposition startpos moves g1f3\nucinewgame\nperft 1\n", {"Perft value is 20"}},
        {"setoption name Threads value 3\nsetoption name Threads value 0\nsetoption name Threads value 999\n",
         {"info string threads is 3", "info string threads 0 is out of range, using 1", "info string threads is 1",
          "info string threads 999 is out of range, using 256", "info string threads is 256"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A script must end with a newline, or "quit" would run into its last command.
        const BinaryRun run = runEngine(std::string("uci\n") + c.script + "quit\n");
        EXPECT_EQ(afterBanner(run), c.expected);
        EXPECT_EQ(run.status, 0);
    }
}

// "d" and "eval" show the position and its evaluation and change nothing.
TEST(Driver, BoardAndEvaluationViews) {
    // "eval" stands between two "d" so that the same FEN must come out twice, and "perft 1" then
    // counts from that same position. The K6k FEN leaves out both counters, which are shown as "0
    // 1".
    const BinaryRun run =
        runEngine("uci\nposition startpos moves e2e4 c7c5\nd\neval\nd\nperft 1\nposition fen 8/8/8/8/8/8/8/K6k b - -\nd\n"
                  "position startpos moves e2e4 a7a6 e4e5 f7f5\nd\nquit\n");
    const auto out = afterBanner(run);
    std::vector<std::string> fens, checks;
    for (const std::string& line : out) {
        // The lengths cut off are those of the prefixes: 5 characters for the FEN line, 10 for the
        // check line.
        if (line.rfind("Fen: ", 0) == 0) fens.push_back(line.substr(5));
        if (line.rfind("In check: ", 0) == 0) checks.push_back(line.substr(10));
    }
    // No en passant square: no pawn can capture onto c6.
    const std::string fen = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
    // One FEN for each of the four "d" commands. In the last one f6 is given because the pawn on
    // e5 can take there, and the move number is 3 after two moves by Black.
    EXPECT_EQ(fens, (std::vector<std::string>{fen, fen, "8/8/8/8/8/8/8/K6k b - - 0 1",
                                              "rnbqkbnr/1pppp1pp/p7/4Pp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"}));
    EXPECT_EQ(checks, (std::vector<std::string>{"no", "no", "no", "no"}));
    ASSERT_FALSE(out.empty());
    EXPECT_NE(std::find(out.begin(), out.end(), " | r | n | b | q | k | b | n | r | 8"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "Perft value is 30"), out.end());
    // Only the label is matched, which leaves the evaluation's weights free to change.
    const auto total = std::find_if(out.begin(), out.end(),
                                    [](const std::string& l) { return l.rfind("Evaluation for White (to move): ", 0) == 0; });
    EXPECT_NE(total, out.end());
    EXPECT_EQ(run.status, 0);
}

// An option is found by its whole name in any case; every change is answered
// with the value taken, and a value outside what the option takes is held at
// its nearest end, said first.
TEST(Driver, OptionsAnswerEveryChange) {
    // The answers carry the engine's own label, such as hashsize or evalHash, and not the name as
    // typed. A number out of range gives two lines, the warning and then the value taken, while a
    // word that is neither true nor false gives one line and changes nothing.
    const struct {
        const char* line;
        std::vector<std::string> answer;
    } cases[] = {
        {"setoption name hash value 16", {"info string hashsize is 16"}},
        {"setoption name EVALUATION TABLE value 2", {"info string evalHash is 2"}},
        {"setoption name Pawn table value 8", {"info string pawnHash is 8"}},
        {"setoption name Clear Hash", {"info string hash is cleared"}},
        {"setoption name clear hash value 3", {"info string hash is cleared"}},
        {"setoption name Hash Size value 3", {"info string command not recognized"}},
        {"setoption name Has value 3", {"info string command not recognized"}},
        {"setoption Hash value 3", {"info string command not recognized"}},
        {"setoption name Ponder value true", {"info string command not recognized"}},
        {"setoption name uci_analysemode value true", {"info string uci_analysemode is true"}},
        {"setoption name UCI_AnalyseMode value yes", {"info string uci_analysemode takes true or false, keeping false"}},
        // Beyond the announced 8..512: taken, as the tables always were, down to one megabyte.
        {"setoption name Hash value 2048", {"info string hashsize is 2048"}},
        {"setoption name Hash value 4", {"info string hashsize is 4"}},
        {"setoption name Hash value 0", {"info string hashsize 0 is out of range, using 1", "info string hashsize is 1"}},
        {"setoption name Hash value -1", {"info string hashsize -1 is out of range, using 1", "info string hashsize is 1"}},
        {"setoption name Evaluation Table value 0",
         {"info string evalHash 0 is out of range, using 1", "info string evalHash is 1"}},
        {"setoption name Pawn Table value -3",
         {"info string pawnHash -3 is out of range, using 1", "info string pawnHash is 1"}},
        {"setoption name Threads value 0", {"info string threads 0 is out of range, using 1", "info string threads is 1"}},
        {"setoption name Move Overhead value -1",
         {"info string move overhead -1 is out of range, using 0", "info string move overhead is 0"}},
        {"setoption name MultiPV value 65", {"info string multipv 65 is out of range, using 64", "info string multipv is 64"}},
        {"setoption name UCI_Elo value 500", {"info string uci_elo 500 is out of range, using 1000", "info string uci_elo is 1000"}},
        {"setoption name UCI_Elo value 3000", {"info string uci_elo 3000 is out of range, using 1900", "info string uci_elo is 1900"}},
    };
    // A fresh engine per line keeps the cases independent: "keeping false" holds only because the
    // true set by the case before it went to another process.
    for (const auto& c : cases) {
        const BinaryRun run = runEngine(std::string("uci\n") + c.line + "\nisready\nquit\n");
        std::vector<std::string> expected = c.answer;
        // The closing "readyok" shows that the engine still runs after a refused option and
        // printed nothing further.
        expected.push_back("readyok");
        EXPECT_EQ(afterBanner(run), expected) << c.line;
    }
}

// A failure is reported on one line and ends the engine.
TEST(Driver, FailuresStopTheEngine) {
    // A bad command is followed by "isready", whose answer must not appear. The empty script
    // covers input that ends without "quit", which counts as a failure as well.
    for (const char* script : {"perft x\nisready\n", "divide\nisready\n", "setoption name Hash value big\nisready\n",
                               "position fen 8/8/8 w - - 0 1\nisready\n", "position fen 8/8/8/8/8/8/8/8 w - - 0 1\nisready\n",
                               ""}) {
        SCOPED_TRACE(script);
        // No "quit" is added here, unlike in the tests above, so the exit status comes from the
        // failure itself.
        const BinaryRun run = runEngine(std::string("uci\n") + script);
        const auto out = afterBanner(run);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].rfind("info string ", 0), 0u) << out[0];
        EXPECT_NE(run.status, 0);
    }
}

// Games far longer than any fixed history, and move numbers far beyond them.
TEST(Driver, LongGamesAndLargeMoveNumbers) {
    std::string shuffle;
    // Each round brings both knights home, so after 1000 rounds the pieces stand as at the start.
    // With e2e4 added, "perft 2" must give the 600 of the position after 1.e4.
    for (int i = 0; i < 1000; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";  // 4000 plies
    BinaryRun run = runEngine("uci\nposition startpos moves" + shuffle + " e2e4\nperft 2\nquit\n");
    EXPECT_EQ(afterBanner(run), (std::vector<std::string>{"Perft value is 600"}));

    // The move number still fits a signed 32-bit integer. After e2e4 e8d7 White has five king
    // moves and e4e5, which makes 6. The second position also gives 6, from four king moves and
    // two pawn moves, and shows that the same engine accepts an ordinary position afterwards.
    run = runEngine("uci\nposition fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 2000000000 moves e2e4 e8d7\nperft 1\n"
                    "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nperft 1\nquit\n");
    EXPECT_EQ(afterBanner(run), (std::vector<std::string>{"Perft value is 6", "Perft value is 6"}));
}

// The command-line modes beside the console protocol.
TEST(CommandLine, Modes) {
    auto run = [](const std::string& args) {
        // Standard error is merged in, so the checks below need not know which stream a message
        // uses.
        const BinaryRun r = runBinary(args, {}, true);
        return std::pair{r.status, r.output};
    };
    auto [status, out] = run("--version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("tavrin ", 0), 0u);
    EXPECT_NE(out.find("\nLicense GPLv3+: "), std::string::npos) << out;
    std::tie(status, out) = run("--help");
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("usage: tavrin"), std::string::npos);
    // Unknown options, missing or surplus arguments and unreadable values share status 2, apart
    // from the 1 of a refused window.
    for (const char* bad : {"--bogus", "perft", "perft x", "bench 3 4", "perft 1 notafen"}) {
        std::tie(status, out) = run(bad);
        EXPECT_EQ(status, 2) << bad;
    }
    std::tie(status, out) = run("perft 3");
    EXPECT_EQ(status, 0);
    // The time differs from run to run, so the match stops before it.
    EXPECT_EQ(out.rfind("nodes 8902 time ", 0), 0u) << out;
    std::tie(status, out) = run("perft 2 8/8/8/8/8/8/8/K6k w - - 0 1");
    // Each king has three moves from its corner and they are too far apart to interfere: 3 * 3 =
    // 9.
    EXPECT_EQ(out.rfind("nodes 9 time ", 0), 0u) << out;
    std::tie(status, out) = run("perft --help");
    EXPECT_EQ(status, 0);
    std::tie(status, out) = run("bench 3");
    EXPECT_EQ(status, 0);
    // The leading newline requires the total to start a line of its own, after other output.
    EXPECT_NE(out.find("\nBench: "), std::string::npos) << out;

    // The window: refused without a display, closed by "quit" on the console.
    std::tie(status, out) = run("launch --help");
    EXPECT_EQ(status, 0);
    // The variables are removed for this run alone, so the refusal is tested even on a desktop or
    // where a Qt platform is already set.
    const BinaryRun refused = runBinary("launch", {}, true, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(refused.status, 1) << refused.output;
    // A build without the window also exits with 1 but says so, and then the display checks do not
    // apply.
    if (refused.output.find("not available in this build") == std::string::npos) {
        EXPECT_NE(refused.output.find("needs a display"), std::string::npos) << refused.output;
        // Qt's offscreen platform needs no display, so the window can open here and be ended by
        // the "quit" line.
        EXPECT_EQ(runBinary("launch", "quit\n", false, "QT_QPA_PLATFORM=offscreen").status, 0);
    }
}

// A legal game of 16400 plies, longer than a history of 16384 would hold.
TEST(Driver, SearchesAfterAVeryLongGame) {
    std::ifstream in(std::string(TAVRIN_TEST_DATA) + "/soak-long-game-16400.txt");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, and the test stops here instead of
    // failing later for a less obvious reason.
    ASSERT_FALSE(script.empty());
    // The text is sent as it stands, with no "uci" or "quit" added, so the file has to hold the
    // whole conversation.
    const BinaryRun run = runEngine(script);
    const auto out = afterBanner(run);
    // Fatal, because size() - 2 is unsigned and would wrap around on a shorter output.
    ASSERT_GE(out.size(), 2u);
    // Search output before this line is ignored and the move itself is left open. What counts is
    // that the search finished and the engine still answered "isready" after it.
    EXPECT_EQ(out[out.size() - 2].rfind("bestmove ", 0), 0u);
    EXPECT_EQ(out.back(), "readyok");
}
