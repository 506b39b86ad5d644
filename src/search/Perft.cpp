// Counting the leaves of the legal move tree, to prove generation and make/unmake.

#include "notation/HistoryWriter.h"
#include "search/Engine.h"

void Engine::Perft(int side, int depth) {
    Tavrin.copyPosition(game, false);
    countLeaves(side, depth);
}

void Engine::countLeaves(int side, int depth) {
    if (depth < 1) {
        ++perft;
        return;
    }
    const bool check = inCheck(side);
    int32_t moves[Global::MAX_MOVES];
    const int n = generate(side, check, moves, false);
    // Evasions are generated legal. Otherwise only a king move, an en passant
    // capture or a move of a pinned piece can leave the king attacked.
    const Bitboard risky = check ? 0 : pinnedPieces(side) | Tavrin.pieceBoard[side == Side::WHITE ? Piece::WKING : Piece::BKING];
    for (int i = n - 1; i >= 0; --i) {
        const int32_t m = moves[i];
        const bool test = (risky & Global::set_Mask[MoveFunctions::getFrom(m)]) ||
                          (!check && MoveFunctions::moveType(m) == MoveType::EN_PASSANT);
        Tavrin.makeMove(m, false, false);
        if (!test || !Tavrin.kingAttacked(side)) {
            if (depth == 1)
                ++perft;
            else
                countLeaves(-side, depth - 1);
        }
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
