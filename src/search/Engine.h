// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One searcher: move generation and ordering, the alpha-beta search with its
// quiescence search, the root's iterative deepening, history counters and
// killers, and the perft counter. Each thread of a search has one; what they
// share (the transposition table, the stop flag, the moves they are on) and
// who they answer to are SearchPool's and MainSearch's.
//
// Two boards: the game board, which holds the record and tells the play window
// about changes, and a board of the searcher's own that the search, the
// generators and perft work on (Tavrin). Operations that answer for the game's
// current position (Perft, Divide, getLegalMoves, traceEvaluation) copy the
// game position onto the searcher's board first and never change the game board.
//
// The short names are the search's own, kept as they have always been:
//   Tavrin     the board the searcher works on
//   Max        the alpha-beta search of a node below the root
//   Quies      the quiescence search at the horizon
//   prune      horizon nodes, those handed to Quies: the "nodes" of the reports
//   hashPrune  the pace of the time checks: one a Max entry, one more for an
//              exact table hit
//   Hist/Hist2 history counters of Black's and of White's quiet moves

#include <array>
#include <atomic>
#include <cstdint>
#include <ostream>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "search/SearchLimits.h"
#include "search/SearchShared.h"
#include "search/TransTable.h"

class RootControl;

class Engine {
    // The board Tavrin refers to, built before the members that bind to it.
    Board searchBoard;

public:
    // A searcher of the game on gameBoard, sharing shared with the other
    // searchers of its search.
    Engine(const Board& gameBoard, SearchShared& shared);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The board of the game, only read here.
    const Board& game;
    // The searcher's own board, which everything below works on.
    Board& Tavrin;
    // ---- move generation (side: -1 White, +1 Black) -------------------------------
    // Appends side's quiet moves from index start, sorted by their keys; returns the
    // new end.
    int getMoves(int side, int32_t* moves, int start);
    // Captures, en passant captures and promotions from index 0, sorted as integers.
    int getCaptures(int side, int32_t* moves);
    // The legal moves of side, which must be in check, sorted by their keys.
    int getCheckEscapes(int side, int32_t* moves);
    // Sorts moves[start..end) with their keys in moveOrder, ascending and stable.
    void sortNonCaps(int start, int end, int32_t* moves);
    // Up to two moves the transposition table holds for the current position.
    int getHashMoves(int index, int32_t* dst) const;
    bool inCheck(int side) const { return Tavrin.kingAttacked(side); }
    // Whether m, a move of a side not in check whose king and pinned pieces are
    // exposing, can leave its king attacked: a move of one of them, or an en
    // passant capture (which empties two squares of one rank).
    static bool mayExpose(Bitboard exposing, int32_t m) {
        return (exposing & Global::set_Mask[MoveFunctions::getFrom(m)]) ||
               MoveFunctions::moveType(m) == MoveType::EN_PASSANT;
    }
    // Every legal move of the side to move in the game, in the order perft walks
    // them.
    int getLegalMoves(int32_t* moves);

    // ---- perft ---------------------------------------------------------------------
    int64_t perft = 0;
    // Adds the number of leaves depth plies below the game position, side to
    // move, to perft.
    void Perft(int side, int depth);
    // One line per legal move of the game position: its UCI text and the leaves
    // depth - 1 plies below it.
    void Divide(int depth, std::ostream& out);

    // ---- shared state ---------------------------------------------------------------
    // The table, its age, the stop flag and the moves the searchers are on.
    SearchShared& shared;
    // Empties the evaluation caches and forgets the history counters and
    // killers: the searcher starts a game as a fresh one would.
    void clearForNewGame();

    // History counters of one side's quiet moves, [from][to].
    using HistoryTable = std::array<std::array<int, 64>, 64>;
    HistoryTable Hist{};   // Black's moves
    HistoryTable Hist2{};  // White's moves
    static constexpr int MAX_PLY = SearchLimits::MAX_PLY;
    // Two killer moves of a ply, [0] the newer: quiet moves that cut off there.
    using Killers = std::array<int, 2>;
    std::array<Killers, MAX_PLY + 1> killerMoves{};
    // Sort keys of the list being generated, index-aligned with it.
    std::array<int, Global::MAX_MOVES> moveOrder{};

