// One rule for a position the person writes, in the editor or by a paste:
// played as written, or refused with the reason.

#include <gtest/gtest.h>

#include "game/PositionCheck.h"

namespace {

TEST(PositionCheck, RefusesWhatTheReaderWouldDropOrMisreadNamingIt) {
    const struct {
        const char* fen;
        const char* why;  // empty: playable
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", ""},  // a double step just made
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "rank 1: 'X' is not a piece letter or a digit"},
        {"rnbqkbnr/ppppp?pp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 7: '?' is not a piece letter or a digit"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "rank 1 has 7 squares, not 8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
         "e3 cannot be the en passant square: no pawn can just have stepped over it"},
        {"4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", "White cannot castle queen side: the king or the rook is not on its square"},
        {"4k3/8/8/8/8/8/8/4K2R w KX - 0 1", "'X' is not a castling right (K, Q, k or q)"},
        {"4k3/8/8/8/8/8/8/4K2R x - - 0 1", "the side to move is \"x\", not w or b"},
        {"4k3/8/8/8/8/8/8/4K2R w", "it needs at least four fields"},
        {"4k3/8/8/8/8/8/8/4KK1R w - - 0 1", "each side needs exactly one king"},
    };
    for (const auto& c : cases) EXPECT_EQ(PositionCheck::problem(c.fen), c.why) << c.fen;
}

}  // namespace
