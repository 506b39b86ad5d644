#include "driver/Main.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "board/Text.h"
#include "driver/ConsoleViews.h"
#include "search/StrengthLimit.h"
#include "search/TimeBudget.h"
#include "notation/HistoryWriter.h"
#include "search/SearchLimits.h"

namespace {
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

std::string failureKind(const std::exception& e) {
    if (dynamic_cast<const std::invalid_argument*>(&e)) return "invalid argument";
    if (dynamic_cast<const std::length_error*>(&e)) return "length error";
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
    return "error";
}

// The text after the first occurrence of word, trimmed.
std::string_view after(const std::string& cmd, std::string_view word) {
    const size_t at = cmd.find(word);
    if (at == std::string::npos) return {};
    return Text::trim(std::string_view(cmd).substr(at + word.size()));
}
}  // namespace

Main::Main(Board& board, HistoryWriter& writer, Engine& search, ConsoleReader& reader, std::ostream& out,
           std::ostream& err)
    : Tavrin(board), writer(writer), theSearch(search), reader(reader), out(out), err(err) {
    theSearch.onInfo = [this](const std::string& line) { say(line); };
    theSearch.input = this;
}

std::optional<std::string> Main::nextLine() {
    if (!pending.empty()) {
        std::string line = std::move(pending.front());
        pending.pop_front();
        return line;
    }
    return reader.readLine();
}

bool Main::endsSearch(std::string line) {
    if (line == "stop") return true;
    if (startsWith(line, "quit")) {
        quitRequested = true;
        return true;
    }
    if (line == "isready")
        say("readyok");
    else
        pending.push_back(std::move(line));
    return false;
}

bool Main::stopRequested() {
    // Read before draining: once the input has ended, every line is queued.
    const bool inputEnded = reader.ended();
    while (std::optional<std::string> line = reader.poll()) {
        if (endsSearch(std::move(*line))) return true;
    }
    // Nobody is left to send "stop" or read the answer: the end of the input
    // during a search is "quit".
    if (inputEnded) {
        quitRequested = true;
        return true;
    }
    return false;
}

void Main::say(const std::string& line) { out << line << '\n' << std::flush; }

int Main::failed(const std::exception& e) {
    say("info string " + failureKind(e) + ": " + e.what());
    err << "tavrin: " << failureKind(e) << ": " << e.what() << std::endl;
    return 1;
}

int Main::run() {
    const std::string plus7 = "plus 7 is " + std::to_string(Global::plus7[4]);
    for (;;) {
        const std::optional<std::string> line = reader.readLine();
        if (!line) return failed(std::runtime_error("end of input"));
        if (*line == "uci") {
            say(plus7);
            return uci();
        }
        if (*line == "launch") {
            say(plus7);
            if (!openWindow) {
                say("info string the play window is not available in this build");
                continue;
            }
            // The window has said why it could not open; the first words still count.
            if (openWindow() == 0) return 0;
            continue;
        }
        if (startsWith(*line, "quit")) return 0;
    }
}

int Main::uci() {
    say("id name Tavrin");
    say("id author Brenwick");
    say("option name Hash type spin default 8 min 8 max 512");
    say("option name Evaluation Table type spin default 4 min 1 max 64");
    say("option name Pawn Table type spin default 4 min 1 max 64");
    say("option name Threads type spin default 1 min 1 max " + std::to_string(Engine::MAX_THREADS));
    say("option name Move Overhead type spin default " + std::to_string(TimeBudget::DEFAULT_OVERHEAD) +
        " min 0 max " + std::to_string(MAX_MOVE_OVERHEAD));
    say("option name MultiPV type spin default 1 min 1 max " + std::to_string(Engine::MAX_MULTIPV));
    say("option name UCI_AnalyseMode type check default false");
    say("option name UCI_LimitStrength type check default false");
    say("option name UCI_Elo type spin default " + std::to_string(StrengthLimit::MAX_ELO) + " min " +
        std::to_string(StrengthLimit::MIN_ELO) + " max " + std::to_string(StrengthLimit::MAX_ELO));
    say("uciok");
    try {
        for (;;) {
            const std::optional<std::string> line = nextLine();
            if (!line) throw std::runtime_error("end of input");
            if (!uciCommand(*line) || quitRequested) return 0;
        }
    } catch (const std::exception& e) {
        return failed(e);
    }
}

