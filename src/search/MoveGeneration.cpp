// Move generation and ordering. Quiet moves and check evasions carry their sort
// keys in moveOrder, index-aligned with the list; captures carry theirs in the
// ordering value of the move word. Every list is consumed from its end, so the
// highest key is tried first.
//
// Bitboard loops visit squares from the lowest upwards.

#include <bit>

#include "board/Lines.h"
#include "search/Engine.h"
#include "search/MoveOrder.h"
#include "search/SEE.h"

using namespace Piece;
using MoveFunctions::makeMove;

namespace {
// Quiet moves all carry this same value in the move word, so it can't rank them against each
// other. Their order comes from the history keys in moveOrder.
constexpr int QUIET_VALUE = 60;
// Fixed for a queen promotion whether or not it also captures, so the victim's worth doesn't enter
// the ordering.
constexpr int QUEEN_PROMOTION_VALUE = 220;
constexpr int EN_PASSANT_VALUE = 54;
// Added to the exchange result of an escape that captures without loss: an even trade gets key
// 10000, while a losing one gets 0 and ranks with a quiet move whose history is 0.
constexpr int ESCAPE_BONUS = 10000;
// The two edge files mask out pawn captures that wrap around the board: a pawn on 8 shifted by 7
// lands on 15, at the far end of its own rank.
constexpr Bitboard FILE_A = Global::fileMasks[0];
constexpr Bitboard FILE_H = Global::fileMasks[7];

// Removes and returns the lowest set square. The set must not be empty: for 0 the count is 64,
// which is no square, so each caller tests the set first.
inline int popLowest(Bitboard& b) {
    const int s = std::countr_zero(b);
    b &= b - 1;
    return s;
}

}  // namespace

// Sorts moves[start, end) by ascending moveOrder key and moves both arrays in step. Entries before
// start are neither read nor shifted; getMoves relies on this, since the captures in front have no
// keys in moveOrder.
void Engine::sortNonCaps(int start, int end, int32_t* moves) {
    // A stable insertion sort: equal keys keep their generation order, as the
    // search's move order depends on it.
    for (int i = start + 1; i < end; ++i) {
        const int key = moveOrder[i];
        const int32_t move = moves[i];
        int j = i;
        // The strict comparison is what makes the sort stable: keys 5, 3, 5 become 3, 5, 5 with
        // the two fives in their old order. With >= they would swap.
        for (; j > start && moveOrder[j - 1] > key; --j) {
            moveOrder[j] = moveOrder[j - 1];
            moves[j] = moves[j - 1];
        }
        moveOrder[j] = key;
        moves[j] = move;
    }
}

