// The alpha-beta search below the root: fail-soft negamax with a transposition
// table, check and pawn-push extensions, a depth-3 reduction, futility pruning,
// null move, internal iterative deepening, zero-window re-searches, killers,
// history and staged move generation; with helpers, moves another searcher is
// on are put off to the end of the node.

#include <algorithm>

#include "search/Engine.h"
#include "search/SEE.h"
#include "search/Score.h"

namespace {
constexpr int32_t MARKED = -200000;  // a list entry already tried at this node
// The ordering value a killer that mated is stored with; it is tried before the captures.
constexpr int MATE_KILLER_VALUE = 200;

// Stages of a node's move loop; with helpers, the moves put off because another
// searcher was on them come last.
enum Stage { HASH_MOVES, MATE_KILLERS_OR_EVASIONS, CAPTURES, KILLERS, QUIET, LOSING_CAPTURES, DEFERRED, DONE };
// The least depth at which a move another searcher is on is put off: below it
// the move costs less than keeping count of it.
constexpr int DEFER_DEPTH = 3;
// Moves put off at one node; when as many wait, the next is searched at once.
constexpr int MAX_DEFERRED = 32;
// The move count of a stage whose gathering was stopped by the clock.
constexpr int STOPPED = -1;

bool contains(const int32_t* list, int n, int32_t move) {
    for (int i = 0; i < n; ++i)
        if (MoveFunctions::moveOnly(list[i]) == MoveFunctions::moveOnly(move)) return true;
    return false;
}
}  // namespace

void Engine::store(int index, int32_t move, int score, int depth, int type, int nullFail) {
    // The entry keeps five bits of depth; a deeper result is kept as depth 31,
    // which only makes it cut off less often.
    shared.HashTable->addHash(index, Tavrin.hashValue, Tavrin.hashValue2, move, score, std::clamp(depth, 0, 31), type,
                       nullFail, shared.ancient);
}

bool Engine::verifyKiller(int32_t move, int side) const {
    if (move == 0) return false;
    const int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    const int piece = MoveFunctions::getPiece(move);
    if (from == to || piece > 11) return false;
    if (Piece::kind(piece) == Piece::KING && Global::absInt(Global::fileOf(from) - Global::fileOf(to)) == 2) return false;
    const Board& b = Tavrin;
    if (b.piece_in_square[from] != piece || Piece::colour(piece) != (side == Side::BLACK ? 1 : 0) ||
        b.piece_in_square[to] != Piece::NONE)
        return false;
    Bitboard reach;
    if (piece == Piece::WPAWN) {
        reach = Chess::WhitePawnMoveBoard[from] & ~b.bitboard;
        if (Global::rankOf(from) == 1 && b.piece_in_square[from + 8] != Piece::NONE) reach &= ~Global::set_Mask[from + 16];
        reach |= Chess::WhitePawnAttackBoard[from] &
                 (b.blackpieces | (b.passantB >= 0 ? Global::set_Mask[b.passantB] : 0));
    } else if (piece == Piece::BPAWN) {
        reach = Chess::BlackPawnMoveBoard[from] & ~b.bitboard;
        if (Global::rankOf(from) == 6 && b.piece_in_square[from - 8] != Piece::NONE) reach &= ~Global::set_Mask[from - 16];
        reach |= Chess::BlackPawnAttackBoard[from] &
                 (b.whitepieces | (b.passantW >= 0 ? Global::set_Mask[b.passantW] : 0));
    } else {
        reach = b.getAttackBoard(from);
    }
    // The killer is played as the quiet move it was: the board must agree with
    // every field of the word (a pawn reaching its last rank would need a
    // promotion type, a pawn onto the en passant square the capture type).
    return (reach & Global::set_Mask[to]) && b.isPseudoLegal(MoveFunctions::moveOnly(move));
}

int Engine::markPreviousMoves(int32_t* moves, int count, int start, int32_t* prev, int prevCount) const {
    for (int a = start; a < count && prevCount > 0; ++a) {
        for (int j = 0; j < prevCount; ++j) {
            if (MoveFunctions::moveOnly(moves[a]) == MoveFunctions::moveOnly(prev[j])) {
                moves[a] = MARKED;
                std::copy(prev + j + 1, prev + prevCount, prev + j);
                --prevCount;
                break;
            }
        }
    }
    return prevCount;
}

// ---- steps of Max ---------------------------------------------------------------------

