// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search object: move generation and ordering, the alpha-beta search with
// its quiescence search and time control, the transposition table, history
// counters and killers, and the perft counter.
//
// Two boards: the game board, which holds the record and tells the play window
// about changes, and a board of the engine's own that the search, the generators
// and perft work on (Tavrin). Operations that answer for the game's current
// position (search, Perft, Divide, getLegalMoves) copy the game position onto
// the engine's board first and never change the game board.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "search/SearchShared.h"
#include "search/StrengthLimit.h"
#include "search/TransTable.h"

class SearchThreads;

// What the search asks of whoever feeds it input while it runs.
class SearchInput {
public:
    virtual ~SearchInput() = default;
    // Handles whatever input is waiting, without blocking; true when the search
    // must stop.
    virtual bool stopRequested() = 0;
};

class Engine : public BoardObserver {
    // The board Tavrin refers to, built before the members that bind to it.
    Board searchBoard;
    // The shared state of a main searcher; a helper's is its main searcher's.
    std::unique_ptr<SearchShared> ownShared;

public:
    // The main searcher of the game on gameBoard, which it observes for new games.
    explicit Engine(Board& gameBoard);
    // A helper of main: a board, evaluation and ordering tables of its own,
    // main's table and stop flag. It reports nothing and never reads the clock.
    explicit Engine(Engine& main);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The board of the game: observed for new games, played on by search alone.
    Board& game;
    // The engine's own board, which everything below works on.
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

    // ---- shared state and helpers -----------------------------------------------------
    // The table, its age and the stop flag, shared with the helpers.
    SearchShared& shared;
    // Whether this is a helper searcher: no clock, no input, no info lines.
    const bool helper;
    // An empty transposition table of shared.HASHSIZE buckets.
    void resetHash();
    // Sets HASHSIZE to buckets and builds the table. On failure (not positive, too
    // big to allocate) throws and keeps the current size and table.
    void resizeHash(int buckets);
    // The evaluation caches of every searcher, resized alike (entries each); on
    // failure throws and keeps the current tables.
    void resizeEvalHash(int entries);
    void resizePawnHash(int entries);
    // The number of searchers, the main one included (1 to MAX_THREADS); a new
    // count makes a new pool of helpers, parked until the next search. Only
    // between searches.
    static constexpr int MAX_THREADS = 256;
    void setThreads(int count);
    int threadCount() const;

    // History counters of one side's quiet moves, [from][to].
    using HistoryTable = std::array<std::array<int, 64>, 64>;
    HistoryTable Hist{};   // Black's moves
    HistoryTable Hist2{};  // White's moves
    // Deepest ply a node may have; deeper lines are cut off with the static score.
    static constexpr int MAX_PLY = 128;
    // Two killer moves of a ply, [0] the newer: quiet moves that cut off there.
    using Killers = std::array<int, 2>;
    std::array<Killers, MAX_PLY + 1> killerMoves{};
    // Sort keys of the list being generated, index-aligned with it.
    std::array<int, Global::MAX_MOVES> moveOrder{};

    // A new game on the game board searches as a fresh engine would: empty
    // tables, no history counters, no killers, so that the same search prints
    // the same lines.
    void newGameStarted() override;

