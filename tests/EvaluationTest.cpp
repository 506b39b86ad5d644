// The evaluation driver and its caches, and the colour symmetry of the whole
// evaluation over positions reached by random play.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Text.h"
#include "eval/Evaluation2.h"
#include "search/SearchPool.h"

namespace {

struct Fixture {
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluation2> eval = std::make_unique<Evaluation2>(*board);
    Fixture() { board->newGame(); }
    int evalFen(const std::string& fen) {
        board->acceptFen(fen);
        return eval->getEval(board->turn);
    }
    // The table entries of the current position; its keys are never negative,
    // so the slot is the plain remainder.
    EvalEntry& evalSlot() { return eval->EvalTable[board->hashValue % eval->EvalTable.getSize()]; }
    PawnEntry& pawnSlot() { return eval->PawnTable[board->pawnHash % eval->PawnTable.getSize()]; }
    bool evalTableEmpty() const {
        for (int i = 0; i < eval->EvalTable.getSize(); ++i) {
            const EvalEntry& e = eval->EvalTable[i];
            if (e.key != 0 || e.key2 != 0 || e.score != 0) return false;
        }
        return true;
    }
};

// ---- FEN of a board and of its colour mirror ------------------------------------------

constexpr char PIECE_LETTERS[] = "RNBQKPrnbqkp";

std::string castleText(int white, int black) {
    std::string t;
    if (white == 7 || white == 2) t += 'K';
    if (white == 7 || white == 3) t += 'Q';
    if (black == 7 || black == 2) t += 'k';
    if (black == 7 || black == 3) t += 'q';
    return t.empty() ? "-" : t;
}

std::string squareText(int s) { return std::string{char('a' + (s & 7)), char('1' + (s >> 3))}; }

// The position as FEN; mirrored: ranks flipped, colours, side, castling and en
// passant exchanged.
std::string fenOf(const Board& b, bool mirrored) {
    std::string placement;
    for (int rank = 7; rank >= 0; --rank) {
        int gap = 0;
        for (int file = 0; file < 8; ++file) {
            const int s = 8 * rank + file;
            int p = b.piece_in_square[mirrored ? s ^ 56 : s];
            if (p == Piece::NONE) {
                ++gap;
                continue;
            }
            if (mirrored) p = (p + 6) % 12;
            if (gap) placement += char('0' + gap);
            gap = 0;
            placement += PIECE_LETTERS[p];
        }
        if (gap) placement += char('0' + gap);
        if (rank) placement += '/';
    }
    const bool whiteToMove = (b.turn == Side::WHITE) != mirrored;
    const int ep = b.turn == Side::WHITE ? b.passantB : b.passantW;
    const std::string castle = mirrored ? castleText(b.bCastle, b.wCastle) : castleText(b.wCastle, b.bCastle);
    return placement + (whiteToMove ? " w " : " b ") + castle + " " +
           (ep < 0 ? "-" : squareText(mirrored ? ep ^ 56 : ep)) + " 0 1";
}

std::vector<std::string> perftFens() {
    std::ifstream in(std::string(TAVRIN_TEST_DATA) + "/perft.epd");
    std::vector<std::string> fens;
    std::string line;
    while (std::getline(in, line)) {
        if (Text::trim(line).empty() || line[0] == '#') continue;
        fens.emplace_back(Text::trim(line.substr(0, line.find(';'))));
    }
    return fens;
}

// The terms are colour-symmetric while no side has more than two rooks or one
// queen (the rook and queen terms remember the previous rook and the lowest queen).
bool symmetricMaterial(const Board& b) {
    return std::popcount(b.pieceBoard[Piece::WROOK]) <= 2 && std::popcount(b.pieceBoard[Piece::BROOK]) <= 2 &&
           std::popcount(b.pieceBoard[Piece::WQUEEN]) <= 1 && std::popcount(b.pieceBoard[Piece::BQUEEN]) <= 1;
}

struct Sample {
    std::string fen;
    int wCastle, bCastle;  // castled (1) has no FEN letter: set on the board directly
};

// Positions of fixed-seed random games from the start and from the perft
// fixtures; captures are preferred so that the games reach endgames.
std::vector<Sample> samplePositions() {
    std::vector<Sample> out;
    Board b;
    SearchPool pool(b);
    Engine& e = pool.main();
    std::mt19937 rng(20240611);
    int32_t moves[Global::MAX_MOVES];
    auto play = [&](int plies) {
        for (int ply = 0; ply < plies; ++ply) {
            if (symmetricMaterial(b)) out.push_back({fenOf(b, false), b.wCastle, b.bCastle});
            const int n = e.getLegalMoves(moves);
            if (n == 0 || b.drawCount >= 100) return;
            std::vector<int32_t> captures;
            for (int i = 0; i < n; ++i)
                if (MoveFunctions::getCapture(moves[i]) >= 0) captures.push_back(moves[i]);
            const bool takeCapture = !captures.empty() && rng() % 10 < 6;
            const int32_t m = takeCapture ? captures[rng() % captures.size()] : moves[rng() % n];
            b.makeMove(m, false, false);
        }
    };
    for (int game = 0; game < 6; ++game) {
        b.newGame();
        play(90);
    }
    for (const std::string& fen : perftFens()) {
        b.acceptFen(fen);
        play(12);
    }
    return out;
}

// Sets the position and the castle values, keeping the position keys in step.
void setUp(Board& b, const std::string& fen, int wCastle, int bCastle) {
    b.acceptFen(fen);
    b.hashValue ^= Board::wCastleHash[b.wCastle] ^ Board::wCastleHash[wCastle] ^
                   Board::bCastleHash[b.bCastle] ^ Board::bCastleHash[bCastle];
    b.hashValue2 ^= Board::wCastleHash2[b.wCastle] ^ Board::wCastleHash2[wCastle] ^
                    Board::bCastleHash2[b.bCastle] ^ Board::bCastleHash2[bCastle];
    b.wCastle = wCastle;
    b.bCastle = bCastle;
}

std::string fields(const Evaluation2& e) {
    std::ostringstream o;
    o << "material " << e.material << " pawnScore " << e.pawnScore << " passScore " << e.passScore
      << " mobility " << e.mobility << " centre " << e.centre << " develop " << e.develop << " castle "
      << e.castle << " trapped " << e.trapped << " knight " << e.knightEval << " bishop " << e.bishopEval
      << " rook " << e.rookEval << " queen " << e.queenEval << " hung " << e.hung << " wking "
      << e.wkingSafety << " bking " << e.bkingSafety << " endKing " << e.endKingSafety;
    return o.str();
}

// ---- the driver ------------------------------------------------------------------------

TEST(Evaluation, StartPositionIsTempoOnly) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}) {
        SCOPED_TRACE(fen);
        Fixture f;
        EXPECT_EQ(f.evalFen(fen), 10);
        const Evaluation2& e = *f.eval;
        EXPECT_EQ(e.endGameCoefficient, 0.0);
        EXPECT_EQ(e.wkingSafety, 0);
        EXPECT_EQ(e.bkingSafety, 0);
        EXPECT_EQ(e.endKingSafety, 0);
        EXPECT_EQ(e.tempo, f.board->turn * 10);
        for (int term : {e.material, e.pawnScore, e.passScore, e.mobility, e.centre, e.develop, e.castle,
                         e.trapped, e.knightEval, e.bishopEval, e.rookEval, e.queenEval, e.hung})
            EXPECT_EQ(term, 0) << fields(e);
    }
    Fixture f;  // the start position of a new game has other pawn keys, same score
    EXPECT_EQ(f.eval->getEval(Side::WHITE), 10);
}

