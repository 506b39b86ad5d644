// Pawn attacks, which start the attack maps of every evaluation, and the safety
// of each king once all attacks have been marked.
//
// King safety = (1 - endGameCoefficient) * (open files + pawn shield) + attack
// term. The attack term reads the enemy's map around the king: the attacker
// kinds (through TABLE), one count per attacked square beside, behind or in
// front of the king, one more when only the king defends it, one more when an
// enemy piece already stands in front of it. A square the enemy king attacks
// is skipped, whatever else attacks it.

#include <bit>

#include "eval/Evaluation2.h"

namespace {

// Adds one capture direction of a side's pawns to its map; returns the centre
// value of the targets.
inline int addPawnTargets(AttackMap& map, Bitboard targets) {
    map.add(targets, AttackMap::PAWN);
    return EvalTables::centreValue(targets);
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
    centre -= addPawnTargets(WB, (wp << 7) & ~Global::fileMasks[7]);
    centre -= addPawnTargets(WB, (wp << 9) & ~Global::fileMasks[0]);
    mobility -= 2 * std::popcount((wp << 8) & empty);

    centre += addPawnTargets(BB, (bp >> 9) & ~Global::fileMasks[7]);
    centre += addPawnTargets(BB, (bp >> 7) & ~Global::fileMasks[0]);
    mobility += 2 * std::popcount((bp >> 8) & empty);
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
            if (BB.byOthersOnly(s)) {
                kinds |= BB.kinds(s);
                ++n;
                if (WB.kingAlone(s)) ++n;
            }
        };
        auto ahead = [&](int s) {
            if (BB.byOthersOnly(s)) {
                kinds |= BB.kinds(s);
                ++n;
                if (WB.kingAlone(s)) ++n;
                if (b.piece_in_square[s] >= 6) ++n;
            }
        };
        // Two ranks up only adds attacker kinds.
        if (kr < 6) {
            kinds |= BB.kinds(k + 16);
            if (kf >= 1) kinds |= BB.kinds(k + 15);
            if (kf <= 6) kinds |= BB.kinds(k + 17);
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
        attack = kingSafetyEval[TABLE[kinds] + n + wKingAttackVal[k]];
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
            if (WB.byOthersOnly(s)) {
                kinds |= WB.kinds(s);
                ++n;
                if (BB.kingAlone(s)) ++n;
            }
        };
        auto ahead = [&](int s) {
            if (WB.byOthersOnly(s)) {
                kinds |= WB.kinds(s);
                ++n;
                if (BB.kingAlone(s)) ++n;
                const int p = b.piece_in_square[s];
                if (p >= 0 && p < 6) ++n;
            }
        };
        if (kr > 1) {
            kinds |= WB.kinds(k - 16);
            if (kf >= 1) kinds |= WB.kinds(k - 17);
            if (kf <= 6) kinds |= WB.kinds(k - 15);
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
        attack = -kingSafetyEval[TABLE[kinds] + n + bKingAttackVal[k]];
    }

    int open = 0;
    for (int x = firstShieldFile(kf), end = x + 3; x < end; ++x) {
        const bool white = wPawnFileVals[x] != 7, black = bPawnFileVals[x] != 0;
        open -= !white && !black ? 25 : (!black ? 5 : (!white ? 8 : 0));
    }
    return static_cast<int>((1.0 - g) * (open + shield)) + attack;
}
