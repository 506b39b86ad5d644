// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The static evaluation of the board's current position, with its two caches.
//
// Sign rule: every term is summed into one score measured from Black's point of
// view (positive favours Black); getEval(side) turns it to the mover's view at
// the end. So a term that is good for White is negative, good for Black positive.
//
// Attack maps WB (White's attacks) and BB (Black's), see AttackMap: pawns first,
// then the kings, then each piece as its term is scored.
//
// The evaluation table is indexed by hashValue and holds both position keys;
// the pawn table is indexed by pawnHash and checked against pawnHash2. A file
// word of a pawn entry packs eight 3-bit fields, file f in bits 3f..3f+2: the
// rank of that side's rearmost pawn on the file, 7 (White) or 0 (Black) for a
// file without one.
// An entry whose key is 0 is empty (a new game clears the key of every entry)
// and never matches: a position set up from FEN without pawns has pawn keys 0,
// and must not take the file words of an empty or stale entry. A key of 0 is
// simply evaluated afresh every time.

#include <array>
#include <cstdint>

#include "board/Board.h"
#include "eval/AttackMap.h"
#include "eval/EvalCache.h"
#include "eval/EvalTables.h"

class Evaluation2 : public EvalTables {
public:
    explicit Evaluation2(Board& board) : Tavrin(board) {}
    Evaluation2(const Evaluation2&) = delete;
    Evaluation2& operator=(const Evaluation2&) = delete;

    Board& Tavrin;

    // Largest static score either way: mate scores lie far beyond it.
    static constexpr int MAX_SCORE = 9999;

    // Score of the current position for side (-1 White, +1 Black), which must be
    // the side to move: positive is good for it.
    int getEval(int side);
    // Starts loading the cache slots getEval will look at for the current
    // position, so that a look-up soon after does not wait for memory.
    void prefetch() const {
        EvalTable.prefetch(Tavrin.hashValue);
        PawnTable.prefetch(Tavrin.pawnHash);
    }

    // One term of the evaluation as the "eval" command shows it, each side's
    // share from that side's point of view (positive is good for it). Terms the
    // evaluation only sums for both sides at once have split unset and their
    // value in total alone.
    struct TraceTerm {
        const char* name;
        bool split;
        int white, black;
        int total;  // White's point of view: white - black for a split term
    };
    struct Trace {
        bool drawnMaterial = false;
        std::vector<TraceTerm> terms;
        int total = 0;  // White's point of view, before the clamp
        int forMover = 0;  // what getEval gives the side to move
    };
    // The evaluation of the current position for side, the side to move, term by
    // term; computed afresh, the evaluation table neither read nor written.
    Trace trace(int side);

    // ---- caches ----------------------------------------------------------------------
    // Entry counts of the two tables; changed together with the tables.
    int EvalHASHSIZE = Global::DEFAULT_EVALHASHSIZE;
    int PawnHASHSIZE = Global::DEFAULT_PAWNHASHSIZE;
    EvalCache<EvalEntry> EvalTable{EvalHASHSIZE};
    EvalCache<PawnEntry> PawnTable{PawnHASHSIZE};

    // Entries per megabyte of the "Evaluation Table" and "Pawn Table" options.
    static constexpr int EVAL_ENTRIES_PER_MB = 87381;  // 12-byte entries
    static constexpr int PAWN_ENTRIES_PER_MB = 43690;  // 24-byte entries

    // New, empty tables of EvalHASHSIZE / PawnHASHSIZE entries. On failure the
    // size goes back to the current table's and the exception is rethrown.
    void reSizeEvalHash();
    void reSizePawnHash();
    // New, empty tables of the given entry count. The new table is built first:
    // when that throws (std::length_error for fewer than one entry or more words
    // than an int can count, std::bad_alloc when the memory cannot be had) size
    // and table stay as they were.
    void resizeEvalHash(int entries);
    void resizePawnHash(int entries);
    // Empty every entry (key := 0), leaving the rest as it is; the engine that
    // owns the evaluation does so when its game starts anew.
    void clearEvalHash();
    void clearPawnHash();

    // ---- working fields of the last full evaluation ------------------------------------
    int material = 0, pawnScore = 0, passScore = 0;
    int mobility = 0, centre = 0, develop = 0, castle = 0, trapped = 0;
    int noWhiteBishops = 0, noBlackBishops = 0;
    int knightEval = 0, bishopEval = 0, rookEval = 0, queenEval = 0;
    int hung = 0, tempo = 0;
    int wkingSafety = 0, bkingSafety = 0, endKingSafety = 0;
    int finalScore = 0;
    int wKingPos = 0, bKingPos = 0;
    Bitboard whiteKingZone = 0, blackKingZone = 0;
    double endGameCoefficient = 0.0;
    AttackMap WB, BB;
    std::array<uint8_t, 8> wPawnFileVals{}, bPawnFileVals{};

    // ---- driver steps (Evaluation2.cpp) -------------------------------------------------
    bool isDrawnMaterial() const;
    void setEndGameCoefficient();
    int getMaterialScore() const { return Tavrin.value; }
    int32_t getWhitePawnFile() const;
    int32_t getBlackPawnFile() const;
    void bitToArrayWhitePawnFile(int32_t word);
    void bitToArrayBlackPawnFile(int32_t word);
    // pawnScore, the file ranks and the passed-pawn set, from the pawn table or
    // computed and stored.
    Bitboard setPawnTerms();
    void setWKingEval();
    void setBKingEval();
    int getEndGameKing() const { return kingVals[bKingPos] - kingVals[wKingPos]; }

    // ---- pawn structure and passed pawns (PawnStructure.cpp) -----------------------------
    int getWPawnsScore2();
    int getBPawnsScore2();
    Bitboard getPassedPawnsBits() const;
    int getWPassedScore3(Bitboard passed);
    int getBPassedScore3(Bitboard passed);

    // ---- piece terms (PieceTerms.cpp) ----------------------------------------------------
    void setDevelopmentBonus();
    void setTrapPenalties();
    int getWKnightEval();
    int getBKnightEval();
    int getWBishopEval();
    int getBBishopEval();
    int getWRookEval();
    int getBRookEval();
    int getWQueenEval();
    int getBQueenEval();

    // ---- pawn attacks and king safety (KingSafety.cpp) -----------------------------------
    void setPawnAttack();
    int getKingSafetyWhite();
    int getKingSafetyBlack();

    // ---- hanging pieces (HangingPieces.cpp) ----------------------------------------------
    int whiteHungPieces() const;
    int blackHungPieces() const;

private:
    // The full evaluation for side, every term computed (the pawn table may
    // answer the pawn terms); getEval caches its result.
    int evaluate(int side);
    // The white shares of the terms evaluate() sums for both sides, kept for trace().
    struct WhiteShares {
        int pawns = 0, passed = 0, knights = 0, bishops = 0, rooks = 0, queens = 0;
    } whiteShares;
    // Set while trace() evaluates: the pawn terms are computed, not looked up.
    bool tracing = false;
    // ---- evaluation-table entry i ----
    bool hasEvalHash(int i) const;
    int getEvalValue(int i) const;
    void addEvalHash(int i, int score);
    // ---- pawn-table entry i ----
    bool hasPawnHash(int i) const;
    int getPawnValue(int i) const;
    int32_t getWPawnFile(int i) const;
    int32_t getBPawnFile(int i) const;
    Bitboard getPawnPassed(int i) const;
    void addPawnHash(int i, int32_t wFile, int32_t bFile, Bitboard passed);
};