// The lists of one node's staged move loop.
struct Engine::MoveLists {
    // The table moves and killers already tried, which the later stages skip.
    int32_t prev[8];
    int prevCount = 0;
    // The moves of the current stage, tried from the last one down.
    int32_t moves[Global::MAX_MOVES];
    // Captures that lose material, put off to the last stage.
    int32_t losing[Global::MAX_MOVES];
    int losingCount = 0;
    // Moves another searcher was on, in the order they were put off, and the
    // stage each came from.
    int32_t deferred[MAX_DEFERRED];
    int8_t deferredStage[MAX_DEFERRED];
    int deferredCount = 0;
};

// What a node's move loop found when no move cut off.
struct Engine::MoveLoop {
    int alpha;  // in: the node's alpha; out: raised by every move that beat it
    int bestScore = Score::LOWEST;
    int32_t bestMove = 0;
    bool pvFound = false;  // a move has raised alpha
    bool legal = false;
    int pruned = 0;  // moves scored by their material, not searched
    bool pvHere = false;  // this node's line is collected (analysis mode, not an internal search)
};

inline bool Engine::probeTable(int index, int depth, int alpha, int beta, NodeFlags node, int& score, int& nullFail) {
    const Board& b = Tavrin;
    TransTable::Entry entry;
    const int slot = shared.HashTable->hasHash(index, b.hashValue2, entry);
    if (slot == TransTable::NO_MATCH) return false;
    shared.HashTable->setNew(index, slot, entry, shared.ancient);
    const int type = entry.type();
    const int entryDepth = entry.depth();
    score = entry.value();
    if (type == TransTable::UPPER && !node.internal && entryDepth >= depth && alpha >= score) return true;
    if (type == TransTable::EXACT && !node.internal && entryDepth >= depth) {
        ++hashPrune;
        return true;
    }
    if (type == TransTable::LOWER && !node.internal && entryDepth >= depth && score >= beta) return true;
    if (type == TransTable::TERMINAL) {
        score = score == -Score::MATE ? Score::matedIn(node.thisDepth) : 0;
        return true;
    }
    nullFail = entry.nullFail();
    return false;
}

inline bool Engine::nullMoveCutoff(int side, int depth, int thisDepth, int beta, int index, int& score, int& nullFail) {
    Board& b = Tavrin;
    b.switchTurn();
    const int rDepth = depth > 6 && b.getMaxNumberOfPieces() > 3 ? depth - 4 : depth - 3;
    const int v = -Max(-side, rDepth, -beta, 1 - beta, NodeFlags{.nullChild = true, .thisDepth = thisDepth + 1});
    b.switchTurn();
    if (v >= beta) {
        if (!stopped()) store(index, 0, v, depth, TransTable::LOWER, 0);
        score = v;
        return true;
    }
    // Passing loses to a mate: the node has a threat to meet.
    if (Score::isMated(v)) nullFail = 1;
    return false;
}

inline bool Engine::internalIterativeDeepening(int side, int depth, int thisDepth, int alpha, int beta, int index,
                                                MoveLists& lists) {
    const Board& b = Tavrin;
    Max(side, depth - 2, alpha, beta, NodeFlags{.nullChild = true, .internal = true, .thisDepth = thisDepth});
    if (stopped()) return false;
    TransTable::Entry entry;
    int s = shared.HashTable->hasHash(index, b.hashValue2, entry);
    if (s == 0 && entry.move == 0) s = shared.HashTable->hasSecondHash(index, b.hashValue2, entry);
    if (s != TransTable::NO_MATCH && entry.move != 0) {
        lists.prev[0] = entry.move;
        lists.prevCount = 1;
    }
    return true;
}

