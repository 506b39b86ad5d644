// Whole UCI sessions with the real binary, spoken to line by line as a front
// end does: games against itself, and commands that arrive while it searches.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"

namespace {
// The engine as a child process with a pipe each way.
class EngineProcess {
public:
    EngineProcess() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(TAVRIN_BINARY, TAVRIN_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine = in[1];
        fromEngine = out[0];
    }
    ~EngineProcess() {
        if (toEngine >= 0) close(toEngine);
        close(fromEngine);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(toEngine, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next line, or nothing if none arrives within timeoutMs.
    std::optional<std::string> readLine(int timeoutMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const size_t nl = buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{fromEngine, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[4096];
            const ssize_t got = read(fromEngine, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer.append(chunk, got);
        }
    }
    // Lines up to and including the first that begins with prefix.
    std::vector<std::string> readUntil(const std::string& prefix, int timeoutMs = 20000) {
        std::vector<std::string> lines;
        while (auto line = readLine(timeoutMs)) {
            lines.push_back(*line);
            if (line->rfind(prefix, 0) == 0) return lines;
        }
        ADD_FAILURE() << "no line beginning with \"" << prefix << "\"";
        return lines;
    }
    // Closes the engine's standard input, as a front end that goes away does.
    void closeInput() {
        close(toEngine);
        toEngine = -1;
    }
    // The exit status once the process has ended, or nothing if it is still
    // running after timeoutMs.
    std::optional<int> exitStatusWithin(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }
    int exitStatus() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
    int toEngine = -1, fromEngine = -1;
    std::string buffer;
};

void startUci(EngineProcess& e) {
    e.send("uci");
    e.readUntil("uciok");
}

std::set<std::string> legalMoves(Board& board) {
    SearchPool pool(board);
    Engine& engine = pool.main();
    int32_t moves[Global::MAX_MOVES];
    const int n = engine.getLegalMoves(moves);
    std::set<std::string> texts;
    for (int i = 0; i < n; ++i) texts.insert(HistoryWriter::getUCIMove(moves[i]));
    return texts;
}
}  // namespace

// The engine plays both sides of short games under a clock; every move it
// names must be legal in the position the front end holds.
TEST(UciSession, SelfPlayGamesAreLegal) {
    EngineProcess e;
    startUci(e);
    for (int game = 0; game < 3; ++game) {
        e.send("ucinewgame");
        auto board = std::make_unique<Board>();
        HistoryWriter writer(*board);
        board->newGame();
        std::string moves;
        for (int ply = 0; ply < 60; ++ply) {
            const std::set<std::string> legal = legalMoves(*board);
            if (legal.empty()) break;
            e.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
            e.send(game == 0 ? "go depth 3" : "go wtime 2000 btime 2000 winc 20 binc 20");
            const auto lines = e.readUntil("bestmove ");
            ASSERT_FALSE(lines.empty());
            const std::string best = lines.back().substr(9);
            ASSERT_TRUE(legal.count(best)) << "illegal move " << best << " after" << moves;
            for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("info depth ", 0), 0u) << lines[i];
            ASSERT_TRUE(writer.acceptMoves(best));
            moves += " " + best;
        }
    }
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

TEST(UciSession, CommandsDuringASearch) {
    EngineProcess e;
    startUci(e);
    e.send("go infinite");
    e.send("isready");
    EXPECT_EQ(e.readUntil("readyok").back(), "readyok");
    // Commands other than stop, isready and quit wait for the search to end.
    e.send("position startpos moves e2e4");
    e.send("perft 1");
    e.send("stop");
    const auto lines = e.readUntil("bestmove ");
    for (const std::string& l : lines) EXPECT_EQ(l.find("Perft"), std::string::npos);
    EXPECT_EQ(e.readLine(), "Perft value is 20");
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// Commands written in one burst, as a front end that hurries does: every "go"
// gets exactly one "bestmove", a "stop" ends the search it was sent to and no
// other, and what comes after a "stop" is answered after that search's
// "bestmove", "quit" included.
TEST(UciSession, BurstsAroundStop) {
    std::string triples;
    std::vector<std::string> twentyAnswers;
    for (int i = 0; i < 20; ++i) {
        triples += "position startpos\ngo infinite\nstop\n";
        twentyAnswers.push_back("bestmove");
    }
    twentyAnswers.push_back("readyok");
    const struct {
        std::string script;
        std::vector<std::string> answers;
    } cases[] = {
        {triples + "isready\nquit", twentyAnswers},
        {"position startpos\ngo infinite\nstop\nposition startpos\ngo infinite\nstop\nisready\nquit",
         {"bestmove", "bestmove", "readyok"}},
        {"go infinite\nstop\nisready\nquit", {"bestmove", "readyok"}},
        {"go infinite\nstop\nquit", {"bestmove"}},
    };
    for (const char* threads : {"1", "4"})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("threads ") + threads + ": " + c.script);
        EngineProcess e;
        startUci(e);
        e.send(std::string("setoption name Threads value ") + threads);
        e.readUntil("info string threads is");
        e.send(c.script);
        std::vector<std::string> answers;
        while (const auto line = e.readLine(10000)) {
            if (line->rfind("info ", 0) != 0) answers.push_back(line->substr(0, line->find(' ')));
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(e.exitStatusWithin(10000), std::optional<int>(0));
    }
}

// Four searchers through a front end's day: commands during a search, new
// games, table and thread changes between searches, and the input ending
// during an infinite search.
TEST(UciSession, FourThreads) {
    EngineProcess e;
    startUci(e);
    e.send("setoption name Threads value 4");
    EXPECT_EQ(e.readLine(), "info string threads is 4");
    e.send("go infinite");
    e.send("isready");
    EXPECT_EQ(e.readUntil("readyok").back(), "readyok");
    e.send("stop");
    EXPECT_EQ(e.readUntil("bestmove ").back().rfind("bestmove ", 0), 0u);
    e.send("ucinewgame");
    e.send("setoption name Hash value 16");
    EXPECT_EQ(e.readLine(), "info string hashsize is 16");
    e.send("position startpos moves e2e4 e7e5");
    e.send("go depth 6");
    const auto lines = e.readUntil("bestmove ");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("info depth 6 ", 0), 0u);
    e.send("setoption name Threads value 2");
    EXPECT_EQ(e.readLine(), "info string threads is 2");
    e.send("go wtime 2000 btime 2000");
    EXPECT_EQ(e.readUntil("bestmove ").back().rfind("bestmove ", 0), 0u);
    e.send("setoption name Threads value 4");
    e.readUntil("info string threads is 4");
    e.send("go infinite");
    e.readUntil("info depth 4");
    e.closeInput();
    EXPECT_EQ(e.exitStatusWithin(10000), std::optional<int>(0));
}

// With one thread the search prints what it printed before it had helpers,
// line for line.
TEST(UciSession, OneThreadLinesAreUnchanged) {
    std::ifstream in(std::string(TAVRIN_TEST_DATA) + "/one-thread-session.txt");
    ASSERT_TRUE(in);
    EngineProcess e;
    startUci(e);
    std::vector<std::string> expected, got;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("> ", 0) != 0) {
            expected.push_back(line);
            continue;
        }
        e.send(line.substr(2));
        if (line.rfind("> go", 0) == 0) {
            const auto lines = e.readUntil("bestmove ");
            got.insert(got.end(), lines.begin(), lines.end());
        }
    }
    EXPECT_EQ(got, expected);
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

namespace {
// The parts of an info line: "depth", "multipv", "score" (e.g. "cp 31"), "nodes", "pv".
std::map<std::string, std::string> infoFields(const std::string& line) {
    std::istringstream in(line);
    std::map<std::string, std::string> fields;
    std::string word;
    in >> word;  // "info"
    while (in >> word) {
        std::string value;
        in >> value;
        if (word == "score") {
            std::string n;
            in >> n;
            value += " " + n;
        }
        fields[word] = value;
    }
    return fields;
}

int scoreOf(const std::string& score) {
    const int n = std::stoi(score.substr(score.find(' ') + 1));
    return score.rfind("mate", 0) == 0 ? (n > 0 ? 100000 - n : -100000 - n) : n;
}
}  // namespace

// MultiPV 3: three distinct moves each depth, best first, and the best move is line 1's.
TEST(UciSession, MultiPvLines) {
    EngineProcess e;
    startUci(e);
    e.send("setoption name MultiPV value 3");
    EXPECT_EQ(e.readLine(), "info string multipv is 3");
    e.send("position fen r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13");
    e.send("go depth 6");
    const auto lines = e.readUntil("bestmove ");
    std::map<std::string, std::vector<std::map<std::string, std::string>>> byDepth;
    for (size_t i = 0; i + 1 < lines.size(); ++i) byDepth[infoFields(lines[i])["depth"]].push_back(infoFields(lines[i]));
    ASSERT_EQ(byDepth.size(), 5u);  // depths 2 to 6
    for (const auto& [depth, infos] : byDepth) {
        SCOPED_TRACE("depth " + depth);
        ASSERT_EQ(infos.size(), 3u);
        std::set<std::string> moves;
        for (size_t k = 0; k < infos.size(); ++k) {
            EXPECT_EQ(infos[k].at("multipv"), std::to_string(k + 1));
            moves.insert(infos[k].at("pv"));
            if (k > 0) {
                EXPECT_LE(scoreOf(infos[k].at("score")), scoreOf(infos[k - 1].at("score")));
            }
        }
        EXPECT_EQ(moves.size(), 3u);
    }
    EXPECT_EQ(lines.back(), "bestmove " + byDepth["6"][0].at("pv"));
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// The go words that bound a search beside the clock.
TEST(UciSession, GoNodesMateAndSearchMoves) {
    EngineProcess e;
    startUci(e);
    // nodes: the reported count stops within one check interval past the bound.
    e.send("position startpos");
    e.send("go nodes 30000");
    auto lines = e.readUntil("bestmove ");
    ASSERT_GE(lines.size(), 2u);
    const int64_t nodes = std::stoll(infoFields(lines[lines.size() - 2])["nodes"]);
    EXPECT_GE(nodes, 30000);
    EXPECT_LE(nodes, 31000);
    // mate: a mate in two is found and the search ends there, clock or none.
    e.send("position fen 7k/8/8/8/8/8/8/RR4K1 w - - 0 1");
    e.send("go mate 2");
    lines = e.readUntil("bestmove ");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(infoFields(lines[lines.size() - 2])["score"], "mate 2");
    EXPECT_TRUE(lines.back() == "bestmove a1a7" || lines.back() == "bestmove b1b7") << lines.back();
    // searchmoves: only the moves named; one that is no legal move is said and skipped.
    e.send("position startpos");
    e.send("go depth 5 searchmoves a2a3 e2e5 h2h3");
    lines = e.readUntil("bestmove ");
    EXPECT_EQ(lines.front(), "info string searchmoves: e2e5 is not a legal move here, skipped");
    EXPECT_TRUE(lines.back() == "bestmove a2a3" || lines.back() == "bestmove h2h3") << lines.back();
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string pv = infoFields(lines[i])["pv"];
        EXPECT_TRUE(pv == "a2a3" || pv == "h2h3") << lines[i];
    }
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// Analysis mode: each line carries seldepth, time, nps and hashfull and a
// whole principal variation, which plays out legally from the position; a long
// infinite analysis names the move it is on at most once a second.
TEST(UciSession, AnalyseModeLines) {
    EngineProcess e;
    startUci(e);
    e.send("setoption name UCI_AnalyseMode value true");
    EXPECT_EQ(e.readLine(), "info string uci_analysemode is true");
    const std::string fen = "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13";
    e.send("position fen " + fen);
    e.send("go depth 7");
    const auto lines = e.readUntil("bestmove ");
    ASSERT_EQ(lines.size(), 7u);  // depths 2 to 7 and the best move
    size_t longest = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto fields = infoFields(lines[i]);
        for (const char* f : {"seldepth", "time", "nps", "hashfull"}) EXPECT_TRUE(fields.count(f)) << f;
        const std::string pv = lines[i].substr(lines[i].find(" pv ") + 4);
        Board board;
        HistoryWriter writer(board);
        board.acceptFen(fen);
        EXPECT_TRUE(writer.acceptMoves(pv)) << pv;
        longest = std::max<size_t>(longest, std::count(pv.begin(), pv.end(), ' ') + 1);
    }
    EXPECT_GE(longest, 4u);
    EXPECT_EQ(lines.back(), "bestmove " + infoFields(lines[lines.size() - 2])["pv"]);

    e.send("position startpos");
    e.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    e.send("stop");
    std::vector<std::string> currmoves;
    for (const std::string& line : e.readUntil("bestmove ")) {
        if (line.find(" currmove ") != std::string::npos) currmoves.push_back(line);
    }
    EXPECT_GE(currmoves.size(), 1u);
    EXPECT_LE(currmoves.size(), 3u);
    for (const std::string& line : currmoves) EXPECT_TRUE(infoFields(line).count("currmovenumber")) << line;
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// A limited strength answers at once with a legal move, whatever the clock.
TEST(UciSession, LimitedStrengthPlaysAtOnce) {
    EngineProcess e;
    startUci(e);
    e.send("setoption name UCI_LimitStrength value true");
    e.send("setoption name UCI_Elo value 1000");
    EXPECT_EQ(e.readLine(), "info string uci_limitstrength is true");
    EXPECT_EQ(e.readLine(), "info string uci_elo is 1000");
    auto board = std::make_unique<Board>();
    HistoryWriter writer(*board);
    board->newGame();
    std::string moves;
    for (int ply = 0; ply < 16; ++ply) {
        e.send("position startpos moves" + moves);
        e.send("go wtime 600000 btime 600000");
        const auto lines = e.readUntil("bestmove ", 10000);
        ASSERT_GE(lines.size(), 2u);
        // The node bound of the weakest setting ends the search long before the clock would.
        EXPECT_LE(std::stoll(infoFields(lines[lines.size() - 2])["nodes"]), 2000) << lines[lines.size() - 2];
        const std::string best = lines.back().substr(9);
        ASSERT_TRUE(legalMoves(*board).count(best)) << best << " after" << moves;
        ASSERT_TRUE(writer.acceptMoves(best));
        moves += " " + best;
    }
    e.send("setoption name UCI_LimitStrength value maybe");
    EXPECT_EQ(e.readLine(), "info string uci_limitstrength takes true or false, keeping true");
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

TEST(UciSession, InfiniteWaitsForStop) {
    EngineProcess e;
    startUci(e);
    e.send("go infinite depth 2");
    EXPECT_EQ(e.readUntil("info depth 2").size(), 1u);
    // The depth is reached but no answer comes before "stop".
    EXPECT_EQ(e.readLine(300), std::nullopt);
    e.send("stop");
    EXPECT_EQ(e.readLine()->rfind("bestmove ", 0), 0u);
    e.send("go movetime 100");
    EXPECT_EQ(e.readUntil("bestmove ").back().rfind("bestmove ", 0), 0u);
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

TEST(UciSession, QuitDuringASearchEndsTheProcess) {
    EngineProcess e;
    startUci(e);
    e.send("go infinite");
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

TEST(UciSession, GoParametersInAnyOrder) {
    EngineProcess e;
    startUci(e);
    // A budget collapsed to 0 would stop inside the first iteration and report depth 1.
    e.send("go movestogo 20 btime 6000 wtime 6000 nodes 50000000 ponder");
    const auto lines = e.readUntil("bestmove ");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("info depth ", 0), 0u);
    EXPECT_NE(lines[lines.size() - 2].rfind("info depth 1 ", 0), 0u) << "no time to search";
    e.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    e.send("go depth 3");
    EXPECT_EQ(e.readLine(), "bestmove 0000");
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// A front end that closes the engine's input mid-search is gone: the search
// stops and the process ends at once with status 0, with no answer.
TEST(UciSession, EndOfInputDuringASearchIsQuit) {
    for (const char* go : {"go infinite", "go depth 40", "go wtime 600000 btime 600000"}) {
        SCOPED_TRACE(go);
        EngineProcess e;
        startUci(e);
        e.send(go);
        e.readUntil("info depth 3");
        e.closeInput();
        EXPECT_EQ(e.exitStatusWithin(10000), std::optional<int>(0));
        while (const auto line = e.readLine(1000)) EXPECT_EQ(line->rfind("bestmove", 0), std::string::npos) << *line;
    }
}

// Test suites and some front ends leave out the two move counters.
TEST(UciSession, FenWithoutItsCounters) {
    EngineProcess e;
    startUci(e);
    for (const char* fen : {"4k3/8/8/8/8/8/4P3/4K3 w - -", "4k3/8/8/8/8/8/4P3/4K3 w - - 0",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -"}) {
        SCOPED_TRACE(fen);
        e.send(std::string("position fen ") + fen);
        e.send("go depth 3");
        const auto lines = e.readUntil("bestmove ");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].rfind("info depth 3 ", 0), 0u);
        EXPECT_NE(lines.back(), "bestmove 0000");
    }
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// After "ucinewgame" the same position and search print the same lines: nothing
// of the previous game (table, history counters, killers) steers the search.
TEST(UciSession, SearchesRepeatAfterANewGame) {
    EngineProcess e;
    startUci(e);
    std::vector<std::string> runs[3];
    for (auto& lines : runs) {
        e.send("ucinewgame");
        e.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 moves e2a6 b4c3");
        e.send("go depth 6");
        lines = e.readUntil("bestmove ");
    }
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// ---- go limits -----------------------------------------------------------------------------------

// Every limit of a "go" line ends the search by itself, whichever is reached
// first, and what it plays has been searched: the first iteration (depth 2)
// is always finished. The times are budgets with a wide margin for a loaded
// machine, not figures.
TEST(UciSession, GoEndsAtTheFirstLimitWithASearchedMove) {
    const struct {
        const char* go;
        int withinMs;
    } cases[] = {
        {"go wtime 1000 btime 1000 winc 10 binc 10 depth 30", 2000},
        {"go depth 12 movetime 300", 2000},
        {"go mate 2", 5000},  // no mate in two from the start: the plies it needs, then the move
        {"go mate 1", 5000},
        {"go nodes 1", 2000},
        {"go nodes 10", 2000},
        {"go movetime 1", 2000},
        {"go wtime 50 btime 50", 2000},
        {"go wtime 99999999999 btime 99999999999 movestogo 1 depth 3", 5000},
        {"go depth x", 2000},
    };
    EngineProcess e;
    startUci(e);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        // Fresh tables: the first iteration from the start finds d2d4, as "go depth 2" does.
        e.send("ucinewgame");
        e.send("position startpos");
        const auto start = std::chrono::steady_clock::now();
        e.send(c.go);
        const auto lines = e.readUntil("bestmove ", c.withinMs);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.back();
        EXPECT_LT(ms, c.withinMs);
        EXPECT_EQ(lines.front(), "info depth 2 score cp 10 nodes 122 pv d2d4");
        EXPECT_NE(lines.back(), "bestmove h2h4");
    }
    // A clock beyond 32 bits is a long clock, not a failure: the search thinks
    // until it is told to stop.
    e.send("ucinewgame");
    e.send("position startpos");
    e.send("go wtime 2147483648 btime 2147483648");
    EXPECT_EQ(e.readLine(), "info depth 2 score cp 10 nodes 122 pv d2d4");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e.send("stop");
    const auto lines = e.readUntil("bestmove ");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_GE(std::stoi(infoFields(lines[lines.size() - 2])["depth"]), 5) << lines[lines.size() - 2];
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// A MultiPV report holds each root move once and no more lines than there are
// moves, also for an iteration that was stopped part way.
TEST(UciSession, MultiPvReportsNameEachMoveOnce) {
    EngineProcess e;
    startUci(e);
    for (const char* lines : {"5", "33"}) {
        SCOPED_TRACE(std::string("MultiPV ") + lines);
        e.send(std::string("setoption name MultiPV value ") + lines);
        e.readUntil("info string multipv is");
        for (const char* go : {"go nodes 12919", "go nodes 3000", "go depth 4"}) {
            SCOPED_TRACE(go);
            e.send("ucinewgame");
            e.send("position startpos");
            e.send(go);
            const auto report = e.readUntil("bestmove ");
            // One report is the lines from "multipv 1" on.
            std::vector<std::set<std::string>> reports;
            std::vector<size_t> sizes;
            for (size_t i = 0; i + 1 < report.size(); ++i) {
                auto fields = infoFields(report[i]);
                if (fields["multipv"] == "1") {
                    reports.emplace_back();
                    sizes.push_back(0);
                }
                ASSERT_FALSE(reports.empty()) << report[i];
                reports.back().insert(fields["pv"]);
                ++sizes.back();
            }
            ASSERT_FALSE(reports.empty());
            for (size_t r = 0; r < reports.size(); ++r) {
                EXPECT_EQ(reports[r].size(), sizes[r]) << "report " << r << " repeats a move";
                EXPECT_LE(sizes[r], 20u);
            }
        }
    }
    e.send("quit");
    EXPECT_EQ(e.exitStatus(), 0);
}

// A chosen strength bounds every "go" by its own nodes: a depth or a node
// count ends at whichever comes first, also where few lines reach the
// horizon (a queen hunting a bare king); "go infinite" searches within the
// bound and answers only on "stop". At 1 and 4 threads alike. (A suite of its
// own: its searches are long for the thread sanitizer's run, and a chosen
// strength searches on one thread anyway.)
TEST(ChosenStrength, BoundsEveryGo) {
    const char* positions[] = {
        "startpos",
        "fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "fen 7k/8/6KQ/8/8/8/8/8 b - - 0 1",
    };
    for (const char* threads : {"1", "4"}) {
        for (const char* elo : {"1000", "1900"}) {
            EngineProcess e;
            startUci(e);
            e.send(std::string("setoption name Threads value ") + threads);
            e.send("setoption name UCI_LimitStrength value true");
            e.send(std::string("setoption name UCI_Elo value ") + elo);
            e.send("isready");
            e.readUntil("readyok");
            for (const char* position : positions) {
                for (const char* go : {"go depth 30", "go nodes 100000000"}) {
                    SCOPED_TRACE(std::string(threads) + " threads, elo " + elo + ", " + position + ", " + go);
                    e.send(std::string("position ") + position);
                    e.send(go);
                    const auto lines = e.readUntil("bestmove ", 20000);
                    ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.back();
                    EXPECT_NE(lines.back(), "bestmove 0000");
                }
                SCOPED_TRACE(std::string(threads) + " threads, elo " + elo + ", " + position + ", go infinite");
                e.send(std::string("position ") + position);
                e.send("go infinite");
                std::vector<std::string> early;
                while (const auto line = e.readLine(300)) early.push_back(*line);
                for (const std::string& line : early) EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << line;
                e.send("stop");
                EXPECT_EQ(e.readUntil("bestmove ", 5000).back().rfind("bestmove ", 0), 0u);
            }
            e.send("quit");
            EXPECT_EQ(e.exitStatus(), 0);
        }
    }
}

// A chosen strength is one player at every thread count: the weakest level
// takes a mate in one every time, with eight threads as with one.
TEST(ChosenStrength, TheSamePlayerAtEveryThreadCount) {
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        EngineProcess e;
        startUci(e);
        e.send(std::string("setoption name Threads value ") + threads);
        e.send("setoption name UCI_LimitStrength value true");
        e.send("setoption name UCI_Elo value 1000");
        for (int i = 0; i < 30; ++i) {
            e.send("position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
            e.send("go movetime 1000");
            const auto lines = e.readUntil("bestmove ");
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines.back(), "bestmove h5f7") << "search " << i;
            for (const std::string& line : lines) EXPECT_NE(line.rfind("info depth 1 ", 0), 0u) << line;
        }
        e.send("quit");
        EXPECT_EQ(e.exitStatus(), 0);
    }
}
