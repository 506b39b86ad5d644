#include "driver/Main.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

#include "board/Text.h"
#include "notation/HistoryWriter.h"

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

Main::Main(Board& board, Engine& search, ConsoleReader& reader, std::ostream& out, std::ostream& err)
    : Tavrin(board), theSearch(search), reader(reader), out(out), err(err) {}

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
            say("info string the play window is not available in this build");
            continue;
        }
        if (startsWith(*line, "quit")) return 0;
    }
}

int Main::uci() {
    say("id name Tavrin");
    say("id author Brenwick");
    say("option name Hash type spin default 8 min 8 max 512");
    say("uciok");
    try {
        for (;;) {
            const std::optional<std::string> line = reader.readLine();
            if (!line) throw std::runtime_error("end of input");
            if (!uciCommand(*line)) return 0;
        }
    } catch (const std::exception& e) {
        return failed(e);
    }
}

bool Main::uciCommand(const std::string& cmd) {
    if (startsWith(cmd, "quit")) return false;
    if (cmd == "isready") {
        say("readyok");
    } else if (startsWith(cmd, "perft")) {
        const int depth = Text::parseInt(Text::trim(std::string_view(cmd).substr(5)));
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
    if (movesAt != std::string::npos) Tavrin.writer.acceptMoves(std::string_view(cmd).substr(movesAt + 5));
}

void Main::setoption(const std::string& cmd) {
    if (cmd.find("Hash") != std::string::npos) {
        const int v = Text::parseInt(after(cmd, "value"));
        // Buckets are counted in 32-bit ints: v << 15 must stay positive.
        if (v < 1 || v > 65535) {
            say("info string hashsize " + std::to_string(v) + " is out of range, keeping " +
                std::to_string(theSearch.HASHSIZE >> 15));
            return;
        }
        try {
            theSearch.resizeHash(v << 15);
        } catch (const std::exception&) {
            say("info string hashsize " + std::to_string(v) + " cannot be allocated, keeping " +
                std::to_string(theSearch.HASHSIZE >> 15));
            return;
        }
        say("info string hashsize is " + std::to_string(v));
    } else {
        say("info string command not recognized");
    }
}