TEST(Evaluation, DrawnMaterialIsZeroAndNotStored) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
                            "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "4k3/8/8/8/8/8/8/1N2K3 b - - 0 1",
                            "1n2k1n1/8/8/8/8/8/8/4K3 w - - 0 1", "4kb2/8/8/8/8/8/8/4K3 b - - 0 1",
                            "4k3/8/8/8/8/8/8/NN2K3 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        Fixture f;
        f.eval->resizeEvalHash(64);
        EXPECT_EQ(f.evalFen(fen), 0);
        EXPECT_TRUE(f.evalTableEmpty());
    }
    // Two bishops, bishop and knight, or a pawn are evaluated (and stored).
    for (const char* fen : {"2b1kb2/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1",
                            "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        Fixture f;
        const int score = f.evalFen(fen);
        EXPECT_NE(score, 0);
        EXPECT_EQ(f.evalSlot().score, score);
    }
}

TEST(Evaluation, EvalTableHitReturnsTheStoredScore) {
    Fixture f;
    const int score = f.evalFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::string before = fields(*f.eval);
    EvalEntry& slot = f.evalSlot();
    EXPECT_EQ(slot.key, f.board->hashValue);
    EXPECT_EQ(slot.key2, f.board->hashValue2);
    EXPECT_EQ(slot.score, score);
    EXPECT_EQ(f.eval->getEval(f.board->turn), score);
    EXPECT_EQ(fields(*f.eval), before);

    // The second call is a probe: a changed stored score comes back as it is.
    slot.score = score + 777;
    EXPECT_EQ(f.eval->getEval(f.board->turn), score + 777);

    // Clearing (as a new game does) empties the slot's key only, so the position
    // is evaluated again.
    f.eval->clearEvalHash();
    EXPECT_EQ(slot.key, 0);
    EXPECT_EQ(slot.key2, f.board->hashValue2);
    EXPECT_EQ(slot.score, score + 777);
    EXPECT_EQ(f.eval->getEval(f.board->turn), score);
}

