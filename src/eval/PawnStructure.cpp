// Pawn structure (placement, doubled, isolated and backward pawns), the set of
// passed pawns, and the passed-pawn scores.
//
// The structure terms run while WB and BB hold only the pawns' attacks, so their
// counts weigh the pawns of each side that attack a square. The passed-pawn
// scores run after every piece has added its attacks.
//
// acceptFen refuses pawns on the first and last rank, so s + 8 (White) and s - 8
// (Black) are always on the board here.

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "eval/Evaluation2.h"

namespace {

constexpr int WPAWN = Piece::WPAWN, BPAWN = Piece::BPAWN;

inline int toInt(double x) { return static_cast<int>(x); }  // toward zero

// Squares on a pawn's own and neighbouring files beyond it (White: higher ranks,
// Black: lower ranks). A white pawn on rank r is passed when r is at least
// bPawnFileVals of each of those files, that is when no black pawn stands in its
// span; likewise a black pawn when no white pawn stands in its span. A pawn level
// with it on the next file does not stop it.
constexpr std::array<Bitboard, 64> passedSpans(bool white) {
    std::array<Bitboard, 64> t{};
    for (int s = 0; s < 64; ++s)
        for (int x = 0; x < 64; ++x) {
            const int df = (x & 7) - (s & 7);
            const bool ahead = white ? (x >> 3) > (s >> 3) : (x >> 3) < (s >> 3);
            if (df >= -1 && df <= 1 && ahead) t[s] |= Bitboard{1} << x;
        }
    return t;
}
constexpr std::array<Bitboard, 64> W_PASSED_SPAN = passedSpans(true);
constexpr std::array<Bitboard, 64> B_PASSED_SPAN = passedSpans(false);

// The square before a passer is guarded by a minor piece, rook or queen of its
// own side, and not by its king.
inline bool supportedByPieces(const AttackMap& own, int s) {
    const Bitboard pieces = own.by[AttackMap::MINOR] | own.by[AttackMap::ROOK] | own.by[AttackMap::QUEEN];
    return ((pieces & ~own.by[AttackMap::KING]) >> s) & 1;
}

}  // namespace

int Evaluation2::getWPawnsScore2() {
    const std::array<int, 64>& sq = Tavrin.piece_in_square;
    const Bitboard pawns = Tavrin.pieceBoard[WPAWN];
    int placement = 0, doubled = 0, isolated = 0, backward = 0;
    for (int f = 0; f < 8; ++f) {
        const Bitboard onFile = pawns & Global::fileMasks[f];
        if (!onFile) continue;
        const bool alone = f == 0   ? wPawnFileVals[1] >= 7
                           : f == 7 ? wPawnFileVals[6] >= 7
                                    : wPawnFileVals[f - 1] >= 7 && wPawnFileVals[f + 1] >= 7;
        int k = 0;
        for (Bitboard p = onFile; p; p &= p - 1, ++k) {
            const int s = std::countr_zero(p);
            placement -= wPawnVals[s];
            if (k == 1)
                doubled += 20;
            else if (k >= 2)
                doubled += 50;
            if (alone) {
                isolated += 10;
                continue;
            }
            // Not backward when protected, attacked, free to advance, or when a
            // neighbour two ranks lower can come up safely beside it.
            if (WB.attacks(s) || BB.attacks(s)) continue;
            if (sq[s + 8] != WPAWN && WB.count(s + 8) >= BB.count(s + 8)) continue;
            if (s >= 24) {
                if (f >= 1 && sq[s - 17] == WPAWN && sq[s - 9] != BPAWN &&
                    WB.count(s - 9) >= BB.count(s - 9))
                    continue;
                if (f <= 6 && sq[s - 15] == WPAWN && sq[s - 7] != BPAWN &&
                    WB.count(s - 7) >= BB.count(s - 7))
                    continue;
            }
            backward += 10;
            if (bPawnFileVals[f] == 0) backward += 4;
        }
    }
    return isolated + backward + placement + doubled;
}

int Evaluation2::getBPawnsScore2() {
    const std::array<int, 64>& sq = Tavrin.piece_in_square;
    const Bitboard pawns = Tavrin.pieceBoard[BPAWN];
    int placement = 0, doubled = 0, isolated = 0, backward = 0;
    for (int f = 0; f < 8; ++f) {
        const Bitboard onFile = pawns & Global::fileMasks[f];
        if (!onFile) continue;
        const bool alone = f == 0   ? bPawnFileVals[1] <= 0
                           : f == 7 ? bPawnFileVals[6] <= 0
                                    : bPawnFileVals[f - 1] <= 0 && bPawnFileVals[f + 1] <= 0;
        int k = 0;
        for (Bitboard p = onFile; p; p &= p - 1, ++k) {
            const int s = std::countr_zero(p);
            placement += bPawnVals[s];
            if (k == 1)
                doubled -= 20;
            else if (k >= 2)
                doubled -= 50;
            if (alone) {
                isolated -= 10;
                continue;
            }
            if (BB.attacks(s) || WB.attacks(s)) continue;
            if (sq[s - 8] != BPAWN && BB.count(s - 8) >= WB.count(s - 8)) continue;
            if (s < 40) {
                if (f >= 1 && sq[s + 15] == BPAWN && sq[s + 7] != WPAWN &&
                    BB.count(s + 7) >= WB.count(s + 7))
                    continue;
                if (f <= 6 && sq[s + 17] == BPAWN && sq[s + 9] != WPAWN &&
                    BB.count(s + 9) >= WB.count(s + 9))
                    continue;
            }
            backward -= 10;
            if (wPawnFileVals[f] == 7) backward -= 4;
        }
    }
    return isolated + backward + placement + doubled;
}