bool Main::uciCommand(const std::string& cmd) {
    if (startsWith(cmd, "quit")) return false;
    if (cmd == "isready") {
        say("readyok");
    } else if (startsWith(cmd, "perft") || startsWith(cmd, "go perft")) {
        // "go perft N" is the same count, as scripts written for other engines ask for it.
        const size_t at = cmd.find("perft") + 5;
        const int depth = Text::parseInt(Text::trim(std::string_view(cmd).substr(at)));
        theSearch.perft = 0;
        theSearch.Perft(Tavrin.getTurn(), depth);
        say("Perft value is " + std::to_string(theSearch.perft));
    } else if (startsWith(cmd, "divide")) {
        const int depth = Text::parseInt(Text::trim(std::string_view(cmd).substr(6)));
        theSearch.Divide(depth, out);
    } else if (startsWith(cmd, "position")) {
        position(cmd);
    } else if (startsWith(cmd, "setoption")) {
        setoption(cmd);
    } else if (startsWith(cmd, "go")) {
        go(cmd);
    } else if (cmd == "d") {
        for (const std::string& line : ConsoleViews::boardDiagram(Tavrin)) say(line);
    } else if (cmd == "eval") {
        const int side = Tavrin.getTurn();
        for (const std::string& line : ConsoleViews::evaluationTable(theSearch.traceEvaluation(), side))
            say(line);
    } else if (cmd == "ucinewgame") {
        Tavrin.newGame();
    }
    return true;
}

// A position command describes the whole game: the base position is set up
// afresh (record and repetition table emptied, search and evaluation tables kept)
// and the move list replayed on it.
void Main::position(const std::string& cmd) {
    const size_t movesAt = cmd.find("moves");
    if (cmd.find("startpos") != std::string::npos) {
        Tavrin.setStartPosition();
    } else {
        const size_t fenAt = cmd.find("fen");
        if (fenAt == std::string::npos) return;
        const size_t start = fenAt + 4;
        const size_t end = movesAt == std::string::npos ? cmd.size() : movesAt;
        Tavrin.acceptFen(start < end ? std::string_view(cmd).substr(start, end - start) : std::string_view{});
    }
    if (movesAt != std::string::npos) writer.acceptMoves(std::string_view(cmd).substr(movesAt + 5));
}