    // ---- search ----------------------------------------------------------------------
    // The evaluation the quiescence search calls, on the engine's board.
    Evaluation2 evaluation{Tavrin};
    // The evaluation of the game position term by term, for the side to move.
    Evaluation2::Trace traceEvaluation();
    // The search of one root: iterative deepening from firstDepth up to
    // max(lastDepth, 2) on the searcher's board as it stands, answering to
    // control. Returns the best move, or 0 when there is none. The first
    // iteration is searched whole, whatever stops the search.
    int32_t rootSearch(RootControl& control, int lastDepth);
    // The first depth rootSearch deepens from: 2, or 3 for half of the helpers,
    // which then run a ply ahead of the main searcher and fill the table for it.
    int firstDepth = 2;
    // What a node of Max is, as its caller knows it.
    struct NodeFlags {
        // Reached by a null move: no check test, no null move of its own.
        bool nullChild = false;
        // A move into it was extended: no depth-3 reduction, no depth-2 futility.
        bool noReduce = false;
        // The internal iterative deepening's search of its parent's position: the
        // same ply, no check test, no cut-off on the table's bounds.
        bool internal = false;
        // The node's ply below the root: one more than its parent's, the same for
        // the internal search. The root's moves lead to nodes of the default ply.
        int thisDepth = 1;
    };
    // The alpha-beta search below the root: the score of side to move at depth
    // plies left within (alpha, beta), fail-soft.
    int Max(int side, int depth, int alpha, int beta, NodeFlags node);
    // The quiescence search at the horizon: captures and promotions from the
    // stand-pat score, evasions after a capture that gives check. thisDepth is
    // the ply of the horizon node it starts from, which scores its mates.
    int Quies(int side, int qdepth, int alpha, int beta, int thisDepth);
    // Asked when hashPrune reaches nextTimeCheck: false when the search must stop.
    bool timeLeft();
    bool verifyKiller(int32_t move, int side) const;
    int markPreviousMoves(int32_t* moves, int count, int start, int32_t* prev, int prevCount) const;

    // Whether the search was stopped, by a limit or its caller, before it
    // reached its depth; after a search, whether it was. While stopHeld, a
    // stop waits: the main searcher's first iteration is always searched whole.
    bool stopped() const { return shared.stop.load(std::memory_order_relaxed) && !stopHeld; }
    bool stopHeld = false;
    // The value of hashPrune at which timeLeft is next asked.
    int64_t nextTimeCheck = 0;
    int64_t hashPrune = 0;
    NodeCounter prune;
    // Every node the search enters, each Max and each Quies call, as other
    // engines count their nodes: the bench's "Visited" figure.
    NodeCounter visitedNodes;
    // The deepest ply a node of this search reached, quiescence included, when
    // the search gathers principal variations.
    int selDepth = 0;

private:
    // Who the root search under way answers to.
    RootControl* control = nullptr;

    // ---- the root (RootSearch.cpp) ---------------------------------------------------
    // The root's moves, ordered for the first iteration: evasions in check, else
    // quiet moves, captures and promotions sorted as integers; only those of
    // shared.searchMoves when any of them is here.
    int rootMoves(int side, int32_t* moves);
    // The score of root move m, made on the board with repetition count r, at
    // depth; alpha is the score it must beat, with a zero window first when
    // narrow. searched tells whether Max searched it (draws are scored at once).
    int rootMoveScore(int side, int depth, int alpha, bool narrow, int r, bool& searched);