Bitboard Evaluation2::getPassedPawnsBits() const {
    const Bitboard white = Tavrin.pieceBoard[WPAWN], black = Tavrin.pieceBoard[BPAWN];
    Bitboard passed = 0;
    for (Bitboard p = white; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        if (!(W_PASSED_SPAN[s] & black)) passed |= Global::set_Mask[s];
    }
    for (Bitboard p = black; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        if (!(B_PASSED_SPAN[s] & white)) passed |= Global::set_Mask[s];
    }
    return passed;
}

int Evaluation2::getWPassedScore3(Bitboard passed) {
    const Board& b = Tavrin;
    const Bitboard mine = passed & b.pieceBoard[WPAWN];
    if (!mine) return 0;
    const std::array<int, 64>& sq = b.piece_in_square;
    const double g = endGameCoefficient;
    const int kf = bKingPos & 7, kr = bKingPos >> 3;
    int result = 0;
    for (Bitboard p = mine; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        const int f = s & 7, r = s >> 3;
        int v = -wPassedPawnBonus[r] - toInt(g * (6 * r + 10));
        // Connected passers, or a passer with a pawn beside or behind it.
        if (f >= 1) {
            if (mine & Global::fileMasks[f - 1])
                v = toInt(v - (30 * g + 10));
            else if (sq[s - 9] == WPAWN || sq[s - 1] == WPAWN)
                v = toInt(v - (15 * g + 5));
        }
        if (f <= 6) {
            if (mine & Global::fileMasks[f + 1])
                v = toInt(v - (30 * g + 10));
            else if (sq[s - 7] == WPAWN || sq[s + 1] == WPAWN)
                v = toInt(v - (15 * g + 5));
        }
        if (Global::minus8[s] & Board::rookAttacks(s, b.bitboard) & b.pieceBoard[Piece::WROOK])
            v = toInt(v + v * 0.2 * g);
        const int front = s + 8;
        const int blocker = sq[front];
        if (blocker >= 6)
            v = toInt(v * 0.6);
        else if (blocker >= 0)
            v = toInt(v * 0.8);
        if (BB.attacks(front)) v = toInt(v * 0.85);
        if (supportedByPieces(WB, front)) v = toInt(v * 1.15);
        if (g >= 0.99 && (WB.byKing(s) || WB.byKing(front))) v -= wPassedPawnBonus[r] / 2;
        if (b.totalValue < 1500) {
            const int d = std::max(std::abs(kf - f), std::abs(kr - r));
            v -= d * wPawnEnemyKingTropism[s];
        }
        if (Global::plus8[s] & b.pieceBoard[WPAWN]) v /= 3;
        result += v;
    }
    return result;
}

int Evaluation2::getBPassedScore3(Bitboard passed) {
    const Board& b = Tavrin;
    const Bitboard mine = passed & b.pieceBoard[BPAWN];
    if (!mine) return 0;
    const std::array<int, 64>& sq = b.piece_in_square;
    const double g = endGameCoefficient;
    const int kf = wKingPos & 7, kr = wKingPos >> 3;
    int result = 0;
    for (Bitboard p = mine; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        const int f = s & 7, r = s >> 3;
        int v = bPassedPawnBonus[r] + toInt(g * (52 - 6 * r));
        if (f >= 1) {
            if (mine & Global::fileMasks[f - 1])
                v = toInt(v + (30 * g + 10));
            else if (sq[s + 7] == BPAWN || sq[s - 1] == BPAWN)
                v = toInt(v + (15 * g + 5));
        }
        if (f <= 6) {
            if (mine & Global::fileMasks[f + 1])
                v = toInt(v + (30 * g + 10));
            else if (sq[s + 9] == BPAWN || sq[s + 1] == BPAWN)
                v = toInt(v + (15 * g + 5));
        }
        if (Global::plus8[s] & Board::rookAttacks(s, b.bitboard) & b.pieceBoard[Piece::BROOK])
            v = toInt(v + v * 0.2 * g);
        const int front = s - 8;
        const int blocker = sq[front];
        if (blocker >= 0 && blocker < 6)
            v = toInt(v * 0.6);
        else if (blocker >= 6)
            v = toInt(v * 0.8);
        if (WB.attacks(front)) v = toInt(v * 0.85);
        if (supportedByPieces(BB, front)) v = toInt(v * 1.15);
        if (g >= 0.99 && (BB.byKing(s) || BB.byKing(front))) v += bPassedPawnBonus[r] / 2;
        if (b.totalValue < 1500) {
            const int d = std::max(std::abs(kf - f), std::abs(kr - r));
            v += d * bPawnEnemyKingTropism[s];
        }
        if (Global::minus8[s] & b.pieceBoard[BPAWN]) v /= 3;
        result += v;
    }
    return result;
}