void Main::setoption(const std::string& cmd) {
    if (cmd.find("Hash") != std::string::npos) {
        const int v = Text::parseInt(after(cmd, "value"));
        // Buckets are counted in 32-bit ints: the bucket count must stay positive.
        if (v < 1 || v > SearchLimits::MAX_HASH_MEGABYTES) {
            say("info string hashsize " + std::to_string(v) + " is out of range, keeping " +
                std::to_string(SearchLimits::megabytesForHashBuckets(theSearch.shared.HASHSIZE)));
            return;
        }
        try {
            theSearch.resizeHash(SearchLimits::hashBucketsForMegabytes(v));
        } catch (const std::exception&) {
            say("info string hashsize " + std::to_string(v) + " cannot be allocated, keeping " +
                std::to_string(SearchLimits::megabytesForHashBuckets(theSearch.shared.HASHSIZE)));
            return;
        }
        say("info string hashsize is " + std::to_string(v));
    } else if (cmd.find("Evaluation Table") != std::string::npos) {
        resizeTable(cmd, "evalHash", Evaluation2::EVAL_ENTRIES_PER_MB,
                    [this](int entries) { theSearch.resizeEvalHash(entries); });
    } else if (cmd.find("Pawn Table") != std::string::npos) {
        resizeTable(cmd, "pawnHash", Evaluation2::PAWN_ENTRIES_PER_MB,
                    [this](int entries) { theSearch.resizePawnHash(entries); });
    } else if (cmd.find("Threads") != std::string::npos) {
        setThreads(spin("threads", Text::parseInt(after(cmd, "value")), 1, Engine::MAX_THREADS));
    } else if (cmd.find("Move Overhead") != std::string::npos) {
        moveOverhead = spin("move overhead", Text::parseInt(after(cmd, "value")), 0, MAX_MOVE_OVERHEAD);
    } else if (cmd.find("MultiPV") != std::string::npos) {
        theSearch.multiPV = spin("multipv", Text::parseInt(after(cmd, "value")), 1, Engine::MAX_MULTIPV);
    } else if (cmd.find("UCI_AnalyseMode") != std::string::npos) {
        theSearch.analyseMode = check("uci_analysemode", after(cmd, "value"), theSearch.analyseMode);
    } else if (cmd.find("UCI_LimitStrength") != std::string::npos) {
        theSearch.limitStrength = check("uci_limitstrength", after(cmd, "value"), theSearch.limitStrength);
    } else if (cmd.find("UCI_Elo") != std::string::npos) {
        theSearch.strengthElo =
            spin("uci_elo", Text::parseInt(after(cmd, "value")), StrengthLimit::MIN_ELO, StrengthLimit::MAX_ELO);
    } else {
        say("info string command not recognized");
    }
}

int Main::spin(const std::string& name, int requested, int min, int max) {
    const int value = std::clamp(requested, min, max);
    if (value != requested)
        say("info string " + name + " " + std::to_string(requested) + " is out of range, using " + std::to_string(value));
    return value;
}

bool Main::check(const std::string& name, std::string_view value, bool current) {
    if (value == "true") return true;
    if (value == "false") return false;
    say("info string " + name + " takes true or false, keeping " + (current ? "true" : "false"));
    return current;
}

void Main::setThreads(int count) {
    try {
        theSearch.setThreads(count);
    } catch (const std::exception& e) {
        theSearch.setThreads(1);
        say("info string threads " + std::to_string(count) + " cannot be started (" + e.what() + "), using 1");
        return;
    }
    say("info string threads is " + std::to_string(count));
}

void Main::resizeTable(const std::string& cmd, const std::string& name, int entriesPerMB,
                       const std::function<void(int)>& resize) {
    const int v = Text::parseInt(after(cmd, "value"));
    const int64_t entries = int64_t{v} * entriesPerMB;
    try {
        if (v < 1 || entries > INT32_MAX) throw std::length_error("size out of range");
        resize(static_cast<int>(entries));
    } catch (const std::exception&) {
        say("info string " + name + " " + std::to_string(v) + " cannot be used, keeping the current table");
        return;
    }
    say("info string " + name + " is " + std::to_string(v));
}

