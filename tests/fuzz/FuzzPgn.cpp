// Game files: any text goes to the PGN reader, which also reads the window's own
// record format. A text it reads must give moves that play one after another
// from its set-up position, and its writer's text must read back to the same game
// with the same notes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto board = std::make_unique<Board>();
    static HistoryWriter writer(*board);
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