// Appends the non-capturing moves of side S from index n on and returns the new end of the list.
// They are pseudo-legal: no test here asks whether a move exposes the king. With Keyed false
// moveOrder stays untouched, so such a list can't be passed to sortNonCaps.
template <int S, bool Keyed>
int Engine::quietMoves(int32_t* moves, int n) {
    constexpr bool white = S == Side::WHITE;
    constexpr int o = white ? 0 : 6;  // piece code offset of the side
    const Board& b = Tavrin;
    const auto& pb = b.pieceBoard;
    const Bitboard empty = ~b.bitboard;
    auto& hist = history(S);

    auto add = [&](int to, int from, int piece, int type, int key) {
        moves[n] = makeMove(to, from, piece, -1, type, QUIET_VALUE);
        if constexpr (Keyed) moveOrder[n] = key;
        ++n;
    };

    // Pawn steps; steps onto the last rank are promotions and come with the captures.
    const Bitboard pawns = pb[o + PAWN];
    Bitboard single, twice;
    if constexpr (white) {
        single = (pawns << 8) & empty & ~Global::rankMasks[7];
        // Built from the single steps, so a piece right in front of the pawn also blocks the
        // double step. The rank mask leaves just pawns from their start rank: 12 goes by 20 to 28,
        // while a pawn on 20 would reach 36 and is masked out.
        twice = (single << 8) & Global::rankMasks[3] & empty;
    } else {
        single = (pawns >> 8) & empty & ~Global::rankMasks[0];
        twice = (single >> 8) & Global::rankMasks[4] & empty;
    }
    constexpr int step = white ? 8 : -8;
    // The origin isn't known from the shifted set and is worked back from the target: a white step
    // to 20 came from 20 - 8 = 12, a black one to 44 from 44 + 8 = 52.
    for (Bitboard t = single; t;) {
        const int to = popLowest(t);
        add(to, to - step, o + PAWN, MoveType::ORDINARY, hist[to - step][to]);
    }
    for (Bitboard t = twice; t;) {
        const int to = popLowest(t);
        add(to, to - 2 * step, o + PAWN, MoveType::ORDINARY, hist[to - 2 * step][to]);
    }

    const auto& knightVals = white ? MoveOrder::wKnightVals : MoveOrder::bKnightVals;
    for (Bitboard f = pb[o + KNIGHT]; f;) {
        const int from = popLowest(f);
        for (Bitboard t = Chess::KnightMoveBoard[from] & empty; t;) {
            const int to = popLowest(t);
            // History plus five times the gain in square value, so a knight heading for a better
            // square goes ahead of one with equal history that retreats. Bishops below do the
            // same; rooks, queens and the king rely on history alone.
            add(to, from, o + KNIGHT, MoveType::ORDINARY,
                hist[from][to] + 5 * (knightVals[to] - knightVals[from]));
        }
    }
    for (Bitboard f = pb[o + BISHOP]; f;) {
        const int from = popLowest(f);
        for (Bitboard t = b.getMagicBishopMoves(from) & empty; t;) {
            const int to = popLowest(t);
            add(to, from, o + BISHOP, MoveType::ORDINARY,
                hist[from][to] + 5 * (MoveOrder::bishopVals[to] - MoveOrder::bishopVals[from]));
        }
    }
    for (Bitboard f = pb[o + ROOK]; f;) {
        const int from = popLowest(f);
        for (Bitboard t = b.getMagicRookMoves(from) & empty; t;) {
            const int to = popLowest(t);
            add(to, from, o + ROOK, MoveType::ORDINARY, hist[from][to]);
        }
    }
    for (Bitboard f = pb[o + QUEEN]; f;) {
        const int from = popLowest(f);
        for (Bitboard t = b.getQueenMoves(from) & empty; t;) {
            const int to = popLowest(t);
            add(to, from, o + QUEEN, MoveType::ORDINARY, hist[from][to]);
        }
    }

    const int king = Board::getPos(pb[o + KING]);
    Bitboard targets = Chess::KingMoveBoard[king];
    const int rights = white ? b.wCastle : b.bCastle;
    // Castling is looked up for rights above 1. The value 3 keeps just the queen-side target (2 or
    // 58), 2 just the king-side one (6 or 62), and a higher value keeps both.
    if (rights > 1) {
        Bitboard castles = white ? b.getWKingCastle(king) : b.getBKingCastle(king);
        const int home = white ? 4 : 60;
        if (rights == 3) castles &= Global::set_Mask[home - 2];
        if (rights == 2) castles &= Global::set_Mask[home + 2];
        targets |= castles;
    }
    // Occupied squares drop out here, as king captures come from captureMoves.
    for (Bitboard t = targets & empty; t;) {
        const int to = popLowest(t);
        int type = MoveType::ORDINARY;
        // An ordinary king step changes the square number by 1, 7, 8 or 9, so a difference of 2
        // from the home square can only be castling.
        if (king == (white ? 4 : 60)) {
            if (to == king + 2) type = MoveType::CASTLE_KING;
            if (to == king - 2) type = MoveType::CASTLE_QUEEN;
        }
        add(to, king, o + KING, type, hist[king][to]);
    }
    return n;
}

// Writes the quiet moves behind the start entries already in the list, usually the captures, and
// sorts just the new part. The result is the total count, not the number added.
int Engine::getMoves(int side, int32_t* moves, int start) {
    const int end = side == Side::WHITE ? quietMoves<Side::WHITE, true>(moves, start)
                                        : quietMoves<Side::BLACK, true>(moves, start);
    sortNonCaps(start, end, moves);
    return end;
}