inline int Engine::gatherStage(int& stage, int side, int depth, int thisDepth, int alpha, int beta, int index,
                               bool check, MoveLists& lists, const Killers& killers) {
    int32_t* const prev = lists.prev;
    int32_t* const moves = lists.moves;
    int& prevCount = lists.prevCount;
    int count = 0;
    switch (stage) {
        case HASH_MOVES: {
            prevCount = getHashMoves(index, prev);
            // Internal iterative deepening: with no table move, a shallower
            // search of the node finds one.
            if (prevCount == 0 && depth > 3 && !check &&
                !internalIterativeDeepening(side, depth, thisDepth, alpha, beta, index, lists))
                return STOPPED;
            // A table move may belong to another position with the same keys.
            int kept = 0;
            for (int i = 0; i < prevCount; ++i)
                if (Tavrin.isPseudoLegal(prev[i])) prev[kept++] = prev[i];
            prevCount = kept;
            std::copy(prev, prev + prevCount, moves);
            count = prevCount;
            break;
        }
        case MATE_KILLERS_OR_EVASIONS:
            if (check) {
                count = getCheckEscapes(side, moves);
                prevCount = markPreviousMoves(moves, count, 0, prev, prevCount);
                stage = LOSING_CAPTURES;  // evasions are the node's last stage
            } else {
                for (int k : {1, 0}) {
                    const int32_t killer = killers[k];
                    if (MoveFunctions::getValue(killer) >= MATE_KILLER_VALUE && verifyKiller(killer, side) &&
                        !contains(prev, prevCount, killer) && prevCount < 8) {
                        moves[count++] = MoveFunctions::moveOnly(killer);
                        prev[prevCount++] = MoveFunctions::moveOnly(killer);
                    }
                }
            }
            break;
        case CAPTURES:
            count = getCaptures(side, moves);
            prevCount = markPreviousMoves(moves, count, 0, prev, prevCount);
            break;
        case KILLERS:
            for (int k : {0, 1}) {
                const int32_t killer = killers[k];
                if (verifyKiller(killer, side) && !contains(prev, prevCount, killer) && prevCount < 8) {
                    moves[count++] = MoveFunctions::moveOnly(killer);
                    prev[prevCount++] = MoveFunctions::moveOnly(killer);
                }
            }
            break;
        case QUIET:
            count = getMoves(side, moves, 0);
            prevCount = markPreviousMoves(moves, count, 0, prev, prevCount);
            break;
        case LOSING_CAPTURES:
            std::copy(lists.losing, lists.losing + lists.losingCount, moves);
            count = lists.losingCount;
            break;
        case DEFERRED:
            // The loop tries a stage's moves from the last one down.
            std::reverse_copy(lists.deferred, lists.deferred + lists.deferredCount, moves);
            count = lists.deferredCount;
            break;
    }
    return count;
}

inline int Engine::searchChild(int side, int depth, int alpha, int beta, bool pvFound, NodeFlags child) {
    int score;
    if (pvFound) {
        // A zero window proves the move no better; one that is gets the full window.
        score = -Max(-side, depth, -alpha - 1, -alpha, child);
        if (score > alpha && score < beta) score = -Max(-side, depth, -beta, -alpha, child);
    } else {
        score = -Max(-side, depth, -beta, -alpha, child);
    }
    return score;
}

inline void Engine::rememberKiller(Killers& killers, int32_t move, int score) {
    int32_t killer = move;
    if (Score::isMating(score)) killer = MoveFunctions::setValue(killer, MATE_KILLER_VALUE);
    if (killer != killers[0]) {
        killers[1] = killers[0];
        killers[0] = killer;
    }
}

