// Pawn attacks, which start the attack maps of every evaluation, and the safety
// of each king once all attacks have been marked.
//
// King safety = (1 - endGameCoefficient) * (open files + pawn shield) + attack
// term. The attack term reads the enemy's map around the king: the attacker
// kinds (through TABLE), one count per attacked square beside, behind or in
// front of the king, one more when only the king defends it, one more when an
// enemy piece already stands in front of it. A square the enemy king attacks
// reads negative and is skipped, whatever else attacks it.

#include <bit>

#include "eval/Evaluation2.h"

namespace {

constexpr uint8_t KING_ALONE = 0x81;  // one attacker, the king

// Marks the squares pawns attack; returns their centre value.
inline int markPawnTargets(std::array<uint8_t, 64>& map, Bitboard targets) {
    int centre = 0;
    for (; targets; targets &= targets - 1) {
        const int t = std::countr_zero(targets);
        centre += EvalTables::centreArr[t];
        Evaluation2::mark(map[t], Evaluation2::PAWN_BIT);
    }
    return centre;
}

// Bits set in b (no hardware count is assumed).
inline int bitCount(Bitboard b) {
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}

// First of the three files whose pawns guard a king on file kf.
inline int firstShieldFile(int kf) { return kf == 0 ? 0 : (kf == 7 ? 5 : kf - 1); }

}  // namespace

void Evaluation2::setPawnAttack() {
    const Board& b = Tavrin;
    const Bitboard wp = b.pieceBoard[Piece::WPAWN], bp = b.pieceBoard[Piece::BPAWN];
    const Bitboard empty = ~b.bitboard;

    // Captures to the left, then to the right; a square two pawns attack is
    // marked twice.
    centre -= markPawnTargets(WB, (wp << 7) & ~Global::fileMasks[7]);
    centre -= markPawnTargets(WB, (wp << 9) & ~Global::fileMasks[0]);
    mobility -= 2 * bitCount((wp << 8) & empty);

    centre += markPawnTargets(BB, (bp >> 9) & ~Global::fileMasks[7]);
    centre += markPawnTargets(BB, (bp >> 7) & ~Global::fileMasks[0]);
    mobility += 2 * bitCount((bp >> 8) & empty);
}

int Evaluation2::getKingSafetyWhite() {
    const Board& b = Tavrin;
    if (b.wCastle > 1 && b.bCastle > 1) return 0;

    int shield = 0;
    for (Bitboard p = b.pieceBoard[Piece::WPAWN] & whiteKingZone; p; p &= p - 1)
        shield -= whitePawnProtection[std::countr_zero(p) >> 3];

    const int k = wKingPos, kf = k & 7, kr = k >> 3;
    const double g = endGameCoefficient;
    int attack = 0;
    if (b.pieceBoard[Piece::BQUEEN] && g <= 0.6) {
        unsigned kinds = 0;
        int n = 0;
        auto near = [&](int s) {
            if (signedEntry(BB[s]) > 0) {
                kinds |= BB[s];
                ++n;
                if (WB[s] == KING_ALONE) ++n;
            }
        };
        auto ahead = [&](int s) {
            if (signedEntry(BB[s]) > 0) {
                kinds |= BB[s];
                ++n;
                if (WB[s] == KING_ALONE) ++n;
                if (b.piece_in_square[s] >= 6) ++n;
            }
        };
        // Two ranks up only adds attacker kinds.
        if (kr < 6) {
            kinds |= BB[k + 16];
            if (kf >= 1) kinds |= BB[k + 15];
            if (kf <= 6) kinds |= BB[k + 17];
        }
        if (kf >= 1) {
            near(k - 1);
            if (kr >= 1) near(k - 9);
        }
        if (kf <= 6) {
            near(k + 1);
            if (kr >= 1) near(k - 7);
        }
        if (kr >= 1) near(k - 8);
        if (kr <= 6) {
            ahead(k + 8);
            if (kf >= 1) ahead(k + 7);
            if (kf <= 6) ahead(k + 9);
        }
        attack = kingSafetyEval[TABLE[(kinds >> 3) & 31] + n + wKingAttackVal[k]];
    }

    int open = 0;
    for (int x = firstShieldFile(kf), end = x + 3; x < end; ++x) {
        const bool white = wPawnFileVals[x] != 7, black = bPawnFileVals[x] != 0;
        open += !white && !black ? 25 : (!white ? 5 : (!black ? 8 : 0));
    }
    return static_cast<int>((1.0 - g) * (open + shield)) + attack;
}

int Evaluation2::getKingSafetyBlack() {
    const Board& b = Tavrin;
    if (b.wCastle > 1 && b.bCastle > 1) return 0;

    int shield = 0;
    for (Bitboard p = b.pieceBoard[Piece::BPAWN] & blackKingZone; p; p &= p - 1)
        shield += blackPawnProtection[std::countr_zero(p) >> 3];

    const int k = bKingPos, kf = k & 7, kr = k >> 3;
    const double g = endGameCoefficient;
    int attack = 0;
    if (b.pieceBoard[Piece::WQUEEN] && g <= 0.6) {
        unsigned kinds = 0;
        int n = 0;
        auto near = [&](int s) {
            if (signedEntry(WB[s]) > 0) {
                kinds |= WB[s];
                ++n;
                if (BB[s] == KING_ALONE) ++n;
            }
        };
        auto ahead = [&](int s) {
            if (signedEntry(WB[s]) > 0) {
                kinds |= WB[s];
                ++n;
                if (BB[s] == KING_ALONE) ++n;
                const int p = b.piece_in_square[s];
                if (p >= 0 && p < 6) ++n;
            }
        };
        if (kr > 1) {
            kinds |= WB[k - 16];
            if (kf >= 1) kinds |= WB[k - 17];
            if (kf <= 6) kinds |= WB[k - 15];
        }
        if (kf >= 1) {
            near(k - 1);
            if (kr <= 6) near(k + 7);
        }
        if (kf <= 6) {
            near(k + 1);
            if (kr <= 6) near(k + 9);
        }
        if (kr <= 6) near(k + 8);
        if (kr >= 1) {
            ahead(k - 8);
            if (kf >= 1) ahead(k - 9);
            if (kf <= 6) ahead(k - 7);
        }
        attack = -kingSafetyEval[TABLE[(kinds >> 3) & 31] + n + bKingAttackVal[k]];
    }

    int open = 0;
    for (int x = firstShieldFile(kf), end = x + 3; x < end; ++x) {
        const bool white = wPawnFileVals[x] != 7, black = bPawnFileVals[x] != 0;
        open -= !white && !black ? 25 : (!black ? 5 : (!white ? 8 : 0));
    }
    return static_cast<int>((1.0 - g) * (open + shield)) + attack;
}