TEST(Evaluation, PawnTableHitAndMissAgree) {
    int checked = 0;
    Fixture f;
    f.eval->resizeEvalHash(4096);  // small tables: cheap to clear for every position
    f.eval->resizePawnHash(4096);
    for (const Sample& s : samplePositions()) {
        ++checked;
        SCOPED_TRACE(s.fen);
        setUp(*f.board, s.fen, s.wCastle, s.bCastle);
        f.eval->clearEvalHash();
        f.eval->clearPawnHash();
        const int miss = f.eval->getEval(f.board->turn);
        const std::string missFields = fields(*f.eval);
        const auto wFiles = f.eval->wPawnFileVals, bFiles = f.eval->bPawnFileVals;
        f.eval->clearEvalHash();
        const int hit = f.eval->getEval(f.board->turn);
        EXPECT_EQ(hit, miss);
        EXPECT_EQ(fields(*f.eval), missFields);
        EXPECT_EQ(f.eval->wPawnFileVals, wFiles);
        EXPECT_EQ(f.eval->bPawnFileVals, bFiles);
    }
    EXPECT_GT(checked, 300);

    // The stored pawn score is what a hit uses.
    f.evalFen("4k3/pp6/8/8/8/8/5PPP/4K3 w - - 0 1");
    const int pawns = f.eval->pawnScore;
    f.pawnSlot().score += 1000;
    f.eval->clearEvalHash();
    f.eval->getEval(f.board->turn);
    EXPECT_EQ(f.eval->pawnScore, pawns + 1000);
}

// Pawn keys of 0 (which every empty slot also holds) must still read the files
// as empty (7 for White, 0 for Black) rather than take an empty slot's words.
TEST(Evaluation, PawnlessPositionDoesNotMatchAnEmptySlot) {
    Fixture f;
    f.board->acceptFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    f.board->pawnHash = f.board->pawnHash2 = 0;
    f.eval->getEval(f.board->turn);
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(f.eval->wPawnFileVals[file], 7);
        EXPECT_EQ(f.eval->bPawnFileVals[file], 0);
    }
    // Rook a1 on a file without pawns, king on e8 four files away: -20 and
    // queenDist(a1, e8) = 7.
    EXPECT_EQ(f.eval->rookEval, -13);
    EXPECT_EQ(f.eval->pawnScore, 0);
}