// Max's one call of its loop stays inside Max: as a call of its own, with its
// dozen arguments, it costs every node more than the lines it saves.
[[gnu::always_inline]] inline bool Engine::searchMoves(int side, int depth, int thisDepth, int beta, int index,
                                                       bool check, int extension, bool futile, int margin,
                                                       int nullFail, MoveLoop& found, int& score) {
    Board& b = Tavrin;
    MoveLists lists;
    // The loop keeps its findings in locals, which stay in registers across the
    // children's calls; found is written once at the end.
    int alpha = found.alpha;
    int bestScore = found.bestScore;
    int32_t bestMove = found.bestMove;
    bool pvFound = found.pvFound;
    bool legal = found.legal;
    int pruned = found.pruned;
    const bool pvHere = found.pvHere;
    const int passant = side == Side::WHITE ? b.passantB : b.passantW;
    auto& hist = history(side);
    auto& killers = killerMoves[thisDepth];
    Bitboard exposing = 0;  // computed at the first move that needs it
    bool exposingKnown = false;
    // Whether this node keeps count of the moves it is on, for other searchers.
    const bool tracked = shared.deferBusyMoves && depth >= DEFER_DEPTH;

    for (int stage = HASH_MOVES; stage != DONE; ++stage) {
        const int count = gatherStage(stage, side, depth, thisDepth, alpha, beta, index, check, lists, killers);
        if (count == STOPPED) {
            score = 0;
            return true;
        }

        for (int i = count - 1; i >= 0; --i) {
            const int32_t m = lists.moves[i];
            if (m == MARKED) continue;
            const int from = MoveFunctions::getFrom(m), to = MoveFunctions::getTo(m);
            const int type = MoveFunctions::moveType(m);
            // A put-off move is treated as a move of the stage it came from.
            const int origin = stage == DEFERRED ? lists.deferredStage[count - 1 - i] : stage;

            // Captures that lose material wait for the last stage
            if (stage == CAPTURES) {
                const int mover = MoveFunctions::getPiece(m), victim = MoveFunctions::getCapture(m);
                if ((type == MoveType::ORDINARY && SEE::SEEvalues[victim] < SEE::SEEvalues[mover] &&
                     SEE::getSEE(b, side, to, from, passant) < 0) ||
                    (type == MoveType::EN_PASSANT && SEE::getSEE(b, side, to, from, passant) < 0)) {
                    lists.losing[lists.losingCount++] = m;
                    continue;
                }
                if (MoveFunctions::getValue(m) == 0) continue;  // under-promotions are left to the root
            }

            // With helpers, a move another searcher is on waits for the node's
            // other moves, unless it is the node's first
            uint64_t busyKey = 0;
            if (tracked) {
                busyKey = BusyMoves::key(b.hashValue, b.hashValue2, m);
                if (stage != DEFERRED && legal && lists.deferredCount < MAX_DEFERRED &&
                    shared.busyMoves.busy(busyKey)) {
                    lists.deferredStage[lists.deferredCount] = static_cast<int8_t>(stage);
                    lists.deferred[lists.deferredCount++] = m;
                    continue;
                }
            }

            // Make the move. Evasions are generated legal; a table move in check
            // is not; out of check only a move of the king or a pinned piece, or
            // an en passant capture, can leave the king attacked.
            bool test = check ? origin == HASH_MOVES : true;
            if (!check) {
                if (!exposingKnown) {
                    exposing = exposers(side);
                    exposingKnown = true;
                }
                test = mayExpose(exposing, m);
            }
            const int r = b.makeMove(m, false, true);
            // The child probes the table and evaluates first: start loading both.
            shared.HashTable->prefetch(b.hashValue);
            evaluation.prefetch();
            if (test && inCheck(side)) {
                b.unMake(m, false, true);
                continue;
            }

            // Pawn push extension: a pawn reaching its seventh rank in the ending
            const int ext = b.getTotalValue() < Score::PAWN_PUSH_EXTENSION_MATERIAL && extension == 0 && !check &&
                                    Piece::kind(MoveFunctions::getPiece(m)) == Piece::PAWN &&
                                    (Global::rankOf(to) == 6 || Global::rankOf(to) == 1)
                                ? 1
                                : 0;
            extension += ext;

            // Futility pruning: an unextended move that gives no check and leaves
            // the material far below alpha scores its material
            if (futile && extension == 0 && !inCheck(-side) && alpha >= b.getEval2(side) + margin) {
                ++pruned;
                const int e = b.getEval2(side);
                if (e > bestScore || bestMove == 0) {
                    bestScore = e;
                    bestMove = m;
                }
                legal = true;
                extension -= ext;
                b.unMake(m, false, true);
                continue;
            }

            // Principal variation search; a repetition or the fifty-move rule draws
            const NodeFlags child{.noReduce = extension != 0, .thisDepth = thisDepth + 1};
            if (tracked) shared.busyMoves.enter(busyKey);
            const int childScore = r >= 2 ? 0 : searchChild(side, depth - 1 + ext, alpha, beta, pvFound, child);
            if (tracked) shared.busyMoves.leave(busyKey);
            extension -= ext;
            const bool drawnByRule = r >= 2 || b.getDraw() >= 100;
            const int moveScore = b.getDraw() >= 100 ? 0 : childScore;
            b.unMake(m, false, true);

            // Best move, beta cutoff and killers
            if (moveScore > bestScore) {
                if (moveScore > alpha) {
                    alpha = moveScore;
                    pvFound = true;
                    if (pvHere && moveScore < beta) updatePv(thisDepth, m, !drawnByRule);
                }
                if (moveScore < beta) {
                    bestScore = moveScore;
                    bestMove = m;
                    legal = true;
                } else {
                    if (!stopped()) {
                        store(index, m, moveScore, depth, TransTable::LOWER, nullFail);
                        hist[from][to] += 2;
                    }
                    if (origin == QUIET) rememberKiller(killers, m, moveScore);
                    score = moveScore;
                    return true;
                }
            } else {
                legal = true;
            }
        }
    }

    found = MoveLoop{alpha, bestScore, bestMove, pvFound, legal, pruned, pvHere};
    return false;
}

