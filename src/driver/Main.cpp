#include "driver/Main.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "board/Text.h"
#include "driver/ConsoleViews.h"
#include "driver/GoCommand.h"
#include "driver/UciInfo.h"
#include "notation/HistoryWriter.h"

namespace {
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

std::string failureKind(const std::exception& e) {
    if (dynamic_cast<const std::invalid_argument*>(&e)) return "invalid argument";
    if (dynamic_cast<const std::length_error*>(&e)) return "length error";
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
    return "error";
}

}  // namespace

Main::Main(Board& board, HistoryWriter& writer, SearchPool& search, ConsoleReader& reader, std::ostream& out,
           std::ostream& err)
    : Tavrin(board), writer(writer), theSearch(search), reader(reader), out(out), err(err) {}

std::optional<std::string> Main::nextLine() {
    if (!pending.empty()) {
        std::string line = std::move(pending.front());
        pending.pop_front();
        return line;
    }
    return reader.readLine();
}

bool Main::endsSearch(std::string line) {
    if (line == "stop") return stopSeen = true;
    if (startsWith(line, "quit")) {
        quitRequested = true;
        return stopSeen = true;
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

void Main::info(const SearchInfo& info) { say(UciInfo::line(info, settings.analyseMode)); }

void Main::progress(const SearchProgress& progress) { say(UciInfo::line(progress)); }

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
    for (const UciOptions::Row& row : UciOptions::ROWS) say(UciOptions::announcement(row));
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
        Engine& counter = theSearch.main();
        counter.perft = 0;
        counter.Perft(Tavrin.getTurn(), depth);
        say("Perft value is " + std::to_string(counter.perft));
    } else if (startsWith(cmd, "divide")) {
        const int depth = Text::parseInt(Text::trim(std::string_view(cmd).substr(6)));
        theSearch.main().Divide(depth, out);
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
        for (const std::string& line : ConsoleViews::evaluationTable(theSearch.main().traceEvaluation(), side))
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

// "setoption name <name> [value <value>]": the name runs to " value " or the
// end of the line.
void Main::setoption(const std::string& cmd) {
    std::string_view rest = cmd;
    const size_t nameAt = rest.find(" name ");
    rest = nameAt == std::string_view::npos ? std::string_view{} : rest.substr(nameAt + 6);
    const size_t valueAt = rest.find(" value ");
    const std::string_view name = Text::trim(rest.substr(0, valueAt));
    const std::string_view valueText =
        valueAt == std::string_view::npos ? std::string_view{} : Text::trim(rest.substr(valueAt + 7));
    const UciOptions::Row* row = UciOptions::find(name);
    if (!row) {
        say("info string command not recognized");
        return;
    }
    const std::string reply = "info string " + std::string(row->reply);
    const std::optional<int> value = optionValue(*row, valueText);
    if (!value) return;
    try {
        row->apply(theSearch, settings, *value);
    } catch (const std::exception& e) {
        say(reply + " " + std::to_string(*value) + " cannot be used (" + e.what() + "), using " +
            row->current(theSearch, settings));
        return;
    }
    say(reply + " is " + row->current(theSearch, settings));
}

std::optional<int> Main::optionValue(const UciOptions::Row& row, std::string_view text) {
    const std::string reply = "info string " + std::string(row.reply);
    switch (row.type) {
        case UciOptions::Type::BUTTON:
            return 0;
        case UciOptions::Type::CHECK:
            if (text == "true") return 1;
            if (text == "false") return 0;
            say(reply + " takes true or false, keeping " + row.current(theSearch, settings));
            return std::nullopt;
        case UciOptions::Type::SPIN:
            break;
    }
    const int requested = Text::parseInt(text);
    const int value = std::clamp(requested, row.lowest, row.highest);
    if (value != requested)
        say(reply + " " + std::to_string(requested) + " is out of range, using " + std::to_string(value));
    return value;
}

void Main::go(const std::string& cmd) {
    GoCommand::Parsed go = GoCommand::parse(cmd);
    for (const std::string& word : go.badWords)
        err << "tavrin: the number after \"" << word << "\" in \"" << cmd << "\" is missing or bad" << std::endl;
    SearchRequest& request = go.request;
    settings.fill(request);
    for (const std::string& text : go.searchMoves) {
        if (const int32_t m = HistoryWriter::uciMove(Tavrin, text))
            request.searchMoves.push_back(MoveFunctions::moveOnly(m));
        else
            say("info string searchmoves: " + text + " is not a legal move here, skipped");
    }
    // Moves that all fail to name a legal move leave the choice to the search.
    stopSeen = false;
    const int32_t best = theSearch.search(request, this);
    if (quitRequested) return;
    // The move is played on the game board, where the next "position" command
    // takes it back.
    if (best != 0) Tavrin.makeMove(best, true, true);
    // An infinite search answers only once told to stop, also when a limit
    // (a depth, a node count, a chosen strength's bound) ended it before.
    if (request.infinite && !stopSeen) {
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