TEST(Evaluation, ResizingKeepsTheOldTableOnFailure) {
    Fixture f;
    const EvalEntry* evalTable = &f.eval->EvalTable[0];
    const PawnEntry* pawnTable = &f.eval->PawnTable[0];
    for (int entries : {0, -5, INT_MAX}) {
        SCOPED_TRACE(entries);
        EXPECT_THROW(f.eval->resizeEvalHash(entries), std::length_error);
        EXPECT_THROW(f.eval->resizePawnHash(entries), std::length_error);
        EXPECT_EQ(&f.eval->EvalTable[0], evalTable);
        EXPECT_EQ(&f.eval->PawnTable[0], pawnTable);
        EXPECT_EQ(f.eval->EvalTable.getSize(), Global::DEFAULT_EVALHASHSIZE);
        EXPECT_EQ(f.eval->PawnTable.getSize(), Global::DEFAULT_PAWNHASHSIZE);
        EXPECT_EQ(f.eval->EvalHASHSIZE, Global::DEFAULT_EVALHASHSIZE);
        EXPECT_EQ(f.eval->PawnHASHSIZE, Global::DEFAULT_PAWNHASHSIZE);
    }
    // A bad size set by hand goes back to the table's when the rebuild fails.
    f.eval->EvalHASHSIZE = -3;
    EXPECT_THROW(f.eval->reSizeEvalHash(), std::length_error);
    EXPECT_EQ(f.eval->EvalHASHSIZE, Global::DEFAULT_EVALHASHSIZE);
    EXPECT_EQ(&f.eval->EvalTable[0], evalTable);
    EXPECT_EQ(f.eval->getEval(Side::WHITE), 10);
}

TEST(Evaluation, ResizingBuildsTablesOfTheGivenSize) {
    Fixture f;
    const EvalEntry* evalTable = &f.eval->EvalTable[0];
    f.eval->resizePawnHash(1 * Evaluation2::PAWN_ENTRIES_PER_MB);  // "Pawn Table" 1
    EXPECT_EQ(f.eval->PawnHASHSIZE, 43690);
    EXPECT_EQ(f.eval->PawnTable.getSize(), 43690);
    EXPECT_EQ(&f.eval->EvalTable[0], evalTable);
    f.eval->resizeEvalHash(2 * Evaluation2::EVAL_ENTRIES_PER_MB);  // "Evaluation Table" 2
    EXPECT_EQ(f.eval->EvalHASHSIZE, 174762);
    EXPECT_EQ(f.eval->EvalTable.getSize(), 174762);
    EXPECT_NE(&f.eval->EvalTable[0], evalTable);
    f.eval->PawnHASHSIZE = 1000;
    f.eval->reSizePawnHash();
    EXPECT_EQ(f.eval->PawnTable.getSize(), 1000);
    EXPECT_EQ(f.eval->getEval(Side::WHITE), 10);
}

// ---- colour symmetry --------------------------------------------------------------------

