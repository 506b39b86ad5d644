// Knights, bishops, rooks and queens: placement, mobility, centre control, the
// distance to the enemy king, and the marks each piece leaves in its side's
// attack map for the terms that come after it. Also development, castling and
// the trapped-piece patterns.

#include <bit>
#include <cstdlib>

#include "eval/Evaluation2.h"

namespace {

// What a piece's attack set gives: the centre squares it controls and the
// targets that count for mobility (those in mobile: empty or enemy-held).
struct Reach {
    int centre, mobile;
};

inline Reach reach(Bitboard attacks, Bitboard mobile) {
    return {EvalTables::centreValue(attacks),
            std::popcount(attacks & mobile)};
}

}  // namespace

// ---- knights --------------------------------------------------------------------------------

int Evaluation2::getWKnightEval() {
    const Board& b = Tavrin;
    const Bitboard notOwn = ~b.whitepieces;
    int result = 0;
    for (Bitboard n = b.pieceBoard[Piece::WKNIGHT]; n; n &= n - 1) {
        const int s = std::countr_zero(n);
        if (s < 8) develop += 20;
        const Bitboard attacks = Chess::KnightMoveBoard[s];
        WB.add(attacks, AttackMap::MINOR);
        const Reach w = reach(attacks, notOwn & ~BB.by[AttackMap::PAWN]);
        centre -= w.centre;
        mobility -= 4 * w.mobile;
        result -= wKnightVals[s];
        result += Board::queenDist[s][bKingPos];
    }
    return result;
}

int Evaluation2::getBKnightEval() {
    const Board& b = Tavrin;
    const Bitboard notOwn = ~b.blackpieces;
    int result = 0;
    for (Bitboard n = b.pieceBoard[Piece::BKNIGHT]; n; n &= n - 1) {
        const int s = std::countr_zero(n);
        if (s >= 56) develop -= 20;
        const Bitboard attacks = Chess::KnightMoveBoard[s];
        BB.add(attacks, AttackMap::MINOR);
        const Reach w = reach(attacks, notOwn & ~WB.by[AttackMap::PAWN]);
        centre += w.centre;
        mobility += 4 * w.mobile;
        result += bKnightVals[s];
        result -= Board::queenDist[s][wKingPos];
    }
    return result;
}

// ---- bishops --------------------------------------------------------------------------------

int Evaluation2::getWBishopEval() {
    const Board& b = Tavrin;
    int result = 0;
    for (Bitboard p = b.pieceBoard[Piece::WBISHOP]; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        ++noWhiteBishops;
        if (s < 8) develop += 20;
        const Bitboard attacks = Board::bishopAttacks(s, b.bitboard);
        WB.add(attacks, AttackMap::MINOR);
        const Reach w = reach(attacks, ~b.whitepieces);
        centre -= w.centre;
        mobility -= 4 * w.mobile;
        result += Board::queenDist[s][bKingPos];
    }
    if (noWhiteBishops == 2) result -= 10;
    return result;
}

int Evaluation2::getBBishopEval() {
    const Board& b = Tavrin;
    int result = 0;
    for (Bitboard p = b.pieceBoard[Piece::BBISHOP]; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        ++noBlackBishops;
        if (s >= 56) develop -= 20;
        const Bitboard attacks = Board::bishopAttacks(s, b.bitboard);
        BB.add(attacks, AttackMap::MINOR);
        const Reach w = reach(attacks, ~b.blackpieces);
        centre += w.centre;
        mobility += 4 * w.mobile;
        result -= Board::queenDist[s][wKingPos];
    }
    if (noBlackBishops == 2) result += 10;
    return result;
}

// ---- rooks ----------------------------------------------------------------------------------

// Rooks on the seventh against a king on the eighth, and rooks on files without
// own pawns: the fuller bonus when no enemy pawn is on the file either, the
// larger pair when the enemy king is within a file of it.
int Evaluation2::getWRookEval() {
    const Board& b = Tavrin;
    const Bitboard queens = b.pieceBoard[Piece::WQUEEN];
    int result = 0;
    int prevFile = -1, prevRank = -1;
    for (Bitboard p = b.pieceBoard[Piece::WROOK]; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        const int f = s & 7, r = s >> 3;
        if (bKingPos >= 56 && r == 6) {
            result -= 35;
            if (prevRank == 6) result -= 60;
            if (Global::rankMasks[6] & queens) result -= 100;
        }
        if (wPawnFileVals[f] == 7) {
            const int kd = std::abs(f - (bKingPos & 7));
            const int half = kd < 2 ? 20 : 10, full = kd < 2 ? 40 : 20;
            const Bitboard q = queens & Global::fileMasks[f];
            if (q) result -= s > std::countr_zero(q) ? 25 : 12;
            if (prevFile == f) result -= full;
            result -= bPawnFileVals[f] != 0 ? half : full;
        }
        const Bitboard attacks = Board::rookAttacks(s, b.bitboard);
        WB.add(attacks, AttackMap::ROOK);
        const Reach w = reach(attacks, ~b.whitepieces);
        centre -= w.centre;
        mobility -= w.mobile;
        result += Board::queenDist[s][bKingPos];
        prevFile = f;
        prevRank = r;
    }
    return result;
}

