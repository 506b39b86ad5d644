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

    // Enemy sliders on the king's lines, which alone can check it along them or
    // pin a piece there; the look-ups are spared when there are none.
    const Bitboard diagonalSnipers = Lines::diagonals[k] & enemyDiagonal;
    const Bitboard straightSnipers = Lines::straights[k] & enemyStraight;
    Bitboard checkers = (Chess::KnightMoveBoard[k] & pb[e + KNIGHT]) | (pawnChecks & enemyPawns);
    if (diagonalSnipers) checkers |= Board::bishopAttacks(k, occ) & diagonalSnipers;
    if (straightSnipers) checkers |= Board::rookAttacks(k, occ) & straightSnipers;

    // The king may go where no enemy piece attacks, once it has left its square:
    // a slider's line runs on behind the king. Castling asks the same of the
    // squares the king crosses and lands on, and only out of check.
    Bitboard leaperAttacks = Chess::KingMoveBoard[std::countr_zero(pb[e + KING])];
    if constexpr (white)
        leaperAttacks |= ((enemyPawns & ~FILE_A) >> 9) | ((enemyPawns & ~FILE_H) >> 7);
    else
        leaperAttacks |= ((enemyPawns & ~FILE_A) << 7) | ((enemyPawns & ~FILE_H) << 9);
    for (Bitboard f = pb[e + KNIGHT]; f; f &= f - 1) leaperAttacks |= Chess::KnightMoveBoard[std::countr_zero(f)];

    constexpr int home = white ? 4 : 60;
    constexpr Bitboard kingSidePath = Bitboard{3} << (home + 1);   // f and g
    constexpr Bitboard queenSidePath = Bitboard{3} << (home - 2);  // c and d
    constexpr Bitboard queenSideEmpty = Bitboard{7} << (home - 3);  // b, c and d
    const int rights = white ? b.wCastle : b.bCastle;
    const bool kingSide = !checkers && (rights == 7 || rights == 2) && !(occ & kingSidePath);
    const bool queenSide = !checkers && (rights == 7 || rights == 3) && !(occ & queenSideEmpty);
    const Bitboard kingTo = Chess::KingMoveBoard[k] & ~own;
    Bitboard toTest = kingTo | (kingSide ? kingSidePath : 0) | (queenSide ? queenSidePath : 0);
    toTest &= ~leaperAttacks;
    // The enemy sliders that share a line with a square to test, and what they
    // attack with the king gone.
    Bitboard diagonalReach = 0, straightReach = 0;
    for (Bitboard t = toTest; t; t &= t - 1) {
        diagonalReach |= Lines::diagonals[std::countr_zero(t)];
        straightReach |= Lines::straights[std::countr_zero(t)];
    }
    const Bitboard withoutKing = occ ^ bit(k);
    Bitboard attacked = leaperAttacks;
    for (Bitboard f = enemyDiagonal & diagonalReach; f; f &= f - 1)
        attacked |= Board::bishopAttacks(std::countr_zero(f), withoutKing);
    for (Bitboard f = enemyStraight & straightReach; f; f &= f - 1)
        attacked |= Board::rookAttacks(std::countr_zero(f), withoutKing);

    int n = std::popcount(kingTo & ~attacked);
    // In double check only the king moves.
    if (checkers & (checkers - 1)) return n;
    n += (kingSide && !(attacked & kingSidePath)) + (queenSide && !(attacked & queenSidePath));

    // Where the other pieces may go: anywhere but onto their own in peace, onto
    // the checker or between it and the king in check.
    const Bitboard targets = checkers ? checkers | Lines::between[k][std::countr_zero(checkers)] : ~own;

    // Own pieces alone between the king and an enemy slider. Seen with only the
    // enemy's pieces on the board, a slider's line to the king holds nothing of
    // the enemy's; one own piece on it is pinned.
    Bitboard pinned = 0;
    Bitboard snipers = 0;
    if (diagonalSnipers) snipers |= Board::bishopAttacks(k, enemy) & diagonalSnipers;
    if (straightSnipers) snipers |= Board::rookAttacks(k, enemy) & straightSnipers;
    for (Bitboard s = snipers; s; s &= s - 1) {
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

    // Pawns: steps onto empty squares, double steps whose first step ends on the
    // third rank and whose second lands on an empty square, captures of enemy
    // pieces; the unpinned ones all at once, a pinned one along its pin.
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
            const bool exposed = (Board::bishopAttacks(k, after) & enemyDiagonal) ||
                                 (Board::rookAttacks(k, after) & enemyStraight) ||
                                 (Chess::KnightMoveBoard[k] & pb[e + KNIGHT]) ||
                                 (pawnChecks & enemyPawns & ~bit(victim));
            n += !exposed;
        }
    }
    return n;
}