TEST(Evaluation, ColourMirrorScoresTheSame) {
    const std::vector<Sample> samples = samplePositions();
    ASSERT_GT(samples.size(), 300u);
    Fixture original, mirror;
    int endgames = 0, kingSafety = 0, hung = 0, passed = 0, attacked = 0;
    for (const Sample& s : samples) {
        setUp(*original.board, s.fen, s.wCastle, s.bCastle);
        setUp(*mirror.board, fenOf(*original.board, true), s.bCastle, s.wCastle);
        const int a = original.eval->getEval(original.board->turn);
        const int b = mirror.eval->getEval(mirror.board->turn);
        ASSERT_EQ(a, b) << s.fen << "\n  " << fields(*original.eval) << "\n  " << fields(*mirror.eval);
        const Evaluation2& e = *original.eval;
        endgames += e.endKingSafety != 0;
        kingSafety += e.wkingSafety != 0 || e.bkingSafety != 0;
        attacked += e.wkingSafety >= 12 || e.bkingSafety <= -12;
        hung += e.hung != 0;
        passed += e.passScore != 0;
    }
    // The sample reaches every phase and term.
    EXPECT_GT(endgames, 20);
    EXPECT_GT(kingSafety, 50);
    EXPECT_GT(attacked, 5);
    EXPECT_GT(hung, 10);
    EXPECT_GT(passed, 30);
}

// Compares the evaluations of placement with pieces first and second added on
// squares a and c, and of its mirror, for every pair of squares that allowed(a, c)
// admits and the board accepts (the side not to move may not be in check).
// Returns the number of positions compared.
int mirrorSweep(const std::string& placement, char first, char second, bool (*allowed)(int, int)) {
    Fixture original, mirror;
    int accepted = 0;
    for (int a = 0; a < 64; ++a)
        for (int c = 0; c < 64; ++c) {
            if (a == c || placement[a] != '.' || placement[c] != '.' || !allowed(a, c)) continue;
            std::string squares = placement;
            squares[a] = first;
            squares[c] = second;
            for (const char* side : {" w - - 0 1", " b - - 0 1"}) {
                // squares is indexed a1 = 0; FEN starts from rank 8.
                std::string fen;
                for (int rank = 7; rank >= 0; --rank) {
                    int gap = 0;
                    for (int file = 0; file < 8; ++file) {
                        const char p = squares[8 * rank + file];
                        if (p == '.') {
                            ++gap;
                            continue;
                        }
                        if (gap) fen += char('0' + gap);
                        gap = 0;
                        fen += p;
                    }
                    if (gap) fen += char('0' + gap);
                    if (rank) fen += '/';
                }
                fen += side;
                try {
                    original.board->acceptFen(fen);
                } catch (const std::invalid_argument&) {
                    continue;
                }
                mirror.board->acceptFen(fenOf(*original.board, true));
                const int x = original.eval->getEval(original.board->turn);
                const int y = mirror.eval->getEval(mirror.board->turn);
                EXPECT_EQ(x, y) << fen << "\n  " << fields(*original.eval) << "\n  " << fields(*mirror.eval);
                if (x != y) return accepted;
                ++accepted;
            }
        }
    return accepted;
}

// Kings on every pair of squares with queens and enough material for the
// king-attack term: every neighbourhood guard at the edges of the board.
TEST(Evaluation, EveryKingPlacementIsSymmetric) {
    // a1 first, rank by rank: Nc2 Pg2, Qd3 Rf3 Rh3, Be4; bd5, ra6 rc6 qe6, pb7 nf7.
    const std::string pieces = "........"
                               "..N...P."
                               "...Q.R.R"
                               "....B..."
                               "...b...."
                               "r.r.q..."
                               ".p...n.."
                               "........";
    const int n = mirrorSweep(pieces, 'K', 'k', [](int w, int b) { return Board::queenDist[w][b] > 1; });
    EXPECT_GT(n, 2000);
}

// A white and a black pawn on every pair of squares beside a full set of
// pieces: the pawn-structure and passed-pawn neighbourhoods at every edge.
TEST(Evaluation, EveryPawnPlacementIsSymmetric) {
    const std::string pieces = "RNBQKBNR"
                               "........"
                               "........"
                               "........"
                               "........"
                               "........"
                               "........"
                               "rnbqkbnr";
    const int n = mirrorSweep(pieces, 'P', 'p', [](int w, int b) {
        return w >= 8 && w < 56 && b >= 8 && b < 56;  // pawns stay off the back ranks
    });
    EXPECT_GT(n, 3000);
}

}  // namespace