    // ---- search ----------------------------------------------------------------------
    // The evaluation the quiescence search calls, on the engine's board.
    Evaluation2 evaluation{Tavrin};
    // The evaluation of the game position term by term, for the side to move.
    Evaluation2::Trace traceEvaluation();
    // Searches the game position by iterative deepening from depth 2 up to
    // max(maxDepth, 2), within time ms unless infinite, and returns the best move
    // (0 when the side to move has no legal move). The helpers search the same
    // root beside it until it is done. The game board is left as it was: playing
    // the move is its owner's business.
    int32_t search(bool infinite, int maxDepth, int time);
    // The search itself, on the engine's board as it stands: the best move, or 0
    // when there is none.
    int32_t rootSearch(bool infinite, int maxDepth, int time);
    // The root's best lines that "MultiPV" asks for, at most MAX_MULTIPV.
    static constexpr int MAX_MULTIPV = 64;
    int multiPV = 1;
    // UCI_AnalyseMode: info lines with the whole principal variation, seldepth,
    // time, nps and hashfull, and currmove lines during a long infinite search.
    bool analyseMode = false;
    // Limits of one "go" beside time and depth, 0 for none: the horizon nodes
    // of all searchers ("nodes"), a mate in that many moves or fewer ("mate").
    int64_t nodeLimit = 0;
    int mateLimit = 0;
    // A playing strength (UCI_LimitStrength, UCI_Elo): fewer nodes a move and
    // a choice among the best few root moves.
    bool limitStrength = false;
    int strengthElo = StrengthLimit::MAX_ELO;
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
    bool timeLeft();
    bool verifyKiller(int32_t move, int side) const;
    int markPreviousMoves(int32_t* moves, int count, int start, int32_t* prev, int prevCount) const;

    // Where the search reports its "info" lines; nothing when unset.
    std::function<void(const std::string&)> onInfo;
    // Polled for "stop" while searching; none means the clock alone ends the search.
    SearchInput* input = nullptr;

    int64_t mills1 = 0, mills2 = 0;
    int theSide = Side::WHITE;
    // Whether the search was stopped, by the clock or the input, before it
    // reached its depth; after a search, whether it was.
    bool stopped() const { return shared.stop.load(std::memory_order_relaxed); }
    bool infinite = false;
    // The value of hashPrune at which timeLeft is next asked.
    int64_t nextTimeCheck = 0;
    // Paces the time checks: one a Max entry, one more for an exact table hit.
    int64_t hashPrune = 0;
    // Horizon nodes, those handed to the quiescence search: the "nodes" of the
    // info line and of the bench.
    NodeCounter prune;
    // Every node the search enters, each Max and each Quies call, as other
    // engines count their nodes: the bench's "Visited" figure.
    NodeCounter visitedNodes;
    // Moves cut off by futility pruning.
    int fCount = 0;
    // prune and visitedNodes summed over every searcher, read while they search.
    int64_t allPrune() const;
    int64_t allVisitedNodes() const;

private:
    std::unique_ptr<SearchThreads> threads;  // the helpers; none at one thread

    // A root move with its score, one of the lines an iteration reports, and
    // in analysis mode the moves that follow it on its principal variation.
    struct RootLine {
        int32_t move = 0;
        int score = 0;
        int pvLength = 0;
        std::array<int32_t, MAX_PLY + 1> pv;
    };
    // The info line of an iteration for line (multipv 0: the single line, no
    // multipv field).
    std::string infoLine(int depth, int multipv, const RootLine& line) const;
    // The lines of the iteration under way, and of the last iteration that
    // found any, best first.
    std::array<RootLine, MAX_MULTIPV> lines, shown;
    int shownCount = 0;
    // The node bound of the search under way: nodeLimit, or the strength's, or
    // the smaller of both; 0 for none.
    int64_t nodeBound = 0;
    // hashPrune steps between two looks at a node bound.
    int64_t nodeCheckInterval() const;
    // Moves chosen under a strength limit, which varies the draws between games.
    uint64_t strengthDraws = 0;

    // ---- principal variations (analysis mode) ------------------------------------------
    // Whether this search collects them: the main searcher in analysis mode.
    // They are gathered beside the search and change nothing in it.
    bool collectPv = false;
    // The triangular table: row p holds the line from the node at ply p, whose
    // length is pvLength[p]. Plies run to MAX_PLY, and a row copies the next.
    std::array<std::array<int32_t, MAX_PLY + 2>, MAX_PLY + 2> pvTable;
    std::array<int, MAX_PLY + 2> pvLength{};
    // The deepest ply a node of this search reached, quiescence included.
    int selDepth = 0;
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
