#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "board/Global.h"
#include "board/MoveFunctions.h"
#include "search/SEE.h"

namespace {

constexpr int W = Side::WHITE, B = Side::BLACK;

constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
int packed(int code, const char* square) { return SEE::SEEvalues[code] * 64 + sq(square); }

// Rooks, knights and bishops by several routes, with the kings out of the way.
const char* const PINS = "3r3k/b7/3R1p2/2B1P3/rR1K1N1q/2N1P3/3Q4/r2r2b1 w - - 0 1";
// Fourteen white pieces besides the capturer bear on d5.
const char* const CROWD = "B2r2B1/2N1N3/1N3N2/Q2n3R/1NP1PN2/2N1N1k1/8/3R3K w - - 0 1";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(SEETest, ExchangeValues) {
    struct Case {
        const char* name;
        const char* fen;
        int side;
        const char* to;
        const char* from;
        int passant;
        int expected;
    };
    const Case cases[] = {
        {"pawn takes undefended queen", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", W, "d5", "e4", -1, 45},
        {"rook takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", W, "d5", "d1", -1,
         -20},
        {"black rook takes pawn defended by pawn", "3rk3/8/8/8/3P4/4P3/8/4K3 b - - 0 1", B, "d4", "d8",
         -1, -20},
        {"knight takes knight defended by pawn", "4k3/8/2p5/3n4/8/4N3/8/4K3 w - - 0 1", W, "d5", "e3",
         -1, 0},
        // NxN, BxN, RxB and Black has nothing left.
        {"rook wins the recapturing bishop", "6k1/1b6/8/3n4/8/4N3/8/3R2K1 w - - 0 1", W, "d5", "e3", -1,
         17},
        // The rear rook only joins through the one in front of it.
        {"doubled rooks", "3r2k1/8/8/3r4/8/8/3R4/3R2K1 w - - 0 1", W, "d5", "d2", -1, 25},
        // The black rook on d1 sees d5 once the capturer has left d2.
        {"enemy rook behind the capturer", "6k1/8/8/3p4/8/7K/3R4/3r4 w - - 0 1", W, "d5", "d2", -1, -20},
        // NxN RxN RxR RxR QxR: the queen behind the rook settles it.
        {"own queen behind a later capturer", "3r3k/3r4/8/3n4/8/3RN3/3Q4/7K w - - 0 1", W, "d5", "e3",
         -1, 17},
        // RxP RxR, and QxR would lose the queen to the rook behind.
        {"stops before losing the queen", "3r3k/3r4/8/3p4/8/3R4/3Q4/7K w - - 0 1", W, "d5", "d3", -1,
         -20},
        // NxP PxN, RxP would meet the black rook that the white rook uncovers.
        {"enemy rook behind a later capturer", "7k/8/2p5/3p4/8/3RN2K/8/3r4 w - - 0 1", W, "d5", "e3", -1,
         -12},
        // NxP BxN BxB RxB RxR: the b7 bishop joins behind the black bishop.
        {"own bishop behind the recapturer", "3r3k/1B6/2b5/3p4/5N2/8/8/3R3K w - - 0 1", W, "d5", "f4",
         -1, 5},
        // A lone capturer meets the first recapture and the exchange ends there,
        // without looking behind the recapturer (the b7 bishop does not join).
        {"lone capturer stops at the recapture", "7k/1B6/2b5/3p4/8/8/8/3R3K w - - 0 1", W, "d5", "d1",
         -1, -20},
        // The rows below give another value when a list is not kept in order.
        // NxP NxN BxN RxB: the knight recaptures before the rook on the lower square.
        {"least valuable recapturer first", "7k/8/5n2/r2p4/8/1B2N3/8/7K w - - 0 1", W, "d5", "e3", -1,
         -12},
        // NxN PxN PxP BxP QxB, not QxP BxQ.
        {"pawn follows before the queen", "7k/5b2/2p5/3n4/4PN2/8/8/3Q3K w - - 0 1", W, "d5", "f4", -1, 5},
        {"own bishop behind the recapturer goes before the queen",
         "3r3k/1B6/2b5/3p4/5N2/8/8/3Q3K w - - 0 1", W, "d5", "f4", -1, 5},
        {"own bishop behind a later capturer goes before the queen",
         "3r3k/1b6/2p5/3n4/2P5/1B2N3/8/3Q3K w - - 0 1", W, "d5", "e3", -1, 5},
        {"enemy bishop behind the recapturer goes before the queen",
         "3q3k/1b6/2p5/3n4/4PN2/8/8/3R3K w - - 0 1", W, "d5", "f4", -1, 0},
        {"enemy bishop behind a later capturer goes before the queen",
         "3q3k/8/2p5/3n4/2P2N2/1b6/8/3R3K w - - 0 1", W, "d5", "f4", -1, 0},
        {"white en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", W, "d6", "e5", sq("d6"), 5},
        {"black en passant, recaptured", "4k3/8/8/8/3pP3/8/5P2/4K3 b - e3 0 1", B, "e3", "d4", sq("e3"),
         0},
        {"crowd, pawn takes", CROWD, W, "d5", "c4", -1, 17},
        // QxN RxQ PxR.
        {"crowd, queen takes", CROWD, W, "d5", "a5", -1, -3},
    };
    Board board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.acceptFen(c.fen);
        EXPECT_EQ(SEE::getSEE(board, c.side, sq(c.to), sq(c.from), c.passant), c.expected);
    }
}

TEST(SEETest, HiddenAttackers) {
    struct Case {
        const char* name;
        const char* fen;
        const char* to;
        const char* from;
        int expected;
    };
    const char* const rank = "4k3/8/8/Q2p2rR/8/8/8/4K3 w - - 0 1";
    const Case cases[] = {
        {"knight capture has no line", "4k3/8/2p5/3n4/8/4N3/8/4K3 w - - 0 1", "d5", "e3", -1},
        {"rook behind a bishop", "4k3/8/8/3p4/2B5/1R6/8/4K3 w - - 0 1", "d5", "c4", -1},
        {"queen behind a bishop", "4k3/8/8/3p4/2B5/1Q6/8/4K3 w - - 0 1", "d5", "c4",
         packed(Piece::WQUEEN, "b3")},
        {"bishop behind a rook", "4k3/8/8/3p4/8/3R4/3B4/4K3 w - - 0 1", "d5", "d3", -1},
        {"knight shields the queen", "4k3/8/8/3p4/8/3R4/3N4/3QK3 w - - 0 1", "d5", "d3", -1},
        {"enemy rook behind", "6k1/8/8/3p4/8/7K/3R4/3r4 w - - 0 1", "d5", "d2",
         packed(Piece::BROOK, "d1")},
        {"rank, looking east", rank, "d5", "g5", packed(Piece::WROOK, "h5")},
        {"rank, looking west", rank, "g5", "d5", packed(Piece::WQUEEN, "a5")},
        {"bishop behind a knight", KIWIPETE, "e5", "f6", packed(Piece::BBISHOP, "g7")},
    };
    Board board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.acceptFen(c.fen);
        EXPECT_EQ(SEE::hasHidden(board, sq(c.to), sq(c.from)), c.expected);
    }
}

