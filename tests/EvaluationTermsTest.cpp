// The evaluation terms on small positions, each value worked out by hand from
// the term's rules. Scores are from Black's point of view: good for White is
// negative.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/Board.h"
#include "eval/Evaluation2.h"

namespace {

int sq(const char* name) { return 8 * (name[1] - '1') + (name[0] - 'a'); }

Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= Bitboard{1} << sq(n);
    return b;
}

struct Fixture {
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluation2> eval = std::make_unique<Evaluation2>(*board);
    // Evaluates fen and returns the evaluator with its fields.
    const Evaluation2& at(const std::string& fen) {
        board->acceptFen(fen);
        eval->getEval(board->turn);
        return *eval;
    }
};

// ---- driver: king zones, pawn files, game phase ------------------------------------------

TEST(EvaluationDriver, KingZones) {
    Fixture f;
    const Evaluation2& e = f.at("8/8/4K3/8/8/k7/3P4/8 w - - 0 1");
    EXPECT_EQ(e.whiteKingZone, squares({"d6", "e6", "f6", "d7", "e7", "f7", "d8", "e8", "f8"}));
    EXPECT_EQ(e.blackKingZone, squares({"a1", "b1", "c1", "a2", "b2", "c2", "a3", "b3", "c3"}));
    for (const char* fen : {"8/6K1/8/8/8/8/1k1P4/8 w - - 0 1", "6K1/8/8/8/8/8/3P4/1k6 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        f.at(fen);
        EXPECT_EQ(e.whiteKingZone, 0u);
        EXPECT_EQ(e.blackKingZone, 0u);
    }
}

TEST(EvaluationDriver, RearmostPawnPerFile) {
    Fixture f;
    const Evaluation2& e = f.at("4k3/2p5/8/2p5/3P4/8/3P4/4K3 w - - 0 1");
    const std::array<uint8_t, 8> white = {7, 7, 7, 1, 7, 7, 7, 7}, black = {0, 0, 6, 0, 0, 0, 0, 0};
    EXPECT_EQ(e.wPawnFileVals, white);
    EXPECT_EQ(e.bPawnFileVals, black);
}

TEST(EvaluationDriver, GamePhase) {
    Fixture f;
    // 2500 on the board: the ending's king placement replaces king safety.
    // kingVals: e5 = 8, g1 = -2.
    const Evaluation2& e = f.at("r6r/pp6/8/4k3/8/8/5PPP/2RR2K1 w - - 0 1");
    EXPECT_EQ(e.endGameCoefficient, 1.0);
    EXPECT_EQ(e.endKingSafety, 10);
    EXPECT_EQ(e.wkingSafety, 0);
    EXPECT_EQ(e.bkingSafety, 0);
    f.at("r6r/ppp5/8/4k3/8/8/5PPP/2RR2K1 w - - 0 1");  // 2600
    EXPECT_EQ(e.endGameCoefficient, 5500 / 5600.0);
    EXPECT_EQ(e.endKingSafety, 0);
    // A promoted queen puts 8900 on the board: the factor goes below zero.
    f.at("rnbqkbnr/pppppppp/8/8/8/Q7/1PPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(e.endGameCoefficient, -800 / 5600.0);
}

// ---- pawn structure and passed pawns -------------------------------------------------------

TEST(EvaluationPawns, StructureAndPassedScores) {
    struct Case {
        const char* fen;
        int pawnScore, passScore;
    };
    for (const Case c : {
             // e2: +10 placement, +10 isolated. Passed on rank 2, g = 1: -7 - 16, the
             // white king touches e2 (-3), the black king 6 ranks away (-6).
             Case{"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 20, -32},
             // e2 e3 e4: placement -13, doubled 20 + 50, isolated 30. Passers
             // e2 -27 / 3, e3 -43 / 3, e4 -65.
             Case{"4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", 87, -88},
             // a4 is not backward: b2 can come up to b3, which no black pawn guards.
             // Black's b6 is isolated.
             Case{"4k3/8/1p6/8/P7/8/1P6/4K3 w - - 0 1", -12, 0},
             // With c4 guarding b3, a4 and b2 are backward (-3 + 14 + 10); b6 and c4
             // are backward for Black (7 - 10, and -14 with no white pawn on the c-file).
             Case{"4k3/8/1p6/8/P1p5/8/1P6/4K3 w - - 0 1", 4, 0},
             // d3 cannot advance past e5's guard and has no neighbour behind it: 14.
             Case{"4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", 4, 0},
             // b7 with nothing around it, g = 1, 1500 on the board (no king term):
             // -100 - 46.
             Case{"7k/1P6/4r3/8/8/8/6Q1/7K w - - 0 1", 0, -146},
         }) {
        SCOPED_TRACE(c.fen);
        Fixture f;
        const Evaluation2& e = f.at(c.fen);
        EXPECT_EQ(e.pawnScore, c.pawnScore);
        if (c.passScore) {
            EXPECT_EQ(e.passScore, c.passScore);
        }
    }
}

TEST(EvaluationPawns, PassedPawnSet) {
    Fixture f;
    // A black pawn level with the white one on the next file does not stop it.
    f.at("4k3/8/8/8/3pP3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(f.eval->getPassedPawnsBits(), squares({"d4", "e4"}));
    // One a rank higher does, and the white pawn stops it in turn.
    f.at("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(f.eval->getPassedPawnsBits(), 0u);
    EXPECT_EQ(f.eval->passScore, 0);
}

// ---- piece terms --------------------------------------------------------------------------

TEST(EvaluationPieces, KnightMobilitySkipsSquaresEnemyPawnsGuard) {
    Fixture f;
    // Na1 reaches b3 (black knight, guarded by c4) and c2: only c2 counts (-4).
    // Nb3 reaches six squares (+24), c4 can push (+2).
    const Evaluation2& e = f.at("7k/8/8/8/2p5/1n6/8/N6K w - - 0 1");
    EXPECT_EQ(e.mobility, 22);
    // Na1: -(-2) + queenDist(a1, h8) 7; Nb3: +1 - queenDist(b3, h1) 6.
    EXPECT_EQ(e.knightEval, 4);
    // A bishop on a2 counts the guarded knight on b3 and b1: -8.
    f.at("7k/8/8/8/2p5/1n6/B7/7K w - - 0 1");
    EXPECT_EQ(e.mobility, 18);
}

TEST(EvaluationPieces, BishopPairNeedsExactlyTwo) {
    Fixture f;
    // queenDist to h8: d2 6, d3 5, c2 6.
    const Evaluation2& e = f.at("7k/8/8/8/8/3B4/3B4/K7 w - - 0 1");
    EXPECT_EQ(e.noWhiteBishops, 2);
    EXPECT_EQ(e.bishopEval, 1);
    f.at("7k/8/8/8/8/3B4/2BB4/K7 w - - 0 1");
    EXPECT_EQ(e.noWhiteBishops, 3);
    EXPECT_EQ(e.bishopEval, 17);
}

TEST(EvaluationPieces, Rooks) {
    struct Case {
        const char* fen;
        int rookEval;
    };
    for (const Case c : {
             // a1: open file, king 7 files away: -20, + 7. a3 also pays the doubled
             // rook: -20 - 20 + 7.
             Case{"7k/8/8/8/8/R7/8/R6K w - - 0 1", -46},
             // a7: seventh -35, open -20, +7; b7: -35 - 60 (second on the seventh),
             // open -20, +6.
             Case{"7k/RR6/8/8/8/8/8/7K w - - 0 1", -157},
             // Queen behind the rook on its file -25, ahead of it -12; open -20, + 6.
             Case{"6k1/8/8/8/8/R7/8/Q6K w - - 0 1", -39},
             Case{"6k1/8/8/8/Q7/R7/8/7K w - - 0 1", -26},
         }) {
        SCOPED_TRACE(c.fen);
        Fixture f;
        EXPECT_EQ(f.at(c.fen).rookEval, c.rookEval);
    }
    Fixture f;
    EXPECT_EQ(f.at("6k1/8/8/8/8/R7/8/Q6K w - - 0 1").queenEval, 3 * 7);
}

TEST(EvaluationPieces, DevelopmentAndCastling) {
    struct Case {
        const char* fen;
        int develop, castle;
    };
    for (const Case c : {
             Case{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 0},
             Case{"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 0, 0},
             Case{"r3k2r/8/8/8/8/8/8/R3K2R w K - 0 1", 0, -10},
             Case{"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", 0, 20},
             // The queen at home counts only while both sides may castle.
             Case{"r3k2r/8/8/8/8/8/8/R2QK2R w KQkq - 0 1", -20, 0},
             Case{"4k3/8/8/8/8/8/8/R2QK2R w KQ - 0 1", 0, -20},
         }) {
        SCOPED_TRACE(c.fen);
        Fixture f;
        const Evaluation2& e = f.at(c.fen);
        EXPECT_EQ(e.develop, c.develop);
        EXPECT_EQ(e.castle, c.castle);
    }
}

TEST(EvaluationPieces, TrappedPieces) {
    Fixture f;
    EXPECT_EQ(f.at("4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1").trapped, 150);
    // Rook h2 shut in by the uncastled king on g1.
    EXPECT_EQ(f.at("4k3/8/8/8/8/8/7R/5RK1 b - - 0 1").trapped, 50);
    // The same squares after castling: no penalty, castled bonus -40.
    f.board->acceptFen("4k3/8/8/8/8/8/7R/4K2R w K - 0 1");
    f.board->makeMove(MoveFunctions::makeMove(*f.board, sq("g1"), sq("e1")), false, false);
    ASSERT_EQ(f.board->wCastle, 1);
    f.eval->getEval(f.board->turn);
    EXPECT_EQ(f.eval->trapped, 0);
    EXPECT_EQ(f.eval->castle, -40);
}

// ---- pawn attacks and king safety ---------------------------------------------------------

TEST(EvaluationKingSafety, PawnAttacksMarkTheMaps) {
    Fixture f;
    // d4 and e4 take c5, d5, e5, f5: centre 1 + 5 + 5 + 1; two pushes.
    const Evaluation2& e = f.at("4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(e.centre, -12);
    EXPECT_EQ(e.mobility, -4);
    for (const char* s : {"c5", "d5", "e5", "f5"}) {
        EXPECT_EQ(e.WB.kinds(sq(s)), AttackMap::bit(AttackMap::PAWN)) << s;
        EXPECT_EQ(e.WB.count(sq(s)), 1) << s;
    }
    // c4 and e4 both take d5: counted twice.
    f.at("4k3/8/8/8/2P1P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(e.centre, -11);
    EXPECT_EQ(e.WB.count(sq("d5")), 2);
    EXPECT_EQ(e.WB.count(sq("b5")), 1);
}

TEST(EvaluationKingSafety, ShieldOpenFilesAndAttacks) {
    struct Case {
        const char* fen;
        int white, black;
    };
    for (const Case c : {
             // g = 0.5, no queens. Shields of three pawns (-45 / +45), no open file.
             Case{"rrbb2k1/5ppp/2nn4/8/8/2NN4/5PPP/RRBB2K1 w - - 0 1", -22, 22},
             // Black's pawns moved to the queen side: f, g, h hold white pawns only,
             // 24 - 45 for White, -15 for Black.
             Case{"rrbb2k1/ppp5/2nn4/8/8/2NN4/5PPP/RRBB2K1 w - - 0 1", -10, -7},
             // g = 3250 / 5600 with a black queen. Rf8 attacks f1 and f2, which only
             // the white king guards: n = 4, kingSafetyEval[4] = 12. Open files
             // 25 + 8 + 8, shield -30: trunc(0.4196 * 11) = 4.
             Case{"rnb1kr2/ppppp3/8/q7/8/8/PPPP2PP/RNB3K1 w - - 0 1", 16, -1},
             // The black king on e2 also attacks f1, f2, f3: those squares read
             // negative and are skipped; f3 two ranks up brings rook and king
             // (TABLE[20] = 1): kingSafetyEval[1] = 2.
             Case{"rnb2r2/ppppp3/8/q7/8/8/PPPPk1PP/RNB3K1 w - - 0 1", 6, -13},
         }) {
        SCOPED_TRACE(c.fen);
        Fixture f;
        const Evaluation2& e = f.at(c.fen);
        EXPECT_EQ(e.wkingSafety, c.white);
        EXPECT_EQ(e.bkingSafety, c.black);
    }
}

// ---- hanging pieces ---------------------------------------------------------------------------

TEST(EvaluationHanging, CountsWhatTheMoverCannotSave) {
    struct Case {
        const char* fen;
        int hung;
    };
    for (const Case c : {
             Case{"7k/8/8/1N2r3/8/8/8/7K w - - 0 1", 0},        // one piece can be saved
             Case{"7k/8/8/1N2r3/8/4B3/8/7K w - - 0 1", 15},     // two
             Case{"7k/8/8/1N2r2P/8/4B3/8/7K w - - 0 1", 30},    // three
             Case{"7k/8/8/1N2r3/8/4B3/8/7K b - - 0 1", 0},      // Black to move: Black's pieces
             Case{"7k/8/8/1N2r3/8/8/4B3/7K w - - 0 1", 0},      // Be2 defends Nb5
             Case{"r6k/8/1b6/R7/3N4/2P5/8/7K w - - 0 1", 0},    // defended knight, bishop attacks
             Case{"r6k/8/8/R3p3/3N4/2P5/8/7K w - - 0 1", 15},   // defended knight, pawn attacks
             Case{"8/8/k7/1N2r3/8/4B3/8/7K w - - 0 1", 0},      // the king attacks the knight
             Case{"7k/8/8/1N2r3/8/8/4P3/5K2 w - - 0 1", 0},     // a defended pawn
             Case{"7k/8/8/1N2r3/8/8/4P3/7K w - - 0 1", 15},     // an undefended pawn
         }) {
        SCOPED_TRACE(c.fen);
        Fixture f;
        EXPECT_EQ(f.at(c.fen).hung, c.hung);
    }
}

}  // namespace
