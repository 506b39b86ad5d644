// The evaluation driver: the two caches, drawn material, game phase, king data,
// and the fixed order in which the terms are called and summed.

#include "eval/Evaluation2.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

constexpr int32_t EMPTY_SLOT = 0;

// Column of the king mask: the zone is three files wide, so kings on the a-, b-
// and c-files share the a..c block and kings on the f-, g- and h-files the f..h one.
inline int zoneFile(int square) {
    const int f = square & 7;
    return f < 3 ? 0 : (f > 4 ? 7 : f);
}

}  // namespace

// ---- table sizes ------------------------------------------------------------------------

void Evaluation2::resizeEvalHash(int entries) {
    EvalCache<EvalEntry> table(entries);
    EvalTable = std::move(table);
    EvalHASHSIZE = entries;
}

void Evaluation2::resizePawnHash(int entries) {
    EvalCache<PawnEntry> table(entries);
    PawnTable = std::move(table);
    PawnHASHSIZE = entries;
}

void Evaluation2::reSizeEvalHash() {
    try {
        resizeEvalHash(EvalHASHSIZE);
    } catch (...) {
        EvalHASHSIZE = EvalTable.getSize();
        throw;
    }
}

void Evaluation2::reSizePawnHash() {
    try {
        resizePawnHash(PawnHASHSIZE);
    } catch (...) {
        PawnHASHSIZE = PawnTable.getSize();
        throw;
    }
}

void Evaluation2::clearEvalHash() { EvalTable.clear(); }

void Evaluation2::clearPawnHash() { PawnTable.clear(); }

// ---- table entries ----------------------------------------------------------------------

bool Evaluation2::hasEvalHash(int i) const {
    const EvalEntry& e = EvalTable[i];
    return e.key != EMPTY_SLOT && e.key == Tavrin.hashValue && e.key2 == Tavrin.hashValue2;
}

int Evaluation2::getEvalValue(int i) const { return EvalTable[i].score; }

void Evaluation2::addEvalHash(int i, int score) { EvalTable[i] = {Tavrin.hashValue, Tavrin.hashValue2, score}; }

bool Evaluation2::hasPawnHash(int i) const {
    const int32_t k = PawnTable[i].key;
    return k != EMPTY_SLOT && k == Tavrin.pawnHash2;
}

int Evaluation2::getPawnValue(int i) const { return PawnTable[i].score; }
int32_t Evaluation2::getWPawnFile(int i) const { return PawnTable[i].wFile; }
int32_t Evaluation2::getBPawnFile(int i) const { return PawnTable[i].bFile; }
Bitboard Evaluation2::getPawnPassed(int i) const { return PawnTable[i].passed; }

void Evaluation2::addPawnHash(int i, int32_t wFile, int32_t bFile, Bitboard passed) {
    PawnTable[i] = {Tavrin.pawnHash2, pawnScore, wFile, bFile, passed};
}

// ---- driver steps -----------------------------------------------------------------------

// K v K, K+minor v K and K+N+N v K cannot be won.
bool Evaluation2::isDrawnMaterial() const {
    const Board& b = Tavrin;
    if (b.wPieceNo == 1) {
        const Bitboard kingKnights = b.pieceBoard[Piece::BKING] | b.pieceBoard[Piece::BKNIGHT];
        const Bitboard kingMinors = kingKnights | b.pieceBoard[Piece::BBISHOP];
        if (b.bPieceNo <= 2 && (b.blackpieces & ~kingMinors) == 0) return true;
        if (b.bPieceNo == 3 && (b.blackpieces & ~kingKnights) == 0) return true;
    } else if (b.bPieceNo == 1) {
        const Bitboard kingKnights = b.pieceBoard[Piece::WKING] | b.pieceBoard[Piece::WKNIGHT];
        const Bitboard kingMinors = kingKnights | b.pieceBoard[Piece::WBISHOP];
        if (b.wPieceNo <= 2 && (b.whitepieces & ~kingMinors) == 0) return true;
        if (b.wPieceNo == 3 && (b.whitepieces & ~kingKnights) == 0) return true;
    }
    return false;
}

// 0.0 with the full set of men (8100), 1.0 from 2500 down; negative after
// promotions have put more than 8100 on the board.
void Evaluation2::setEndGameCoefficient() {
    endGameCoefficient = (8100 - Tavrin.totalValue) / 5600.0;
    if (endGameCoefficient >= 1.0) endGameCoefficient = 1.0;
}

