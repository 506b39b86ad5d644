// Move generation, ordering and perft against reference counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/LegalMoveCounter.h"
#include "board/Text.h"
#include "notation/HistoryWriter.h"
#include "search/SearchPool.h"

namespace {
using MoveFunctions::getValue;
using MoveFunctions::moveType;

struct Fixture {
    std::unique_ptr<Board> game = std::make_unique<Board>();
    SearchPool pool{*game};
    Engine& engine = pool.main();
    // The generators work on the engine's board; Perft, Divide and getLegalMoves
    // copy the game position onto it themselves.
    Board* board = &engine.Tavrin;
    explicit Fixture(const char* fen = nullptr) {
        game->newGame();
        if (fen) game->acceptFen(fen);
        board->copyPosition(*game, false);
    }
    std::vector<std::string> texts(const int32_t* moves, int n) const {
        std::vector<std::string> t;
        for (int i = 0; i < n; ++i) t.push_back(HistoryWriter::getUCIMove(moves[i]));
        return t;
    }
};

int sq(const char* name) { return HistoryWriter::getNumericPosition(name); }

struct PerftLine {
    std::string fen;
    std::vector<std::pair<int, int64_t>> counts;  // depth, leaves
};

std::vector<PerftLine> readPerftFile() {
    std::ifstream in(std::string(TAVRIN_TEST_DATA) + "/perft.epd");
    std::vector<PerftLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (Text::trim(line).empty() || line[0] == '#') continue;
        std::stringstream parts(line);
        PerftLine p;
        std::getline(parts, p.fen, ';');
        p.fen = std::string(Text::trim(p.fen));
        std::string field;
        while (std::getline(parts, field, ';')) {
            std::stringstream f(field);
            std::string depth;
            int64_t count;
            f >> depth >> count;
            p.counts.emplace_back(std::stoi(depth.substr(1)), count);
        }
        lines.push_back(p);
    }
    return lines;
}

// Every position of the reference file, each depth within the node budget, with
// the board restored exactly afterwards.
void runPerftFile(int64_t minNodes, int64_t maxNodes) {
    const auto lines = readPerftFile();
    ASSERT_GT(lines.size(), 10u);
    int checked = 0;
    for (const PerftLine& p : lines) {
        Fixture f(p.fen.c_str());
        const int32_t key = f.board->hashValue, key2 = f.board->hashValue2, pawn = f.board->pawnHash;
        const auto squares = f.board->piece_in_square;
        for (auto [depth, expected] : p.counts) {
            if (expected < minNodes || expected > maxNodes) continue;
            f.engine.perft = 0;
            f.engine.Perft(f.board->turn, depth);
            EXPECT_EQ(f.engine.perft, expected) << p.fen << " depth " << depth;
            ++checked;
        }
        EXPECT_EQ(f.board->hashValue, key);
        EXPECT_EQ(f.board->hashValue2, key2);
        EXPECT_EQ(f.board->pawnHash, pawn);
        EXPECT_EQ(f.board->piece_in_square, squares);
    }
    EXPECT_GT(checked, 0);
}

// How often the comparison below met the cases the counting shortcuts treat apart.
struct Seen {
    int evasions = 0, pinnedStays = 0, pinnedLeaves = 0, kingIntoAttack = 0, passant = 0, castles = 0,
        promotions = 0;
};