TEST(SEETest, Pins) {
    struct Case {
        const char* name;
        const char* fen;
        int side;
        const char* to;
        const char* from;
        bool expected;
    };
    const Case cases[] = {
        {"off the file", "k3r3/8/8/8/4R3/8/8/4K3 w - - 0 1", W, "d4", "e4", true},
        {"along the file", "k3r3/8/8/8/4R3/8/8/4K3 w - - 0 1", W, "e6", "e4", false},
        {"takes the pinner", "k3r3/8/8/8/4R3/8/8/4K3 w - - 0 1", W, "e8", "e4", false},
        {"second piece between", "k3r3/8/8/8/4R3/8/4P3/4K3 w - - 0 1", W, "d4", "e4", false},
        {"the king itself", "k3r3/8/8/8/4R3/8/8/4K3 w - - 0 1", W, "d1", "e1", false},
        {"king above, black", "4k3/8/4b3/8/8/8/8/4R1K1 b - - 0 1", B, "d5", "e6", true},
        {"king above, blocked", "4k3/4p3/4b3/8/8/8/8/4R1K1 b - - 0 1", B, "d5", "e6", false},
        {"rank pin", "4k3/8/8/8/K1N4q/8/8/8 w - - 0 1", W, "b2", "c4", true},
        {"slider off the king's line", "4k3/8/4q3/8/K1N5/8/8/8 w - - 0 1", W, "b2", "c4", false},
        {"a1-h8 diagonal, off the line", "7q/8/8/8/8/2B5/8/K6k w - - 0 1", W, "b4", "c3", true},
        {"a1-h8 diagonal, along", "7q/8/8/8/8/2B5/8/K6k w - - 0 1", W, "d4", "c3", false},
        {"file, pinner above", PINS, W, "e6", "d6", true},
        {"file, along", PINS, W, "d7", "d6", false},
        {"rank, pinner east", PINS, W, "e6", "f4", true},
        {"diagonal, takes the pinner", PINS, W, "a7", "c5", false},
        {"diagonal, pinner south-east", PINS, W, "e4", "e3", true},
        {"rook on a diagonal pins nothing", PINS, W, "b5", "c3", false},
        {"file, pinner below", PINS, W, "e2", "d2", true},
        {"file, takes the pinner below", PINS, W, "d1", "d2", false},
        {"rank, pinner west", PINS, W, "b5", "b4", true},
        {"pawn in front of the slider", PINS, W, "e6", "e5", false},
        {"no line to the king", KIWIPETE, W, "f4", "f3", false},
    };
    Board board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.acceptFen(c.fen);
        EXPECT_EQ(SEE::isPinned(board, c.side, sq(c.to), sq(c.from)), c.expected);
    }
}

