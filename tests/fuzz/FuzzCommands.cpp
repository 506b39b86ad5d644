// Feeds an input to the UCI command loop as console lines, in process. A
// std::exception is a failure the real loop reports with "info string" before
// it stops, so it ends the input; anything else (a signal, a sanitizer report,
// a hang) is a finding.
//
// Each input must run in a moment, so the costly commands are made cheap first:
// every "go" line has its limits parsed as sent and then searches "go depth 2",
// perft and divide depths above 3 become 3, and option values above 4 (table
// sizes, threads) become 4.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzInput.h"
#include "board/Text.h"
#include "driver/GoCommand.h"
#include "driver/Main.h"
#include "search/SearchPool.h"

namespace {

constexpr int MAX_PERFT_DEPTH = 3;
constexpr int MAX_OPTION_VALUE = 4;

bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// "perft N" / "divide N" with N capped; other texts unchanged.
std::string capDepth(const std::string& line, std::string_view word) {
    const auto depth = Text::tryParseInt(Text::trim(std::string_view(line).substr(word.size())));
    if (depth && *depth > MAX_PERFT_DEPTH) return std::string(word) + " " + std::to_string(MAX_PERFT_DEPTH);
    return line;
}

// A setoption line whose value would allocate a large table or start many
// threads gets a small value; a value too large to parse is left to fail.
std::string capValue(const std::string& line) {
    const size_t at = line.find("value");
    if (at == std::string::npos) return line;
    const auto v = Text::tryParseInt(Text::trim(std::string_view(line).substr(at + 5)));
    if (v && *v > MAX_OPTION_VALUE) return line.substr(0, at + 5) + " " + std::to_string(MAX_OPTION_VALUE);
    return line;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto session = std::make_unique<fuzz::Session>();
    // Every input starts from the start position with default tables, as a
    // freshly started engine does.
    Board& board = session->board;
    SearchPool& engine = session->engine;
    if (engine.shared.HASHSIZE != Global::DEFAULT_HASHSIZE) {
        engine.shared.HASHSIZE = Global::DEFAULT_HASHSIZE;
        engine.resetHash();
    }
    engine.setThreads(1);
    board.setStartPosition();

    std::ostringstream out, err;
    Main driver(board, session->writer, engine, fuzz::endedReader(), out, err);
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (std::string line : fuzz::splitLines(text)) {
            if (startsWith(line, "go")) {
                GoCommand::parse(line);
                line = "go depth 2";
            } else if (startsWith(line, "perft")) {
                line = capDepth(line, "perft");
            } else if (startsWith(line, "divide")) {
                line = capDepth(line, "divide");
            } else if (startsWith(line, "setoption")) {
                line = capValue(line);
            }
            if (!driver.uciCommand(line)) break;
            out.str({});
            err.str({});
        }
    } catch (const std::exception&) {
        // The orderly stop of the real loop.
    }
    return 0;
}