// Fills the list from index 0 with captures, en passant and every promotion, including those by a
// plain push, and returns the count. Like the quiet moves they are pseudo-legal; even a king
// capture of a protected piece is listed. With Keyed false ordinary captures get value 0, but
// promotions and en passant keep their fixed values.
template <int S, bool Keyed>
int Engine::captureMoves(int32_t* moves) {
    constexpr bool white = S == Side::WHITE;
    constexpr int o = white ? 0 : 6;
    const Board& b = Tavrin;
    const auto& pb = b.pieceBoard;
    const Bitboard enemy = white ? b.blackpieces : b.whitepieces;
    const auto& squares = b.piece_in_square;
    const int passant = white ? b.passantB : b.passantW;
    constexpr Bitboard lastRank = white ? Global::rankMasks[7] : Global::rankMasks[0];
    int n = 0;

    // The ordering value of a capture: the victim's worth and the mover's bonus.
    auto captureValue = [](int captured, int bonus) { return Keyed ? MoveOrder::mvvValues[captured] + bonus : 0; };
    // Under-promotions first with value 0, the queen last with the top value.
    auto promotions = [&](int to, int from, int captured) {
        moves[n++] = makeMove(to, from, o + PAWN, captured, MoveType::PROMOTE_BISHOP, 0);
        moves[n++] = makeMove(to, from, o + PAWN, captured, MoveType::PROMOTE_KNIGHT, 0);
        moves[n++] = makeMove(to, from, o + PAWN, captured, MoveType::PROMOTE_ROOK, 0);
        moves[n++] = makeMove(to, from, o + PAWN, captured, MoveType::PROMOTE_QUEEN, QUEEN_PROMOTION_VALUE);
    };
    auto pawnCaptures = [&](Bitboard targets, int delta) {
        while (targets) {
            const int to = popLowest(targets);
            const int from = to - delta;
            // A passant of -1 matches no target. The square itself is empty, so the move is stored
            // with no captured piece and its type alone tells that a pawn disappears.
            if (to == passant) {
                moves[n++] = makeMove(to, from, o + PAWN, -1, MoveType::EN_PASSANT, EN_PASSANT_VALUE);
            } else if (Global::set_Mask[to] & lastRank) {
                promotions(to, from, squares[to]);
            } else {
                const int captured = squares[to];
                moves[n++] = makeMove(to, from, o + PAWN, captured, MoveType::ORDINARY,
                                      captureValue(captured, 4));
            }
        }
    };

    const Bitboard pawns = pb[o + PAWN];
    // The en passant square has to be added by hand: it is empty, so the enemy set doesn't contain
    // it.
    const Bitboard targets = enemy | (passant >= 0 ? Global::set_Mask[passant] : 0);
    if constexpr (white) {
        // The delta is the signed step from origin to target, so that from = to - delta holds for
        // both sides: white's 7 gives 28 - 7 = 21, black's -9 gives 28 + 9 = 37.
        pawnCaptures((pawns << 7) & targets & ~FILE_H, 7);
        pawnCaptures((pawns << 9) & targets & ~FILE_A, 9);
        // Promotions without capture, which quietMoves leaves out by masking the last rank.
        // Dropping them from either place without the other would lose or double them.
        for (Bitboard t = ((pawns & Global::rankMasks[6]) << 8) & ~b.bitboard; t;) {
            const int to = popLowest(t);
            promotions(to, to - 8, -1);
        }
    } else {
        pawnCaptures((pawns >> 9) & targets & ~FILE_H, -9);
        pawnCaptures((pawns >> 7) & targets & ~FILE_A, -7);
        for (Bitboard t = ((pawns & Global::rankMasks[1]) >> 8) & ~b.bitboard; t;) {
            const int to = popLowest(t);
            promotions(to, to + 8, -1);
        }
    }

    // The bonus ranks the attackers of one victim: pawn 4, knight and bishop 3, rook 2, queen 1,
    // king 0, so the cheaper piece tends to capture first.
    auto pieceCaptures = [&](int piece, int bonus, auto attacks) {
        for (Bitboard f = pb[piece]; f;) {
            const int from = popLowest(f);
            for (Bitboard t = attacks(from) & enemy; t;) {
                const int to = popLowest(t);
                const int captured = squares[to];
                moves[n++] = makeMove(to, from, piece, captured, MoveType::ORDINARY,
                                      captureValue(captured, bonus));
            }
        }
    };
    pieceCaptures(o + KNIGHT, 3, [](int s) { return Chess::KnightMoveBoard[s]; });
    pieceCaptures(o + BISHOP, 3, [&](int s) { return b.getMagicBishopMoves(s); });
    pieceCaptures(o + QUEEN, 1, [&](int s) { return b.getQueenMoves(s); });
    pieceCaptures(o + ROOK, 2, [&](int s) { return b.getMagicRookMoves(s); });
    pieceCaptures(o + KING, 0, [](int s) { return Chess::KingMoveBoard[s]; });
    return n;
}