// ---- Max ---------------------------------------------------------------------------------

int Engine::Max(int side, int depth, int alpha, int beta, NodeFlags node) {
    Board& b = Tavrin;
    ++visitedNodes;

    // Node entry: the line collected here starts empty, the time check, the ply limit
    const int thisDepth = node.thisDepth;
    if (collectPv) {
        selDepth = std::max(selDepth, thisDepth);
        if (!node.internal) pvLength[thisDepth] = 0;
    }
    if (++hashPrune >= nextTimeCheck && !timeLeft()) shared.stop.store(true, std::memory_order_relaxed);
    if (stopped()) return 0;
    // Lines deeper than the killer rows or the history stacks allow end here.
    if (thisDepth >= MAX_PLY || b.pliesLeft() < 2 * MAX_PLY) return evaluation.getEval(side);

    // Check extension
    const int index = shared.HashTable->indexOf(b.hashValue);
    const bool check = !node.nullChild && !node.internal && inCheck(side);
    int extension = 0;
    if (check) {
        ++depth;
        extension = 1;
    }
    const int material = side * b.value;

    // Depth-3 reduction: a node three plies from the horizon whose material lies
    // far below alpha is searched to depth 2
    bool reduced = false;
    if (!node.noReduce && !check && depth == 3 && alpha >= material + Score::REDUCTION_MARGIN_DEPTH_3 &&
        b.getNumberOfPieces(-side) > 3) {
        depth = 2;
        reduced = true;
    }

    // Transposition table probe
    int nullFail = 0;
    {
        int score;
        if (probeTable(index, depth, alpha, beta, node, score, nullFail)) return score;
    }

    // Futility pruning: at depth 1 or 2 with the material far below alpha, the
    // move loop scores a move that leaves it so by its material instead of
    // searching it
    bool futile = false;
    int margin = 0;
    if (!node.noReduce && !check && depth == 2 && alpha >= material + Score::FUTILITY_MARGIN_DEPTH_2) {
        futile = true;
        margin = Score::FUTILITY_MARGIN_DEPTH_2;
    } else if (!check && depth == 1 && alpha >= material + Score::FUTILITY_MARGIN_DEPTH_1) {
        futile = true;
        margin = Score::FUTILITY_MARGIN_DEPTH_1;
    }

    // Horizon: the quiescence search
    if (depth <= 0) {
        ++prune;
        const int score = Quies(side, 0, alpha, beta, thisDepth);
        store(index, 0, score, 0, score >= beta ? TransTable::LOWER : score <= alpha ? TransTable::UPPER : TransTable::EXACT, 0);
        return score;
    }

    // Null move
    if (!reduced && !futile && !check && !node.nullChild && b.bitboard != b.pawnsKings &&
        b.totalValue > Score::NULL_MOVE_MIN_MATERIAL && b.getMinNumberOfPieces() > 1) {
        int score;
        if (nullMoveCutoff(side, depth, thisDepth, beta, index, score, nullFail)) return score;
    }

    // Staged move loop: table moves (after internal iterative deepening), mate
    // killers or evasions, captures, killers, quiet moves, losing captures
    MoveLoop found{.alpha = alpha, .pvHere = collectPv && !node.internal};
    {
        int score;
        if (searchMoves(side, depth, thisDepth, beta, index, check, extension, futile, margin, nullFail, found, score))
            return score;
    }

    // No legal move: mate or stalemate
    if (!found.legal && check) {
        if (!stopped()) store(index, 0, -Score::MATE, depth, TransTable::TERMINAL, nullFail);
        return Score::matedIn(thisDepth);
    }
    int score;
    int bound = found.pvFound ? TransTable::EXACT : TransTable::UPPER;
    int32_t storedMove = found.pvFound ? found.bestMove : 0;
    if (!found.legal) {
        score = 0;
        bound = TransTable::TERMINAL;
        storedMove = 0;
    } else {
        score = found.bestScore;
    }
    // A node with pruned moves knows less than it found.
    if (futile && found.pruned > 0) {
        if (bound == TransTable::EXACT)
            bound = TransTable::LOWER;
        else if (bound == TransTable::UPPER)
            score = found.alpha;
    }

    // Store the result
    if (!stopped()) store(index, storedMove, score, depth, bound, nullFail);
    if (found.legal && found.bestMove != 0)
        history(side)[MoveFunctions::getFrom(found.bestMove)][MoveFunctions::getTo(found.bestMove)] += 1;
    return score;
}
