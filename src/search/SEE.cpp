#include "search/SEE.h"

#include <bit>

#include "board/Board.h"
#include "board/Global.h"
#include "board/MoveFunctions.h"

namespace {

// Room for every piece that can join one exchange: no more than 64 pieces
// exist and each enters a list at most once (the captured piece counts as O[0]).
constexpr int LIST_SIZE = 64;
// Beyond every exchange value: the open bounds of the capture sequence's minimax.
constexpr int NO_BOUND = 20000;

// A list of packed attackers (value * 64 + square), the least valuable of the
// pieces still to capture first.
struct AttackerList {
    int entry[LIST_SIZE];
    int count = 0;

    void append(int packed) {
        if (count < LIST_SIZE) entry[count++] = packed;
    }
    // Sorts entry[from..count-1] ascending: by value, then by square. The tail is
    // short and nearly sorted, which insertion sort handles best.
    void sortFrom(int from) {
        for (int i = from + 1; i < count; ++i) {
            const int v = entry[i];
            int j = i - 1;
            while (j >= from && entry[j] > v) {
                entry[j + 1] = entry[j];
                --j;
            }
            entry[j + 1] = v;
        }
    }
};

constexpr int NO_LINE = 0;

// Step between two squares along a rank (+-1), file (+-8) or diagonal (+-7, +-9),
// or NO_LINE. With r the rank distance, t - s = 8 * (rank difference) + (file
// difference) and the file difference is at most 7 in size, so (t - s) / r lands
// on +-7, +-8 or +-9 exactly when the squares share a file or diagonal. s == t
// counts as the rank, westwards.
int direction(int s, int t) {
    const int r = Global::absInt(Global::rankOf(t) - Global::rankOf(s));
    if (r == 0) return t > s ? 1 : -1;
    const int d = t - s;
    if (d % r != 0) return NO_LINE;
    const int q = d / r;
    switch (q) {
        case 7: case 8: case 9: case -7: case -8: case -9: return q;
        default: return NO_LINE;
    }
}

bool isDiagonal(int q) { return q == 7 || q == -7 || q == 9 || q == -9; }

// Ray from s, s excluded, stepping by q.
Bitboard ray(int q, int s) {
    switch (q) {
        case 1: return Global::plus1[s];
        case -1: return Global::minus1[s];
        case 7: return Global::plus7[s];
        case -7: return Global::minus7[s];
        case 8: return Global::plus8[s];
        case -8: return Global::minus8[s];
        case 9: return Global::plus9[s];
        case -9: return Global::minus9[s];
        default: return 0;
    }
}

// The rank, file or diagonal through s that the step q runs along.
Bitboard lineThrough(int q, int s) {
    switch (q) {
        case 1: case -1: return Global::rankMasks[Global::rankOf(s)];
        case 8: case -8: return Global::fileMasks[Global::fileOf(s)];
        case 9: case -9: return Global::diag2Masks[Global::Diag2Groups[s]];
        default: return Global::diag1Masks[Global::Diag1Groups[s]];
    }
}

bool onSameLine(int q, int a, int b) {
    switch (q) {
        case 1: case -1: return Global::rankOf(a) == Global::rankOf(b);
        case 8: case -8: return Global::fileOf(a) == Global::fileOf(b);
        case 9: case -9: return Global::Diag2Groups[a] == Global::Diag2Groups[b];
        default: return Global::Diag1Groups[a] == Global::Diag1Groups[b];
    }
}

int squareOf(int packed) { return packed & 63; }
int valueOf(int packed) { return packed / 64; }

}  // namespace