// Sorts by the whole move word rather than an extracted value, so the order depends on how
// makeMove packs its fields. A change to that packing changes the capture order as well.
int Engine::getCaptures(int side, int32_t* moves) {
    const int n = side == Side::WHITE ? captureMoves<Side::WHITE, true>(moves) : captureMoves<Side::BLACK, true>(moves);
    // Insertion sort: short lists, mostly in order already.
    for (int i = 1; i < n; ++i) {
        const int32_t m = moves[i];
        int j = i;
        for (; j > 0 && moves[j - 1] > m; --j) moves[j] = moves[j - 1];
        moves[j] = m;
    }
    return n;
}

// Generates the replies to a check: king moves, then, against a single checker, its capture or a
// block. It must be called with the king in check. getLegalMoves hands this list out unfiltered,
// so attacked squares and pins have to be tested here. Captures and quiet moves are mixed, and
// both get their keys in moveOrder.
template <int S, bool Keyed>
int Engine::checkEscapes(int32_t* moves) {
    constexpr bool white = S == Side::WHITE;
    constexpr int o = white ? 0 : 6;
    constexpr int e = white ? 6 : 0;  // enemy piece code offset
    const Board& b = Tavrin;
    const auto& pb = b.pieceBoard;
    const Bitboard own = white ? b.whitepieces : b.blackpieces;
    const auto& squares = b.piece_in_square;
    auto& hist = history(S);
    int n = 0;

    auto add = [&](int to, int from, int piece, int captured, int type, int key) {
        moves[n] = makeMove(to, from, piece, captured, type, 0);
        if constexpr (Keyed) moveOrder[n] = key;
        ++n;
    };
    auto captureKey = [&](int to, int from, int passant) {
        // The unkeyed version skips the static exchange evaluation, whose result nobody would
        // read.
        if constexpr (!Keyed) return 0;
        const int see = SEE::getSEE(b, S, to, from, passant);
        return see >= 0 ? see + ESCAPE_BONUS : 0;
    };
    auto attacked = [&](int s) { return white ? b.isWhiteAttacked(s) : b.isBlackAttacked(s); };

    const int k = Board::getPos(pb[o + KING]);
    Bitboard escapes = Chess::KingMoveBoard[k] & ~own;
    int checkers = 0;
    int checker = -1;

    // A slider's line stays attacked behind the king once it steps back along it.
    const Bitboard diagonal = b.getMagicBishopMoves(k) & (pb[e + BISHOP] | pb[e + QUEEN]);
    for (Bitboard c = diagonal; c;) {
        checker = popLowest(c);
        const Bitboard d1 = Global::diag1Masks[Global::Diag1Groups[k]];
        const Bitboard line = (d1 & Global::set_Mask[checker]) ? d1 : Global::diag2Masks[Global::Diag2Groups[k]];
        // Takes the whole line from the king's squares but leaves the checker's own, which the
        // king may still capture. With the king on 12 and a rook on 60, the orthogonal loop below
        // removes 4 and 20 this way; 4 would otherwise look free, shielded by the king itself.
        escapes &= ~(line & ~Global::set_Mask[checker]);
        ++checkers;
    }
    const Bitboard orthogonal = b.getMagicRookMoves(k) & (pb[e + ROOK] | pb[e + QUEEN]);
    for (Bitboard c = orthogonal; c;) {
        checker = popLowest(c);
        const Bitboard line = Global::rankOf(checker) == Global::rankOf(k) ? Global::rankMasks[Global::rankOf(k)]
                                                                           : Global::fileMasks[Global::fileOf(k)];
        escapes &= ~(line & ~Global::set_Mask[checker]);
        ++checkers;
    }
    // Has to be read before knights and pawns are counted, because a block only helps against a
    // slider.
    const bool sliderCheck = checkers > 0;

    for (Bitboard t = escapes; t;) {
        const int to = popLowest(t);
        if (attacked(to)) continue;
        const int captured = squares[to];
        add(to, k, o + KING, captured, MoveType::ORDINARY,
            captured != NONE ? captureKey(to, k, -1) : hist[k][to]);
    }

    // Two sliders already leave nothing but king moves, so further checkers needn't be counted.
    if (checkers < 2) {
        const Bitboard knights = Chess::KnightMoveBoard[k] & pb[e + KNIGHT];
        // Pawn attacks are looked up in reverse: the squares a white pawn on the king's square
        // would attack are those from which a black pawn attacks it.
        const Bitboard pawns = (white ? Chess::WhitePawnAttackBoard[k] : Chess::BlackPawnAttackBoard[k]) & pb[e + PAWN];
        for (Bitboard c = knights | pawns; c;) {
            checker = popLowest(c);
            ++checkers;
        }
    }
    // In a double check no single capture or block answers both checkers, and the list ends with
    // the king moves.
    if (checkers == 1) {
        const int c = checker;
        constexpr Bitboard lastRank = white ? Global::rankMasks[7] : Global::rankMasks[0];
        // Moves of one piece onto a square, as all four promotions when a pawn
        // arrives on the last rank.
        auto addTo = [&](int to, int from, int captured, int key) {
            const int piece = squares[from];
            if (Piece::kind(piece) == PAWN && (Global::set_Mask[to] & lastRank)) {
                add(to, from, piece, captured, MoveType::PROMOTE_KNIGHT, key);
                add(to, from, piece, captured, MoveType::PROMOTE_ROOK, key);
                add(to, from, piece, captured, MoveType::PROMOTE_BISHOP, key);
                // All four promotions share one key, and the stable sort keeps them in this order.
                // The queen is added last, so it is tried first of the four.
                add(to, from, piece, captured, MoveType::PROMOTE_QUEEN, key);
            } else {
                add(to, from, piece, captured, MoveType::ORDINARY, key);
            }
        };

        // Capture the checker.
        for (Bitboard f = b.getAttack2(c) & own & ~pb[o + KING]; f;) {
            const int from = popLowest(f);
            if (SEE::isPinned(b, S, c, from)) continue;
            addTo(c, from, squares[c], captureKey(c, from, -1));
        }
        // Take a checking pawn en passant.
        const int passant = white ? b.passantB : b.passantW;
        // Applies when the checker is the pawn that has just made a double step: a black pawn from
        // 52 to 36 passed 44, which is 36 + 8. For a white checker the passed square lies 8 below.
        if (Piece::kind(squares[c]) == PAWN && passant == c + (white ? 8 : -8)) {
            const Bitboard attackers = (white ? Chess::BlackPawnAttackBoard[passant] : Chess::WhitePawnAttackBoard[passant]) & pb[o + PAWN];
            for (Bitboard f = attackers; f;) {
                const int from = popLowest(f);
                if (SEE::isPinned(b, S, passant, from)) continue;
                add(passant, from, o + PAWN, -1, MoveType::EN_PASSANT, captureKey(passant, from, passant));
            }
        }
        // Step into the line of a checking slider.
        if (sliderCheck) {
            // The set is empty when the slider stands next to the king, so no block is generated.
            // A pawn that blocks on the last rank gets its four promotions from addTo.
            for (Bitboard between_ = Lines::between[k][c]; between_;) {
                const int to = popLowest(between_);
                for (Bitboard f = b.getMovesTo(to) & own; f;) {
                    const int from = popLowest(f);
                    if (SEE::isPinned(b, S, to, from)) continue;
                    addTo(to, from, -1, hist[from][to]);
                }
            }
        }
    }
    return n;
}

