// Counting legal moves from the bitboards. Black mirrors White throughout: its
// pawns step with right shifts and its back rank is the eighth.

#include "board/LegalMoveCounter.h"

#include <bit>

#include "board/Lines.h"

using namespace Piece;

namespace {
constexpr Bitboard FILE_A = Global::fileMasks[0];
constexpr Bitboard FILE_H = Global::fileMasks[7];

inline Bitboard bit(int s) { return Global::set_Mask[s]; }

// Moves onto the squares of to, a promotion being four moves.
inline int withPromotions(Bitboard to, Bitboard lastRank) {
    return std::popcount(to) + 3 * std::popcount(to & lastRank);
}
}  // namespace

int LegalMoveCounter::count(const Board& board, int side) {
    return side == Side::WHITE ? countFor<Side::WHITE>(board) : countFor<Side::BLACK>(board);
}

template <int S>
int LegalMoveCounter::countFor(const Board& b) {
    constexpr bool white = S == Side::WHITE;
    constexpr int o = white ? 0 : 6;  // piece code offset of the side
    constexpr int e = 6 - o;          // and of the enemy
    constexpr Bitboard lastRank = white ? Global::rankMasks[7] : Global::rankMasks[0];
    constexpr Bitboard doubleStepRank = white ? Global::rankMasks[2] : Global::rankMasks[5];
    const auto& pb = b.pieceBoard;
    const Bitboard occ = b.bitboard;
    const Bitboard own = white ? b.whitepieces : b.blackpieces;
    const Bitboard enemy = white ? b.blackpieces : b.whitepieces;
    const Bitboard enemyDiagonal = pb[e + BISHOP] | pb[e + QUEEN];
    const Bitboard enemyStraight = pb[e + ROOK] | pb[e + QUEEN];
    const Bitboard enemyPawns = pb[e + PAWN];
    const int k = std::countr_zero(pb[o + KING]);
    // The squares from which an enemy pawn would attack the king.
    const Bitboard pawnChecks = white ? Chess::WhitePawnAttackBoard[k] : Chess::BlackPawnAttackBoard[k];

    const Bitboard checkers = (Chess::KnightMoveBoard[k] & pb[e + KNIGHT]) | (pawnChecks & enemyPawns) |
                              (Board::bishopAttacks(k, occ) & enemyDiagonal) |
                              (Board::rookAttacks(k, occ) & enemyStraight);

    // The king may go where no enemy piece attacks, once it has left its square:
    // a slider's line runs on behind the king. The leapers' and pawns' squares
    // come as one board; sliders are asked square by square, for the few squares
    // left.
    Bitboard leaperAttacks = Chess::KingMoveBoard[std::countr_zero(pb[e + KING])];
    if constexpr (white)
        leaperAttacks |= ((enemyPawns & ~FILE_A) >> 9) | ((enemyPawns & ~FILE_H) >> 7);
    else
        leaperAttacks |= ((enemyPawns & ~FILE_A) << 7) | ((enemyPawns & ~FILE_H) << 9);
    for (Bitboard f = pb[e + KNIGHT]; f; f &= f - 1) leaperAttacks |= Chess::KnightMoveBoard[std::countr_zero(f)];
    const Bitboard withoutKing = occ ^ bit(k);
    auto safe = [&](int s) {
        return !(Board::bishopAttacks(s, withoutKing) & enemyDiagonal) &&
               !(Board::rookAttacks(s, withoutKing) & enemyStraight);
    };
    int n = 0;
    for (Bitboard t = Chess::KingMoveBoard[k] & ~own & ~leaperAttacks; t; t &= t - 1) n += safe(std::countr_zero(t));
    // In double check only the king moves.
    if (checkers & (checkers - 1)) return n;

    // Castling: the right, the squares between king and rook empty, and the
    // king neither in check nor passing or landing on an attacked square.
    if (!checkers) {
        const int rights = white ? b.wCastle : b.bCastle;
        const int home = white ? 4 : 60;
        if ((rights == 7 || rights == 2) && !(occ & (bit(home + 1) | bit(home + 2))) &&
            !(leaperAttacks & (bit(home + 1) | bit(home + 2))) && safe(home + 1) && safe(home + 2))
            ++n;
        if ((rights == 7 || rights == 3) && !(occ & (bit(home - 1) | bit(home - 2) | bit(home - 3))) &&
            !(leaperAttacks & (bit(home - 1) | bit(home - 2))) && safe(home - 1) && safe(home - 2))
            ++n;
    }

    // Where the other pieces may go: anywhere but onto their own in peace, onto
    // the checker or between it and the king in check.
    const Bitboard targets = checkers ? checkers | Lines::between[k][std::countr_zero(checkers)] : ~own;

    // Own pieces alone between the king and an enemy slider. Seen with only the
    // enemy's pieces on the board, a slider's line to the king holds nothing of
    // the enemy's; one own piece on it is pinned.
    Bitboard pinned = 0;
    for (Bitboard s = (Board::bishopAttacks(k, enemy) & enemyDiagonal) | (Board::rookAttacks(k, enemy) & enemyStraight);
         s; s &= s - 1) {
        const Bitboard shield = Lines::between[k][std::countr_zero(s)] & occ;
        if (!(shield & (shield - 1))) pinned |= shield;
    }
    // A pinned piece stays on the line of its pin, which in check leaves it no
    // move at all: the line meets the checker's only in the king.
    auto pinLine = [&](int s) { return (pinned & bit(s)) ? Lines::through[k][s] : ~Bitboard{0}; };

    for (Bitboard f = pb[o + KNIGHT] & ~pinned; f; f &= f - 1)
        n += std::popcount(Chess::KnightMoveBoard[std::countr_zero(f)] & targets);
    for (Bitboard f = pb[o + BISHOP] | pb[o + QUEEN]; f; f &= f - 1) {
        const int s = std::countr_zero(f);
        n += std::popcount(Board::bishopAttacks(s, occ) & targets & pinLine(s));
    }
    for (Bitboard f = pb[o + ROOK] | pb[o + QUEEN]; f; f &= f - 1) {
        const int s = std::countr_zero(f);
        n += std::popcount(Board::rookAttacks(s, occ) & targets & pinLine(s));
    }

    // Pawns: steps onto empty squares, a double step from the third rank's
    // square over an empty one, captures of enemy pieces; the unpinned ones all
    // at once, a pinned one along its pin.
    const Bitboard empty = ~occ;
    auto pawnMoves = [&](Bitboard pawns, Bitboard allowed) {
        Bitboard single, twice, left, right;
        if constexpr (white) {
            single = (pawns << 8) & empty;
            twice = ((single & doubleStepRank) << 8) & empty;
            left = ((pawns & ~FILE_A) << 7) & enemy;
            right = ((pawns & ~FILE_H) << 9) & enemy;
        } else {
            single = (pawns >> 8) & empty;
            twice = ((single & doubleStepRank) >> 8) & empty;
            left = ((pawns & ~FILE_A) >> 9) & enemy;
            right = ((pawns & ~FILE_H) >> 7) & enemy;
        }
        allowed &= targets;
        return withPromotions(single & allowed, lastRank) + std::popcount(twice & allowed) +
               withPromotions(left & allowed, lastRank) + withPromotions(right & allowed, lastRank);
    };
    const Bitboard pawns = pb[o + PAWN];
    n += pawnMoves(pawns & ~pinned, ~Bitboard{0});
    for (Bitboard f = pawns & pinned; f; f &= f - 1) {
        const int s = std::countr_zero(f);
        n += pawnMoves(bit(s), Lines::through[k][s]);
    }

    // En passant empties two squares and fills one, which no pin or check test
    // above sees: each capture is played out on the occupancy.
    const int passant = white ? b.passantB : b.passantW;
    if (passant >= 0) {
        const int victim = passant + (white ? -8 : 8);
        const Bitboard takers =
            (white ? Chess::BlackPawnAttackBoard[passant] : Chess::WhitePawnAttackBoard[passant]) & pawns;
        for (Bitboard f = takers; f; f &= f - 1) {
            const Bitboard after = (occ ^ bit(std::countr_zero(f)) ^ bit(victim)) | bit(passant);
            const bool attacked = (Board::bishopAttacks(k, after) & enemyDiagonal) ||
                                  (Board::rookAttacks(k, after) & enemyStraight) ||
                                  (Chess::KnightMoveBoard[k] & pb[e + KNIGHT]) ||
                                  (pawnChecks & enemyPawns & ~bit(victim));
            n += !attacked;
        }
    }
    return n;
}