// Leaves below the position found by playing every generated move and keeping
// those that leave the king safe; castling is never a way out of check. Tallies
// the moves of every node into seen.
int64_t playedPerft(Fixture& f, int depth, Seen* seen = nullptr) {
    Board& b = *f.board;
    const int side = b.turn;
    const bool check = f.engine.inCheck(side);
    const int king = Board::getPos(b.pieceBoard[side == Side::WHITE ? Piece::WKING : Piece::BKING]);
    int32_t moves[Global::MAX_MOVES];
    const int n = f.engine.getMoves(side, moves, f.engine.getCaptures(side, moves));
    int64_t leaves = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t m = moves[i];
        const int type = moveType(m), from = MoveFunctions::getFrom(m);
        const bool castle = type == MoveType::CASTLE_KING || type == MoveType::CASTLE_QUEEN;
        if (check && castle) continue;
        // Whether the piece stands pinned: lifted, it would expose its king.
        b.clearBoard(from);
        const bool pinned = from != king && b.kingAttacked(side);
        b.setBoard(from, MoveFunctions::getPiece(m));
        b.makeMove(m, false, false);
        const bool legal = !b.kingAttacked(side);
        if (legal) leaves += depth > 1 ? playedPerft(f, depth - 1, seen) : 1;
        b.unMake(m, false, false);
        if (!seen) continue;
        seen->evasions += check && legal;
        seen->pinnedStays += !check && pinned && legal;
        seen->pinnedLeaves += !check && pinned && !legal;
        seen->kingIntoAttack += from == king && !legal;
        seen->passant += type == MoveType::EN_PASSANT;
        seen->castles += castle && legal;
        seen->promotions += MoveType::isPromotion(type) && legal;
    }
    return leaves;
}
}  // namespace

TEST(MoveGeneration, StartPosition) {
    Fixture f;
    int32_t moves[Global::MAX_MOVES];
    EXPECT_EQ(f.engine.getCaptures(Side::WHITE, moves), 0);
    const int n = f.engine.getMoves(Side::WHITE, moves, 0);
    EXPECT_EQ(n, 20);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(getValue(moves[i]), 60);
        EXPECT_EQ(MoveFunctions::getCapture(moves[i]), -1);
    }
    // Knights towards the centre score highest and are tried first (from the end).
    EXPECT_EQ(HistoryWriter::getUCIMove(moves[n - 1]), "g1f3");
}