// Unit step (df, dr) from a towards b when they share a rank, file or diagonal.
bool unitStep(int a, int b, int& df, int& dr) {
    const int fd = Global::fileOf(b) - Global::fileOf(a), rd = Global::rankOf(b) - Global::rankOf(a);
    if (a == b || (fd != 0 && rd != 0 && std::abs(fd) != std::abs(rd))) return false;
    df = (fd > 0) - (fd < 0);
    dr = (rd > 0) - (rd < 0);
    return true;
}

// First occupied square from s stepping (df, dr), s excluded, or -1.
int firstPiece(const Board& b, int s, int df, int dr) {
    int f = Global::fileOf(s) + df, r = Global::rankOf(s) + dr;
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr)
        if (b.piece_in_square[8 * r + f] != Piece::NONE) return 8 * r + f;
    return -1;
}

bool slidesAlong(int code, bool diagonal) {
    const int k = Piece::kind(code);
    return k == Piece::QUEEN || k == (diagonal ? Piece::BISHOP : Piece::ROOK);
}

// Square-by-square walks as a reference for every pair of squares, including a
// square paired with itself (which must merely be answered).
TEST(SEETest, AgreesWithBoardWalksOnEverySquarePair) {
    Board board;
    for (const char* fen : {PINS, CROWD, KIWIPETE}) {
        SCOPED_TRACE(fen);
        board.acceptFen(fen);
        for (int to = 0; to < 64; ++to) {
            for (int from = 0; from < 64; ++from) {
                const int h = SEE::hasHidden(board, to, from);
                int df, dr;
                int expected = -1;
                if (unitStep(to, from, df, dr)) {
                    const int s = firstPiece(board, from, df, dr);
                    if (s >= 0 && slidesAlong(board.piece_in_square[s], df != 0 && dr != 0))
                        expected = SEE::SEEvalues[board.piece_in_square[s]] * 64 + s;
                    ASSERT_EQ(h, expected) << "to " << to << " from " << from;
                } else if (to == from) {
                    ASSERT_TRUE(h == -1 || (h >= 5 * 64 && h < 61 * 64)) << h;
                } else {
                    ASSERT_EQ(h, -1) << "to " << to << " from " << from;
                }
            }
        }

        for (int side : {W, B}) {
            const int king = std::countr_zero(board.pieceBoard[side == W ? Piece::WKING : Piece::BKING]);
            for (int from = 0; from < 64; ++from) {
                const int p = board.piece_in_square[from];
                if (p == Piece::NONE || (Piece::colour(p) == 0) != (side == W)) continue;
                for (int to = 0; to < 64; ++to) {
                    bool expected = false;
                    int df, dr;
                    if (unitStep(from, king, df, dr)) {
                        const int tf = Global::fileOf(to) - Global::fileOf(from);
                        const int tr = Global::rankOf(to) - Global::rankOf(from);
                        const bool onLine = tf * dr == tr * df;
                        const int beyond = firstPiece(board, from, -df, -dr);
                        expected = !onLine && firstPiece(board, from, df, dr) == king && beyond >= 0 &&
                                   (Piece::colour(board.piece_in_square[beyond]) == 0) != (side == W) &&
                                   slidesAlong(board.piece_in_square[beyond], df != 0 && dr != 0);
                    }
                    ASSERT_EQ(SEE::isPinned(board, side, to, from), expected)
                        << "side " << side << " to " << to << " from " << from;
                }
            }
        }
    }
}

// Whatever follows, the opponent may stop at once and the mover may stop after
// the first recapture, so every exchange lies between those two outcomes.
TEST(SEETest, EveryCaptureLiesBetweenItsFirstTwoOutcomes) {
    Board board;
    for (const char* fen : {PINS, CROWD, KIWIPETE}) {
        SCOPED_TRACE(fen);
        board.acceptFen(fen);
        for (int to = 0; to < 64; ++to) {
            const int victim = board.piece_in_square[to];
            if (victim == Piece::NONE) continue;
            const Bitboard attackers = board.getAttack2(to);
            for (int from = 0; from < 64; ++from) {
                const int p = board.piece_in_square[from];
                if (!(attackers & Global::set_Mask[from]) || Piece::colour(p) == Piece::colour(victim))
                    continue;
                const int side = Piece::colour(p) == 0 ? W : B;
                const int v = SEE::getSEE(board, side, to, from, -1);
                EXPECT_LE(v, SEE::SEEvalues[victim]) << to << " " << from;
                EXPECT_GE(v, SEE::SEEvalues[victim] - SEE::SEEvalues[p]) << to << " " << from;
            }
        }
    }
}

}  // namespace