namespace SEE {

int hasHidden(const Board& board, int to, int from) {
    const int q = direction(from, to);
    if (q == NO_LINE) return -1;
    const bool diagonal = isDiagonal(q);
    // The slider attacks of from stop at the first piece behind it; keeping only
    // sliders leaves that piece if it can slide at all.
    const Bitboard reach = diagonal ? board.getMagicBishopMoves(from) : board.getMagicRookMoves(from);
    const Bitboard behind = ray(-q, from) & reach & board.slidePieces;
    if (behind == 0) return -1;
    const int s = std::countr_zero(behind);
    const int p = board.piece_in_square[s];
    const int kind = Piece::kind(p);
    if (diagonal ? kind == Piece::ROOK : kind == Piece::BISHOP) return -1;
    return SEE::SEEvalues[p] * 64 + s;
}

int getSEE(const Board& board, int side, int to, int from, int passant) {
    const Bitboard own = side == Side::BLACK ? board.blackpieces : board.whitepieces;
    const Bitboard enemy = side == Side::BLACK ? board.whitepieces : board.blackpieces;

    // O: the captured piece, then the opponent's recapturers; M: the capturer, then
    // the mover's followers.
    AttackerList O, M;
    const int captured = passant == to ? Piece::WPAWN : board.piece_in_square[to];
    // An empty target (a quiet move) has nothing to win.
    O.append(captured < 0 ? 0 : SEE::SEEvalues[captured] * 64);
    M.append(SEE::SEEvalues[board.piece_in_square[from]] * 64 + from);

    const auto enter = [&](int h) {
        if (h == -1) return;
        if (own & Global::set_Mask[squareOf(h)])
            M.append(h);
        else
            O.append(h);
    };
    enter(hasHidden(board, to, from));

    const Bitboard attackers = board.getAttack2(to);
    if (O.count == 1 && (attackers & enemy) == 0) return valueOf(O.entry[0]);

    for (Bitboard b = attackers & enemy; b != 0; b &= b - 1) {
        const int s = std::countr_zero(b);
        O.append(SEE::SEEvalues[board.piece_in_square[s]] * 64 + s);
    }
    if (O.count == 1) return valueOf(O.entry[0]);
    O.sortFrom(1);

    const Bitboard followers = attackers & own & ~Global::set_Mask[from];
    if (M.count == 1 && followers == 0) return valueOf(O.entry[0]) - valueOf(M.entry[0]);
    for (Bitboard b = followers; b != 0; b &= b - 1) {
        const int s = std::countr_zero(b);
        M.append(SEE::SEEvalues[board.piece_in_square[s]] * 64 + s);
    }
    M.sortFrom(1);

    // Minimax over the capture sequence in which either side may stop after any
    // capture of the other: beta is the opponent's best stopping point, alpha the
    // mover's. At step n the mover's M[n] takes O[n] and the opponent's O[n+1]
    // takes M[n]; the board stays as it is, and a slider joins when the piece in
    // front of it captures.
    int sum = 0, alpha = -NO_BOUND, beta = NO_BOUND;
    for (int n = 0;; ++n) {
        if (n > 0) {
            const int h = hasHidden(board, to, squareOf(M.entry[n]));
            if (h != -1) {
                if (own & Global::set_Mask[squareOf(h)]) {
                    if (n < O.count - 1) {
                        M.append(h);
                        M.sortFrom(n + 1);
                    }
                } else {
                    O.append(h);
                    O.sortFrom(n + 1);
                }
            }
        }

        sum += valueOf(O.entry[n]);
        if (sum < beta) beta = sum;
        if (alpha >= beta) return alpha;
        if (n == O.count - 1) return beta;

        const int h = hasHidden(board, to, squareOf(O.entry[n + 1]));
        if (h != -1) {
            if (own & Global::set_Mask[squareOf(h)]) {
                M.append(h);
                M.sortFrom(n + 1);
            } else if (n < M.count - 1) {
                O.append(h);
                O.sortFrom(n + 2);
            }
        }

        sum -= valueOf(M.entry[n]);
        if (alpha < sum) {
            if (sum >= beta) return beta;
            alpha = sum;
        }
        if (n == M.count - 1) return alpha;
    }
}

bool isPinned(const Board& board, int side, int to, int from) {
    const Bitboard kingBoard =
        side == Side::BLACK ? board.pieceBoard[Piece::BKING] : board.pieceBoard[Piece::WKING];
    if (kingBoard == 0) return false;
    const int king = std::countr_zero(kingBoard);
    const Bitboard enemySliders =
        (side == Side::BLACK ? board.whitepieces : board.blackpieces) & board.slidePieces;

    if (from == king) return false;
    const int q = direction(from, king);
    if (q == NO_LINE) return false;
    // Moving along the pin line keeps the king covered.
    if (onSameLine(q, from, to)) return false;

    // Nothing may stand between the piece and its king. Along a positive ray the
    // nearest occupied square is the lowest one.
    if (q > 0) {
        if (std::countr_zero(ray(q, from) & board.bitboard) != king) return false;
    } else {
        if (std::countr_zero(ray(-q, king) & board.bitboard) != from) return false;
    }

    return (board.getAttack2(from) & enemySliders & lineThrough(q, from)) != 0;
}

}  // namespace SEE