TEST(MoveGeneration, CapturesAndPromotionsAreOrderedByValue) {
    Fixture f("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    int32_t moves[Global::MAX_MOVES];
    const int n = f.engine.getCaptures(Side::WHITE, moves);
    ASSERT_EQ(n, 8);
    // Under-promotions first (value 0), queen promotions last (220).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(getValue(moves[i]), 0);
    EXPECT_EQ(getValue(moves[6]), 220);
    EXPECT_EQ(getValue(moves[7]), 220);
    const auto t = f.texts(moves, n);
    EXPECT_EQ(std::set<std::string>(t.begin(), t.end()),
              (std::set<std::string>{"e7e8q", "e7e8r", "e7e8b", "e7e8n", "e7d8q", "e7d8r", "e7d8b", "e7d8n"}));
    // The capture of the rook sorts above the push: captured-piece bits are higher.
    EXPECT_EQ(t[7], "e7d8q");

    Fixture g("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    const int m = g.engine.getCaptures(Side::WHITE, moves);
    ASSERT_EQ(m, 2);
    EXPECT_EQ(getValue(moves[1]), 204);  // pawn takes queen
    EXPECT_EQ(getValue(moves[0]), 201);  // queen takes queen
}

TEST(MoveGeneration, CastlingFollowsTheRights) {
    Fixture f("r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1");
    f.board->wCastle = 3;
    int32_t moves[Global::MAX_MOVES];
    const int n = f.engine.getMoves(Side::WHITE, moves, 0);
    const auto t = f.texts(moves, n);
    EXPECT_EQ(std::count(t.begin(), t.end(), "e1c1"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "e1g1"), 0);
    for (int i = 0; i < n; ++i)
        if (t[i] == "e1c1") {
            EXPECT_EQ(moveType(moves[i]), MoveType::CASTLE_QUEEN);
        }
}

TEST(MoveGeneration, CheckEscapes) {
    int32_t moves[Global::MAX_MOVES];
    // Double check: king moves only.
    {
        Fixture f("4r1k1/8/8/8/8/3n4/8/R3KB1R w KQ - 0 1");
        ASSERT_TRUE(f.engine.inCheck(Side::WHITE));
        const int n = f.engine.getCheckEscapes(Side::WHITE, moves);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) EXPECT_EQ(MoveFunctions::getPiece(moves[i]), Piece::WKING);
    }
    // A pawn blocking a check on the last rank may become any of four pieces.
    {
        Fixture f("r6K/1P6/8/8/8/8/8/k7 w - - 0 1");
        const int n = f.engine.getCheckEscapes(Side::WHITE, moves);
        const auto t = f.texts(moves, n);
        for (const char* m : {"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7a8q", "b7a8n"})
            EXPECT_EQ(std::count(t.begin(), t.end(), m), 1) << m;
    }
    // Capturing a checking pawn en passant.
    {
        Fixture f("k7/8/8/3pP3/4K3/8/8/8 w - d6 0 1");
        const int n = f.engine.getCheckEscapes(Side::WHITE, moves);
        const auto t = f.texts(moves, n);
        EXPECT_EQ(std::count(t.begin(), t.end(), "e5d6"), 1);
    }
    // Every evasion is legal, and every legal move is an evasion.
    for (const char* fen : {"4k3/8/8/8/1b6/8/8/4K2R w K - 0 1", "4k3/8/8/8/8/3n4/8/R3K3 w Q - 0 1",
                            "3qk3/8/8/8/8/8/4R3/K7 b - - 0 1"}) {
        Fixture f(fen);
        const int side = f.board->turn;
        ASSERT_TRUE(f.engine.inCheck(side)) << fen;
        const int n = f.engine.getCheckEscapes(side, moves);
        int32_t all[Global::MAX_MOVES];
        const int m = f.engine.getMoves(side, all, f.engine.getCaptures(side, all));
        std::set<int32_t> legal;
        for (int i = 0; i < m; ++i) {
            const int type = moveType(all[i]);
            if (type == MoveType::CASTLE_KING || type == MoveType::CASTLE_QUEEN) continue;  // never out of check
            f.board->makeMove(all[i], false, false);
            if (!f.board->kingAttacked(side)) legal.insert(MoveFunctions::moveOnly(all[i]));
            f.board->unMake(all[i], false, false);
        }
        std::set<int32_t> escapes;
        for (int i = 0; i < n; ++i) escapes.insert(MoveFunctions::moveOnly(moves[i]));
        EXPECT_EQ(escapes, legal) << fen;
    }
}

TEST(MoveGeneration, SortNonCapsIsStable) {
    Fixture f;
    int32_t moves[5] = {10, 11, 12, 13, 14};
    const int keys[5] = {3, 1, 3, 0, 1};
    std::copy(keys, keys + 5, f.engine.moveOrder.begin());
    f.engine.sortNonCaps(0, 5, moves);
    EXPECT_EQ(std::vector<int32_t>(moves, moves + 5), (std::vector<int32_t>{13, 11, 14, 10, 12}));
}

TEST(MoveGeneration, HashMovesOfTheCurrentPosition) {
    Fixture f;
    const int index = f.board->hashValue % f.engine.shared.HASHSIZE;
    int32_t dst[2];
    EXPECT_EQ(f.engine.getHashMoves(index, dst), 0);
    const int32_t e4 = MoveFunctions::makeMove(*f.board, sq("e4"), sq("e2"));
    const int32_t d4 = MoveFunctions::makeMove(*f.board, sq("d4"), sq("d2"));
    f.engine.shared.HashTable->addHash(index, f.board->hashValue, f.board->hashValue2, e4, 10, 5, 1, 0, 0);
    f.engine.shared.HashTable->addHash(index, f.board->hashValue, f.board->hashValue2, e4, 10, 3, 1, 0, 0);
    EXPECT_EQ(f.engine.getHashMoves(index, dst), 1);
    EXPECT_EQ(dst[0], e4);
    f.engine.shared.HashTable->addHash(index, f.board->hashValue, f.board->hashValue2, d4, 10, 2, 1, 0, 0);
    ASSERT_EQ(f.engine.getHashMoves(index, dst), 2);
    EXPECT_EQ(dst[1], d4);
}

// A position with 218 legal moves, far beyond a 128-entry list (counts from stockfish).
TEST(MoveGeneration, CrowdedPositionFitsTheList) {
    Fixture f("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    int32_t moves[Global::MAX_MOVES];
    EXPECT_EQ(f.engine.getLegalMoves(moves), 218);
    for (auto [depth, expected] : {std::pair{1, 218}, {2, 99}}) {
        f.engine.perft = 0;
        f.engine.Perft(f.board->turn, depth);
        EXPECT_EQ(f.engine.perft, expected);
    }
}

TEST(Perft, ReferenceCountsQuick) { runPerftFile(0, 2'000'000); }

// Random games from the reference positions: every position on the way is
// counted both ways at depths 1 and 2, which catches a legality shortcut that is
// wrong for any move it skips playing.
TEST(Perft, CountsAgreeWithPlayingEveryMove) {
    std::mt19937 rng(314159);
    Seen seen;
    int positions = 0;
    for (const PerftLine& p : readPerftFile()) {
        for (int game = 0; game < 3; ++game) {
            Fixture f(p.fen.c_str());
            for (int ply = 0; ply < 40; ++ply, ++positions) {
                for (int depth : {1, 2}) {
                    // Perft takes the game position onto the engine's board,
                    // where the count by playing then runs.
                    f.engine.perft = 0;
                    f.engine.Perft(f.game->turn, depth);
                    ASSERT_EQ(f.engine.perft, playedPerft(f, depth, depth == 2 ? &seen : nullptr))
                        << f.board->getFen() << " depth " << depth;
                }
                int32_t moves[Global::MAX_MOVES];
                const int n = f.engine.getLegalMoves(moves);
                if (n == 0) break;
                f.game->makeMove(moves[rng() % n], false, false);
            }
        }
    }
    EXPECT_GT(positions, 2500);
    for (int cases : {seen.evasions, seen.pinnedStays, seen.pinnedLeaves, seen.kingIntoAttack, seen.passant,
                      seen.castles, seen.promotions})
        EXPECT_GT(cases, 100);
}

TEST(Perft, DivideListsEveryLegalMoveInSearchOrder) {
    Fixture f;
    std::ostringstream out;
    f.engine.Divide(2, out);
    std::istringstream lines(out.str());
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        EXPECT_EQ(line.substr(line.size() - 3), " 20") << line;
    }
    EXPECT_EQ(n, 20);
    EXPECT_EQ(out.str().substr(0, 7), "g1f3 20");

    Fixture p("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    std::ostringstream promo;
    p.engine.Divide(1, promo);
    for (const char* m : {"b7b8q 1", "b7b8r 1", "b7b8b 1", "b7b8n 1"})
        EXPECT_NE(promo.str().find(m), std::string::npos) << m;
    // Illegal moves print nothing: the pinned rook cannot leave the file.
    Fixture pin("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
    std::ostringstream pinned;
    pin.engine.Divide(1, pinned);
    EXPECT_EQ(pinned.str().find("e2d2"), std::string::npos);
    EXPECT_NE(pinned.str().find("e2e8 1"), std::string::npos);
}

// The counter of perft's last ply against the generator's legal moves, over
// random games from every reference position and from positions full of pins,
// checks, en passant and castling rights. Tallies make sure the games met each
// case the counter treats apart.
TEST(LegalMoveCounter, AgreesWithTheGeneratorsLegalMoves) {
    std::vector<std::string> starts;
    for (const PerftLine& p : readPerftFile()) starts.push_back(p.fen);
    for (const char* fen : {
             // pins on both wings against castled and uncastled kings
             "r3k2r/ppp2ppp/2n1bn2/1B1qp1B1/1b1PP1b1/2N2N2/PPP2PPP/R2QK2R w KQkq - 0 1",
             // queens eye both back ranks; a knight can check from d3 or f3
             "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1",
             // en passant either way, with rooks on the pawns' rank
             "4k3/8/8/r1pPp2R/8/8/8/4K3 w - e6 0 1",
             // en passant while the double-stepped pawn gives check
             "8/8/8/2k5/3Pp3/8/8/4K2B b - d3 0 1",
             // pawns about to promote by push and by capture, kings exposed
             "1r2k2r/P1P3P1/8/8/8/8/p1p3p1/1R2K2R w Kk - 0 1",
             // sliders crowding two kings
             "q3k2b/8/8/3RB3/2rb4/8/8/Q3K2B b - - 0 1",
             // a knight can give double check two ways
             "4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1",
             // after d7d5 or f7f5 the pawn on e5 may not take en passant
             "7k/3p1p2/8/K3P2r/8/8/8/8 b - - 0 1",
         })
        starts.push_back(fen);

    std::mt19937 rng(271828);
    struct {
        int positions = 0, checks = 0, doubleChecks = 0, passantLegal = 0, passantIllegal = 0, castles = 0,
            castlesAttacked = 0, pinned = 0, promotions = 0;
    } seen;
    // Compares the two on the game position of f and tallies it; the legal
    // moves are left in moves.
    auto compare = [&](Fixture& f, int32_t* moves) {
        Board& b = *f.game;
        const int n = f.engine.getLegalMoves(moves);
        EXPECT_EQ(LegalMoveCounter::count(b, b.turn), n) << b.getFen();

        const bool white = b.turn == Side::WHITE;
        const Bitboard own = white ? b.whitepieces : b.blackpieces;
        const int king = Board::getPos(b.pieceBoard[white ? Piece::WKING : Piece::BKING]);
        const Bitboard checkers = b.getAttack2(king) & ~own;
        int castles = 0, passant = 0;
        for (int i = 0; i < n; ++i) {
            const int type = moveType(moves[i]);
            castles += type == MoveType::CASTLE_KING || type == MoveType::CASTLE_QUEEN;
            passant += type == MoveType::EN_PASSANT;
            seen.promotions += MoveType::isPromotion(type);
        }
        const int square = white ? b.passantB : b.passantW;
        const Bitboard takers =
            square < 0 ? 0
                       : (white ? Chess::BlackPawnAttackBoard[square] : Chess::WhitePawnAttackBoard[square]) &
                             b.pieceBoard[white ? Piece::WPAWN : Piece::BPAWN];
        const int home = white ? 4 : 60, rights = white ? b.wCastle : b.bCastle;
        const bool pathEmpty = ((rights == 7 || rights == 2) && !(b.bitboard & (Bitboard{3} << (home + 1)))) ||
                               ((rights == 7 || rights == 3) && !(b.bitboard & (Bitboard{7} << (home - 3))));
        ++seen.positions;
        seen.checks += checkers != 0;
        seen.doubleChecks += std::popcount(checkers) > 1;
        seen.passantLegal += passant > 0;
        seen.passantIllegal += std::popcount(takers) > passant;
        seen.castles += castles > 0;
        seen.castlesAttacked += !checkers && pathEmpty && castles == 0;
        // A piece standing pinned: lifted, it would expose its king.
        for (Bitboard p = own & ~b.pieceBoard[white ? Piece::WKING : Piece::BKING]; p; p &= p - 1) {
            const int s = std::countr_zero(p), piece = b.piece_in_square[s];
            b.clearBoard(s);
            const bool exposed = !checkers && b.kingAttacked(b.turn);
            b.setBoard(s, piece);
            if (exposed) {
                ++seen.pinned;
                break;
            }
        }
        return n;
    };
    // Each position of a random game, and every position one move after it.
    for (const std::string& start : starts) {
        for (int game = 0; game < 4; ++game) {
            Fixture f(start.c_str());
            for (int ply = 0; ply < 40; ++ply) {
                int32_t moves[Global::MAX_MOVES], replies[Global::MAX_MOVES];
                const int n = compare(f, moves);
                for (int i = 0; i < n; ++i) {
                    f.game->makeMove(moves[i], false, false);
                    compare(f, replies);
                    f.game->unMake(moves[i], false, false);
                }
                if (n == 0 || HasFailure()) break;
                f.game->makeMove(moves[rng() % n], false, false);
            }
        }
    }
    EXPECT_GT(seen.positions, 100000);
    for (int cases : {seen.checks, seen.doubleChecks, seen.passantLegal, seen.passantIllegal, seen.castles,
                      seen.castlesAttacked, seen.pinned, seen.promotions})
        EXPECT_GT(cases, 25);  // double checks and refused en passant captures are the rarest, near 40
}

// The deepest counts, the start position's 3.2 and the middlegame's 8.0 billion
// leaves among them, take about forty seconds in a Release build.
TEST(Slow, PerftReferenceCountsDeep) { runPerftFile(2'000'001, 10'000'000'000); }
