// Game files: any text goes to the PGN reader, which also reads the window's own
// record format. A text it reads must give moves that play one after another
// from its set-up position, and its writer's text must read back to the same game
// with the same notes. The games reader walks the same text as a file of games:
// each game's text must stand in it at its offset, after the game before.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnGames.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"

namespace {
void walkGames(std::string_view text) {
    std::istringstream in{std::string(text)};
    PgnGames games(in);
    PgnGameText game;
    std::uint64_t end = 0;
    while (games.next(game)) {
        if (game.offset < end || game.offset + game.text.size() > text.size()) std::abort();
        if (text.substr(game.offset, game.text.size()) != game.text) std::abort();
        end = game.offset + game.text.size();
    }
    if (games.failed()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto board = std::make_unique<Board>();
    static HistoryWriter writer(*board);
    walkGames(std::string_view(reinterpret_cast<const char*>(data), size));
    const PgnRead read = PgnReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok()) return 0;
    read.game.playOn(*board);
    if (board->recordedPlies() != static_cast<int>(read.game.moves.size())) std::abort();
    const PgnNotes& notes = read.game.notes;
    const PgnRead again = PgnReader::read(PgnWriter::write(*board, {}, notes));
    if (!again.ok() || again.game.moves != read.game.moves) std::abort();
    // The notes come back too.
    const PgnNotes& back = again.game.notes;
    if (back.before != notes.before || back.after != notes.after || back.result != notes.result) std::abort();
    return 0;
}