// One sort over the whole list is enough, since escapes that capture have moveOrder keys too.
int Engine::getCheckEscapes(int side, int32_t* moves) {
    const int n = side == Side::WHITE ? checkEscapes<Side::WHITE, true>(moves) : checkEscapes<Side::BLACK, true>(moves);
    sortNonCaps(0, n, moves);
    return n;
}

// Lists all moves of side, or its escapes when check is set, and returns the count. Unordered
// lists hold the same moves in generation order and leave moveOrder alone. The capture call is the
// innermost argument, so it runs first and its count becomes the index where the quiet moves
// start.
int Engine::generate(int side, bool check, int32_t* moves, bool ordered) {
    if (ordered) return check ? getCheckEscapes(side, moves) : getMoves(side, moves, getCaptures(side, moves));
    if (side == Side::WHITE)
        return check ? checkEscapes<Side::WHITE, false>(moves)
                     : quietMoves<Side::WHITE, false>(moves, captureMoves<Side::WHITE, false>(moves));
    return check ? checkEscapes<Side::BLACK, false>(moves)
                 : quietMoves<Side::BLACK, false>(moves, captureMoves<Side::BLACK, false>(moves));
}

// Copies up to two distinct stored moves for the current position to dst, which needs room for
// both, and returns how many there were. An entry without a move counts as none. The moves are
// passed on as stored, with no test against the board.
int Engine::getHashMoves(int index, int32_t* dst) const {
    const TransTable& table = *shared.HashTable;
    TransTable::Entry entry;
    const int slot = table.hasHash(index, Tavrin.hashValue2, entry);
    if (slot == TransTable::NO_MATCH) return 0;
    int n = 0;
    if (entry.move != 0) dst[n++] = entry.move;
    // The second entry is looked up only after a match in slot 0; a match elsewhere has no further
    // entry to add.
    if (slot == 0 && table.hasSecondHash(index, Tavrin.hashValue2, entry) != TransTable::NO_MATCH) {
        const int32_t m = entry.move;
        // Both entries may hold the same move, which would otherwise be searched twice. If the
        // first had no move, the second one becomes dst[0].
        if (m != 0 && (n == 0 || dst[0] != m)) dst[n++] = m;
    }
    return n;
}