int32_t Evaluation2::getWhitePawnFile() const {
    const Bitboard pawns = Tavrin.pieceBoard[Piece::WPAWN];
    uint32_t word = 0;
    for (int f = 0; f < 8; ++f) {
        const Bitboard p = pawns & Global::fileMasks[f];
        const uint32_t rank = p ? static_cast<uint32_t>(std::countr_zero(p)) >> 3 : 7u;
        word |= rank << (3 * f);
    }
    return static_cast<int32_t>(word);
}

int32_t Evaluation2::getBlackPawnFile() const {
    const Bitboard pawns = Tavrin.pieceBoard[Piece::BPAWN];
    uint32_t word = 0;
    for (int f = 0; f < 8; ++f) {
        const Bitboard p = pawns & Global::fileMasks[f];
        const uint32_t rank = p ? static_cast<uint32_t>(63 - std::countl_zero(p)) >> 3 : 0u;
        word |= rank << (3 * f);
    }
    return static_cast<int32_t>(word);
}

void Evaluation2::bitToArrayWhitePawnFile(int32_t word) {
    const uint32_t w = static_cast<uint32_t>(word);
    for (int f = 0; f < 8; ++f) wPawnFileVals[f] = static_cast<uint8_t>((w >> (3 * f)) & 7u);
}

void Evaluation2::bitToArrayBlackPawnFile(int32_t word) {
    const uint32_t w = static_cast<uint32_t>(word);
    for (int f = 0; f < 8; ++f) bPawnFileVals[f] = static_cast<uint8_t>((w >> (3 * f)) & 7u);
}

Bitboard Evaluation2::setPawnTerms() {
    const int i = PawnTable.index(Tavrin.pawnHash);
    if (!tracing && hasPawnHash(i)) {
        bitToArrayWhitePawnFile(getWPawnFile(i));
        bitToArrayBlackPawnFile(getBPawnFile(i));
        pawnScore = getPawnValue(i);
        return getPawnPassed(i);
    }
    const int32_t wFile = getWhitePawnFile();
    const int32_t bFile = getBlackPawnFile();
    bitToArrayWhitePawnFile(wFile);
    bitToArrayBlackPawnFile(bFile);
    const int white = getWPawnsScore2();
    pawnScore = white + getBPawnsScore2();
    if (tracing) whiteShares.pawns = white;
    const Bitboard passed = getPassedPawnsBits();
    addPawnHash(i, wFile, bFile, passed);
    return passed;
}

void Evaluation2::setWKingEval() {
    wKingPos = Board::getPos(Tavrin.pieceBoard[Piece::WKING]);
    const int r = wKingPos >> 3;
    whiteKingZone = r >= 6 ? 0 : Global::wKingMask[zoneFile(wKingPos)] << (8 * r);
    WB.add(Tavrin.getAttackBoard(wKingPos), AttackMap::KING);
}

void Evaluation2::setBKingEval() {
    bKingPos = Board::getPos(Tavrin.pieceBoard[Piece::BKING]);
    const int r = bKingPos >> 3;
    blackKingZone = r <= 1 ? 0 : Global::bKingMask[zoneFile(bKingPos)] >> (56 - 8 * r);
    BB.add(Tavrin.getAttackBoard(bKingPos), AttackMap::KING);
}

// ---- the evaluation ---------------------------------------------------------------------

int Evaluation2::getEval(int side) {
    const Board& b = Tavrin;
    // Slots come from the tables' own entry counts, equal to EvalHASHSIZE and
    // PawnHASHSIZE once a table is built: a size changed without a rebuild cannot
    // send an index past the table.
    const int slot = EvalTable.index(b.hashValue);
    if (hasEvalHash(slot)) return getEvalValue(slot);
    if (isDrawnMaterial()) return 0;
    const int score = evaluate(side);
    addEvalHash(slot, score);
    return score;
}

