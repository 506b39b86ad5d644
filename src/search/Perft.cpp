// Counting the leaves of the legal move tree, to prove generation and make/unmake.

#include "board/LegalMoveCounter.h"
#include "board/Lines.h"
#include "notation/HistoryWriter.h"
#include "search/Engine.h"

namespace {
// Which generated moves are legal, read off the position before them. Evasions
// are generated legal. Otherwise only a king move, a move of a pinned piece or
// an en passant capture can leave the king attacked.
struct LegalityTest {
    Board& board;
    int side;
    int king;
    bool evading;
    // The pieces whose moves can leave the king attacked (none in check).
    Bitboard exposing;

    LegalityTest(Board& b, int s, bool check, Bitboard exposers)
        : board(b),
          side(s),
          king(Board::getPos(b.pieceBoard[s == Side::WHITE ? Piece::WKING : Piece::BKING])),
          evading(check),
          exposing(exposers) {}

    // Legal without a closer look.
    bool safe(int32_t m) const { return evading || !Engine::mayExpose(exposing, m); }

    bool operator()(int32_t m) const {
        if (safe(m)) return true;
        const int from = MoveFunctions::getFrom(m), to = MoveFunctions::getTo(m);
        // Taking en passant empties two squares of one rank, which no pin test
        // sees; it is rare enough to play out.
        if (MoveFunctions::moveType(m) == MoveType::EN_PASSANT) return board.keepsKingSafe(m);
        // Out of check no attack runs through the king's square, so the square it
        // leaves hides none on the square it goes to. Castling passes this too:
        // the generator checked the king's path.
        if (from == king) return side == Side::WHITE ? !board.isWhiteAttacked(to) : !board.isBlackAttacked(to);
        // A pinned piece may only move along its pin.
        return (Lines::through[king][from] >> to) & 1;
    }
};
}  // namespace

void Engine::Perft(int side, int depth) {
    Tavrin.copyPosition(game, false);
    countLeaves(side, depth);
}

void Engine::countLeaves(int side, int depth) {
    if (depth < 1) {
        ++perft;
        return;
    }
    // The last ply is counted, not generated.
    if (depth == 1) {
        perft += LegalMoveCounter::count(Tavrin, side);
        return;
    }
    const bool check = inCheck(side);
    int32_t moves[Global::MAX_MOVES];
    const int n = generate(side, check, moves, false);
    const LegalityTest legal(Tavrin, side, check, check ? 0 : exposers(side));
    for (int i = n - 1; i >= 0; --i) {
        const int32_t m = moves[i];
        if (!legal(m)) continue;
        Tavrin.makeMove(m, false, false);
        if (depth == 2)
            perft += LegalMoveCounter::count(Tavrin, -side);
        else
            countLeaves(-side, depth - 1);
        Tavrin.unMake(m, false, false);
    }
}

void Engine::Divide(int depth, std::ostream& out) {
    Tavrin.copyPosition(game, false);
    const int side = Tavrin.turn;
    const bool check = inCheck(side);
    int32_t moves[Global::MAX_MOVES];
    const int n = generate(side, check, moves, true);
    for (int i = n - 1; i >= 0; --i) {
        const int32_t m = moves[i];
        perft = 0;
        Tavrin.makeMove(m, false, false);
        const bool legal = check || !Tavrin.kingAttacked(side);
        if (legal) countLeaves(-side, depth - 1);
        Tavrin.unMake(m, false, false);
        if (legal) out << HistoryWriter::getUCIMove(m) << ' ' << perft << std::endl;
    }
}