// Finds the pieces of side that alone shield their king from an enemy slider. The attacks are
// computed with just enemy pieces as blockers, so they pass through own pieces but stop at the
// first enemy one.
Bitboard Engine::pinnedPieces(int side) const {
    const Board& b = Tavrin;
    const int o = side == Side::WHITE ? 0 : 6, e = 6 - o;
    const Bitboard own = side == Side::WHITE ? b.whitepieces : b.blackpieces;
    const Bitboard enemy = b.bitboard & ~own;
    const int k = Board::getPos(b.pieceBoard[o + KING]);
    // Enemy sliders that would attack the king if no own piece stood between.
    Bitboard snipers = (Board::rookAttacks(k, enemy) & (b.pieceBoard[e + ROOK] | b.pieceBoard[e + QUEEN])) |
                       (Board::bishopAttacks(k, enemy) & (b.pieceBoard[e + BISHOP] | b.pieceBoard[e + QUEEN]));
    Bitboard pinned = 0;
    while (snipers) {
        const Bitboard blockers = Lines::between[k][popLowest(snipers)] & b.bitboard;
        // Clearing the lowest bit leaves 0 exactly when one piece stands between. King on 4, rook
        // on 60 and a lone own knight on 12: the knight is pinned. Add an own pawn on 20 and
        // neither is. An empty line means the slider already gives check, and nothing is pinned by
        // it.
        if (blockers && !(blockers & (blockers - 1))) pinned |= blockers & own;
    }
    return pinned;
}

// Overwrites the search board with the game position, so it must not run while a search is using
// Tavrin. A result of 0 means checkmate or stalemate.
int Engine::getLegalMoves(int32_t* moves) {
    Tavrin.copyPosition(game, false);
    const int side = Tavrin.turn;
    // The escapes were tested for pins and attacked squares as they were made, so they skip the
    // filter below.
    if (inCheck(side)) return getCheckEscapes(side, moves);
    int n = getMoves(side, moves, getCaptures(side, moves));
    int legal = 0;
    // Filters in place: legal never passes i, so no unread move is overwritten, and the order is
    // kept. The keys in moveOrder aren't moved along and no longer match the list once a move has
    // been dropped.
    for (int i = 0; i < n; ++i)
        if (Tavrin.keepsKingSafe(moves[i])) moves[legal++] = moves[i];
    return legal;
}