Main::GoLimits Main::goLimits(const std::string& cmd, int side) {
    std::vector<std::string_view> tokens;
    for (std::string_view rest = cmd; !(rest = Text::trim(rest)).empty();) {
        size_t end = 0;
        while (end < rest.size() && static_cast<unsigned char>(rest[end]) > 32) ++end;
        tokens.push_back(rest.substr(0, end));
        rest = rest.substr(end);
    }
    auto has = [&](std::string_view word) { return std::find(tokens.begin(), tokens.end(), word) != tokens.end(); };
    // The number after word; nothing when the word is absent, the number bad or missing.
    auto number = [&](std::string_view word) -> std::optional<int> {
        auto at = std::find(tokens.begin(), tokens.end(), word);
        if (at == tokens.end() || at + 1 == tokens.end()) return std::nullopt;
        return Text::tryParseInt(*(at + 1));
    };

    GoLimits limits;
    limits.infinite = has("infinite");
    // Words that bound the search beside the clock; a bad number is no bound.
    limits.nodes = std::max(number("nodes").value_or(0), 0);
    limits.mate = std::max(number("mate").value_or(0), 0);
    if (auto at = std::find(tokens.begin(), tokens.end(), "searchmoves"); at != tokens.end()) {
        static constexpr std::string_view GO_WORDS[] = {"wtime", "btime", "winc",  "binc",     "movestogo",
                                                        "depth", "nodes", "mate",  "movetime", "infinite", "ponder"};
        for (++at; at != tokens.end() && std::find(std::begin(GO_WORDS), std::end(GO_WORDS), *at) == std::end(GO_WORDS);
             ++at)
            limits.searchMoves.emplace_back(*at);
    }
    const bool clockWords = has("wtime") || has("btime") || has("winc") || has("binc") || has("movestogo");
    if (has("depth")) {
        // A bad number searches the shortest iteration with no time.
        const auto depth = number("depth");
        limits.depth = depth.value_or(0);
        limits.time = depth ? SearchLimits::NO_TIME_LIMIT : 0;
    } else if (has("movetime")) {
        const auto time = number("movetime");
        limits.depth = time ? SearchLimits::NO_DEPTH_LIMIT : 0;
        limits.time = std::max(time.value_or(0), 0);
    } else if (limits.infinite) {
        limits.time = 1000;
    } else if (!clockWords && (limits.nodes > 0 || limits.mate > 0)) {
        // "go nodes N" or "go mate N" alone: that bound, no clock.
        limits.time = SearchLimits::NO_TIME_LIMIT;
    } else {
        const bool black = side == Side::BLACK;
        int64_t clock = 1000, increment = 0, movesToGo = 40;
        bool bad = false;
        auto read = [&](std::string_view word, int64_t& value) {
            if (!has(word)) return;
            if (const auto v = number(word))
                value = *v;
            else
                bad = true;
        };
        read(black ? "btime" : "wtime", clock);
        read(black ? "binc" : "winc", increment);
        read("movestogo", movesToGo);
        if (movesToGo < 1) movesToGo = 1;
        if (bad) {
            err << "tavrin: a clock value of \"" << cmd << "\" is not a number" << std::endl;
            limits.time = 0;
        } else {
            limits.time = static_cast<int>(
                std::min<int64_t>(TimeBudget::forMove(clock, increment, movesToGo, moveOverhead), INT32_MAX));
        }
    }
    return limits;
}

void Main::go(const std::string& cmd) {
    const GoLimits limits = goLimits(cmd, Tavrin.getTurn());
    theSearch.nodeLimit = limits.nodes;
    theSearch.mateLimit = limits.mate;
    theSearch.shared.searchMoves.clear();
    for (const std::string& text : limits.searchMoves) {
        if (const int32_t m = HistoryWriter::uciMove(Tavrin, text))
            theSearch.shared.searchMoves.push_back(MoveFunctions::moveOnly(m));
        else
            say("info string searchmoves: " + text + " is not a legal move here, skipped");
    }
    // Moves that all fail to name a legal move leave the choice to the search.
    const int32_t best = theSearch.search(limits.infinite, limits.depth, limits.time);
    theSearch.shared.searchMoves.clear();
    if (quitRequested) return;
    // The move is played on the game board, where the next "position" command
    // takes it back.
    if (best != 0) Tavrin.makeMove(best, true, true);
    // An infinite search answers only once told to stop.
    if (limits.infinite && !theSearch.stopped()) {
        for (;;) {
            std::optional<std::string> line = reader.readLine();
            // The end of the input is "quit" here too.
            if (!line) {
                quitRequested = true;
                return;
            }
            if (endsSearch(std::move(*line))) break;
        }
        if (quitRequested) return;
    }
    say("bestmove " + HistoryWriter::getUCIMove(best));
}