// The evaluation table is keyed to the side to move: the score cached for one
// side is never read for the other.
TEST(Evaluation, TheOtherSideToMoveMissesTheCache) {
    for (const char* placement : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
                                  "4k3/8/8/3q4/8/8/3R4/4K3", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"}) {
        SCOPED_TRACE(placement);
        const std::string black = std::string(placement) + " b - - 0 1";
        Fixture reused;
        reused.evalFen(std::string(placement) + " w - - 0 1");
        Fixture fresh;
        EXPECT_EQ(reused.evalFen(black), fresh.evalFen(black));
        // And the second look-up of the same position is a hit with that score.
        EXPECT_EQ(reused.evalFen(black), fresh.evalFen(black));
    }
}

// An armada of queens is worth a lot, but never a mate.
TEST(Evaluation, ScoresStayBelowTheMateBand) {
    Fixture f;
    EXPECT_EQ(f.evalFen("7k/8/8/8/8/8/QQQQQQQ1/QQQQQQQK b - - 0 1"), -Evaluation2::MAX_SCORE);
    EXPECT_EQ(f.evalFen("qqqqqqqk/qqqqqqq1/8/8/8/8/8/7K w - - 0 1"), -Evaluation2::MAX_SCORE);
}

// Eight attackers of d5: each kind among them is seen, and the king, which is
// not among them, is not.
TEST(Evaluation, ManyAttackersKeepTheirKinds) {
    Fixture f;
    f.evalFen("3r3k/8/1np1pn2/q2N3r/2b5/1R6/8/6K1 w - - 0 1");
    const AttackMap& black = f.eval->BB;
    const int d5 = 35;
    EXPECT_EQ(black.count(d5), 2);
    EXPECT_EQ(black.kinds(d5), AttackMap::bit(AttackMap::PAWN) | AttackMap::bit(AttackMap::MINOR) |
                                   AttackMap::bit(AttackMap::ROOK) | AttackMap::bit(AttackMap::QUEEN));
    EXPECT_TRUE(black.byOthersOnly(d5));
    EXPECT_FALSE(black.kingAlone(d5));
}

// The "eval" breakdown: it adds up to the score the search uses, and each side's
// share of a term is the other side's share in the colour mirror.
TEST(Evaluation, TraceAddsUpAndMirrorsItsShares) {
    const std::vector<Sample> samples = samplePositions();
    Fixture original, mirror;
    for (const Sample& s : samples) {
        setUp(*original.board, s.fen, s.wCastle, s.bCastle);
        setUp(*mirror.board, fenOf(*original.board, true), s.bCastle, s.wCastle);
        const int side = original.board->turn;
        const Evaluation2::Trace t = original.eval->trace(side);
        original.eval->clearEvalHash();
        ASSERT_EQ(t.forMover, original.eval->getEval(side)) << s.fen;
        if (t.drawnMaterial) continue;
        int sum = 0;
        for (const auto& term : t.terms) {
            if (term.split) {
                ASSERT_EQ(term.total, term.white - term.black) << s.fen << " " << term.name;
            }
            sum += term.total;
        }
        EXPECT_EQ(sum, t.total) << s.fen;
        EXPECT_EQ(t.forMover, std::clamp(-side * t.total, -Evaluation2::MAX_SCORE, Evaluation2::MAX_SCORE)) << s.fen;
        if (!symmetricMaterial(*original.board)) continue;
        const Evaluation2::Trace m = mirror.eval->trace(mirror.board->turn);
        ASSERT_EQ(m.terms.size(), t.terms.size());
        for (size_t i = 0; i < t.terms.size(); ++i) {
            EXPECT_EQ(m.terms[i].white, t.terms[i].black) << s.fen << " " << t.terms[i].name;
            EXPECT_EQ(m.terms[i].black, t.terms[i].white) << s.fen << " " << t.terms[i].name;
        }
    }
}
