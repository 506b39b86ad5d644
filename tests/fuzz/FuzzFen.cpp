// Position intake: the first line of an input is a FEN, the rest a UCI move
// list. A FEN that cannot be read throws a std::exception (the caller reports it
// and stops); a move list stops at its first unplayable token. The position
// reached is then walked two plies deep, which touches every piece the intake
// placed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"

#include "FuzzInput.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto session = std::make_unique<fuzz::Session>();
    Board& board = session->board;
    Engine& engine = session->engine.main();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\n');
    const std::string_view fen = text.substr(0, cut);
    const std::string_view moves = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
    try {
        board.acceptFen(fen);
        session->writer.acceptMoves(moves);
        engine.perft = 0;
        engine.Perft(board.getTurn(), 2);
    } catch (const std::exception&) {
        // A refused FEN or an over-long record: reported and stopped on by the caller.
    }
    return 0;
}