int Evaluation2::getBRookEval() {
    const Board& b = Tavrin;
    const Bitboard queens = b.pieceBoard[Piece::BQUEEN];
    int result = 0;
    int prevFile = -1, prevRank = -1;
    for (Bitboard p = b.pieceBoard[Piece::BROOK]; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        const int f = s & 7, r = s >> 3;
        if (wKingPos < 8 && r == 1) {
            result += 35;
            if (prevRank == 1) result += 60;
            if (Global::rankMasks[1] & queens) result += 100;
        }
        if (bPawnFileVals[f] == 0) {
            const int kd = std::abs(f - (wKingPos & 7));
            const int half = kd < 2 ? 20 : 10, full = kd < 2 ? 40 : 20;
            const Bitboard q = queens & Global::fileMasks[f];
            if (q) result += s < std::countr_zero(q) ? 25 : 12;
            if (prevFile == f) result += full;
            result += wPawnFileVals[f] != 7 ? half : full;
        }
        const Bitboard attacks = Board::rookAttacks(s, b.bitboard);
        BB.add(attacks, AttackMap::ROOK);
        const Reach w = reach(attacks, ~b.blackpieces);
        centre += w.centre;
        mobility += w.mobile;
        result -= Board::queenDist[s][wKingPos];
        prevFile = f;
        prevRank = r;
    }
    return result;
}

// ---- queens ---------------------------------------------------------------------------------

int Evaluation2::getWQueenEval() {
    const Board& b = Tavrin;
    int result = 0;
    for (Bitboard p = b.pieceBoard[Piece::WQUEEN]; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        const Bitboard attacks = Board::rookAttacks(s, b.bitboard) | Board::bishopAttacks(s, b.bitboard);
        WB.add(attacks, AttackMap::QUEEN);
        const Reach w = reach(attacks, ~b.whitepieces);
        centre -= w.centre;
        mobility -= w.mobile;
        result += 3 * Board::queenDist[s][bKingPos];
    }
    return result;
}

int Evaluation2::getBQueenEval() {
    const Board& b = Tavrin;
    int result = 0;
    for (Bitboard p = b.pieceBoard[Piece::BQUEEN]; p; p &= p - 1) {
        const int s = std::countr_zero(p);
        const Bitboard attacks = Board::rookAttacks(s, b.bitboard) | Board::bishopAttacks(s, b.bitboard);
        BB.add(attacks, AttackMap::QUEEN);
        const Reach w = reach(attacks, ~b.blackpieces);
        centre += w.centre;
        mobility += w.mobile;
        result -= 3 * Board::queenDist[s][wKingPos];
    }
    return result;
}

// ---- development, castling, trapped pieces ---------------------------------------------------

// Castle-right values: 7 both sides, 2 or 3 one side, 1 castled, 0 none.
void Evaluation2::setDevelopmentBonus() {
    const Board& b = Tavrin;
    // A queen still at home is only rewarded while both sides may yet castle.
    if (b.wCastle > 1 && b.bCastle > 1) {
        if (b.piece_in_square[3] == Piece::WQUEEN) develop -= 20;
        if (b.piece_in_square[59] == Piece::BQUEEN) develop += 20;
    }
    switch (b.wCastle) {
        case 7: castle -= 20; break;
        case 2:
        case 3: castle -= 10; break;
        case 1: castle -= 40; break;
        default: break;
    }
    switch (b.bCastle) {
        case 7: castle += 20; break;
        case 2:
        case 3: castle += 10; break;
        case 1: castle += 40; break;
        default: break;
    }
}

// A bishop that took the a7/h7 (a2/h2) pawn and is shut in by the pawns beside
// it, and a rook hemmed in by its own uncastled king.
void Evaluation2::setTrapPenalties() {
    const Board& b = Tavrin;
    const std::array<int, 64>& sq = b.piece_in_square;
    constexpr int WBISHOP = Piece::WBISHOP, BBISHOP = Piece::BBISHOP;
    constexpr int WP = Piece::WPAWN, BP = Piece::BPAWN;
    if (sq[48] == WBISHOP && sq[41] == BP && sq[50] == BP) trapped += 150;  // a7; b6, c7
    if (sq[55] == WBISHOP && sq[46] == BP && sq[53] == BP) trapped += 150;  // h7; g6, f7
    if (sq[15] == BBISHOP && sq[22] == WP && sq[13] == WP) trapped -= 150;  // h2; g3, f2
    if (sq[8] == BBISHOP && sq[17] == WP && sq[10] == WP) trapped -= 150;   // a2; b3, c2
    const Bitboard wRooks = b.pieceBoard[Piece::WROOK], bRooks = b.pieceBoard[Piece::BROOK];
    if (b.wCastle == 0) {
        if ((Global::wRookTrap[0] & wRooks) && wKingPos > 0 && wKingPos < 4) trapped += 50;
        if ((Global::wRookTrap[1] & wRooks) && wKingPos > 4 && wKingPos < 7) trapped += 50;
    }
    if (b.bCastle == 0) {
        if ((Global::bRookTrap[0] & bRooks) && bKingPos > 56 && bKingPos < 60) trapped -= 50;
        if ((Global::bRookTrap[1] & bRooks) && bKingPos > 60 && bKingPos < 63) trapped -= 50;
    }
}