    // ---- principal variations (analysis mode) ------------------------------------------
    // Whether this search collects them (the main searcher in analysis mode).
    // They are gathered beside the search and change nothing in it.
    bool collectPv = false;
    // The triangular table: row p holds the line from the node at ply p, whose
    // length is pvLength[p]. Plies run to MAX_PLY, and a row copies the next.
    std::array<std::array<int32_t, MAX_PLY + 2>, MAX_PLY + 2> pvTable;
    std::array<int, MAX_PLY + 2> pvLength{};
    // Move m raised alpha at ply: the line there is m, then the child's line
    // when the child was searched (not a draw by rule).
    void updatePv(int ply, int32_t m, bool childSearched) {
        pvTable[ply][0] = m;
        const int n = childSearched ? pvLength[ply + 1] : 0;
        std::copy(pvTable[ply + 1].begin(), pvTable[ply + 1].begin() + n, pvTable[ply].begin() + 1);
        pvLength[ply] = n + 1;
    }

    HistoryTable& history(int side) { return side == Side::WHITE ? Hist2 : Hist; }

    // ---- steps of Max (AlphaBeta.cpp) -----------------------------------------------
    struct MoveLists;
    // Looks the position up in the transposition table: true, with the score,
    // when the entry decides the node; else reads its null-move threat into nullFail.
    bool probeTable(int index, int depth, int alpha, int beta, NodeFlags node, int& score, int& nullFail);
    // Searches the position with side passing: true, with the score, when that
    // already reaches beta; else sets nullFail when passing is mated.
    bool nullMoveCutoff(int side, int depth, int thisDepth, int beta, int index, int& score, int& nullFail);
    // Searches the position two plies shallower for a table move to try first;
    // false when the search was stopped.
    bool internalIterativeDeepening(int side, int depth, int thisDepth, int alpha, int beta, int index,
                                    MoveLists& lists);
    // Puts the moves of stage into lists.moves and returns their count, or
    // STOPPED; the evasions of a node in check move stage on to the last stage.
    int gatherStage(int& stage, int side, int depth, int thisDepth, int alpha, int beta, int index, bool check,
                    MoveLists& lists, const Killers& killers);
    struct MoveLoop;
    // Tries the node's moves stage by stage, from found.alpha: true, with the
    // score, when a move reaches beta or the search was stopped; else what the
    // moves found is in found. futile and margin are the node's futility pruning.
    bool searchMoves(int side, int depth, int thisDepth, int beta, int index, bool check, int extension, bool futile,
                     int margin, int nullFail, MoveLoop& found, int& score);
    // The score of the move just made, searched by the opponent at depth as a
    // child node: with a zero window first once a move has raised alpha (pvFound).
    int searchChild(int side, int depth, int alpha, int beta, bool pvFound, NodeFlags child);
    // Makes move, which cut off with score, the newer killer of its ply.
    static void rememberKiller(Killers& killers, int32_t move, int score);
    void store(int index, int32_t move, int score, int depth, int type, int nullFail);
    // Pieces of side that stand alone between their king and an enemy slider.
    Bitboard pinnedPieces(int side) const;
    // The pieces of side, not in check, whose move can leave its king attacked:
    // the king itself and the pinned pieces (an en passant capture can too).
    Bitboard exposers(int side) const {
        return pinnedPieces(side) | Tavrin.pieceBoard[side == Side::WHITE ? Piece::WKING : Piece::BKING];
    }
    // Keyed: with the sort keys and ordering values the search orders by; perft,
    // which walks every move, goes without.
    template <int Side, bool Keyed> int quietMoves(int32_t* moves, int n);
    template <int Side, bool Keyed> int captureMoves(int32_t* moves);
    template <int Side, bool Keyed> int checkEscapes(int32_t* moves);
    // Perft below the engine's board as it stands.
    void countLeaves(int side, int depth);
    // The moves perft walks: evasions in check, else captures then quiet moves;
    // sorted as the search sorts them when ordered is set, else as generated and
    // without keys or ordering values (the counts depend on neither).
    int generate(int side, bool check, int32_t* moves, bool ordered);
};