int Evaluation2::evaluate(int side) {
    const Board& b = Tavrin;
    setEndGameCoefficient();
    tempo = noWhiteBishops = noBlackBishops = 0;
    centre = mobility = develop = castle = trapped = 0;
    wkingSafety = bkingSafety = endKingSafety = 0;

    setDevelopmentBonus();
    WB = {};
    BB = {};
    setPawnAttack();
    material = getMaterialScore();
    const Bitboard passed = setPawnTerms();
    setWKingEval();
    setBKingEval();
    setTrapPenalties();

    // Each piece function marks its attacks as it goes: the order fixes which
    // marks the later ones see.
    const int wKnights = getWKnightEval();
    knightEval = wKnights + getBKnightEval();
    const int wQueens = getWQueenEval();
    queenEval = wQueens + getBQueenEval();
    const int wBishops = getWBishopEval();
    bishopEval = wBishops + getBBishopEval();
    const int wRooks = getWRookEval();
    rookEval = wRooks + getBRookEval();

    const int wPassed = getWPassedScore3(passed);
    passScore = wPassed + getBPassedScore3(passed);
    // Only the trace needs White's shares of the summed terms.
    if (tracing) {
        whiteShares.passed = wPassed;
        whiteShares.knights = wKnights;
        whiteShares.bishops = wBishops;
        whiteShares.rooks = wRooks;
        whiteShares.queens = wQueens;
    }

    if (side == Side::BLACK) {
        tempo = 10;
        hung = blackHungPieces();
    } else {
        tempo = -10;
        hung = whiteHungPieces();
    }

    if (b.totalValue > 2500) {
        wkingSafety = getKingSafetyWhite();
        bkingSafety = getKingSafetyBlack();
    } else {
        endKingSafety = getEndGameKing();
    }

    const int score = material + pawnScore + mobility + centre + develop + castle + trapped +
                      wkingSafety + bkingSafety + endKingSafety + tempo + hung + passScore +
                      bishopEval + knightEval + rookEval + queenEval;
    // Promoted armies can outweigh any real advantage; the score stays below the
    // band the search keeps for mates, so that only a found mate reads as one.
    finalScore = std::clamp(side * score, -MAX_SCORE, MAX_SCORE);
    return finalScore;
}

Evaluation2::Trace Evaluation2::trace(int side) {
    Trace t;
    if (isDrawnMaterial()) {
        t.drawnMaterial = true;
        return t;
    }
    // The pawn table keeps only the sum of the two sides' pawn scores.
    tracing = true;
    t.forMover = evaluate(side);
    tracing = false;
    const Board& b = Tavrin;
    int whiteMaterial = 0, blackMaterial = 0;
    // Kings are left out: each side has one, and their worth only hides the rest.
    for (int p = 0; p < 12; ++p) {
        if (Piece::kind(p) == Piece::KING) continue;
        const int worth = std::popcount(b.pieceBoard[p]) * Global::values[p];
        (p < 6 ? whiteMaterial : blackMaterial) += worth;
    }
    // Internal scores favour Black when positive: a white share is negated.
    auto split = [&t](const char* name, int whiteShare, int blackShare) {
        t.terms.push_back({name, true, -whiteShare, blackShare, -whiteShare - blackShare});
    };
    auto joint = [&t](const char* name, int sum) { t.terms.push_back({name, false, 0, 0, -sum}); };
    split("Material", -whiteMaterial, blackMaterial);
    split("Pawns", whiteShares.pawns, pawnScore - whiteShares.pawns);
    split("Passed pawns", whiteShares.passed, passScore - whiteShares.passed);
    split("Knights", whiteShares.knights, knightEval - whiteShares.knights);
    split("Bishops", whiteShares.bishops, bishopEval - whiteShares.bishops);
    split("Rooks", whiteShares.rooks, rookEval - whiteShares.rooks);
    split("Queens", whiteShares.queens, queenEval - whiteShares.queens);
    if (b.totalValue > 2500)
        split("King safety", wkingSafety, bkingSafety);
    else
        split("King (endgame)", -kingVals[wKingPos], kingVals[bKingPos]);
    const bool black = side == Side::BLACK;
    split("Hanging pieces", black ? 0 : hung, black ? hung : 0);
    split("Tempo", black ? 0 : tempo, black ? tempo : 0);
    joint("Mobility", mobility);
    joint("Centre", centre);
    joint("Development", develop);
    joint("Castling", castle);
    joint("Trapped pieces", trapped);
    for (const TraceTerm& term : t.terms) t.total += term.total;
    return t;
}
