// The board: tables, keys, square edits, make/unmake, FEN set-up and attack queries.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

#include "board/Board.h"
#include "board/Squares.h"
#include "board/Text.h"
#include "notation/HistoryWriter.h"
#include "search/MoveOrder.h"
#include "search/SearchPool.h"

namespace {
using MoveFunctions::makeMove;

// Squares count from a1 = 0 along the ranks, so e2 is 12, e4 is 28 and h8 is 63. The literal
// indexes in the tests below rely on this.
int sq(const char* name) { return Squares::getNumericPosition(name); }

// Builds the expected set from square names; an empty list gives 0.
Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= Global::set_Mask[sq(n)];
    return b;
}

// What the board tells its record writer, one entry per recorded ply.
struct RecordLog : RecordWriter {
    struct Entry {
        int to, from, piece, moveCount, type;
        // Comparing field by field lets whole vectors of entries, and the Snapshot that holds one,
        // be compared with a single ==.
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    void addHistory(int to, int from, const std::array<int, 64>& pieces, int moveCount, int type) override {
        // The moving piece is read from the array at the time of the call, so an entry shows what
        // stood on the from square then and not after the move.
        entries.push_back({to, from, pieces[from], moveCount, type});
    }
    // pop_back on an empty vector is undefined, so each removal needs an entry added before it.
    void removeLastHistory() override { entries.pop_back(); }
    void clearHistory() override { entries.clear(); }
};

// A board whose record writer is a log.
struct LoggedBoard : Board {
    RecordLog log;
    // The pointer aims into this same object, so the board has to stay at its address. fromFen
    // therefore hands out a unique_ptr: passing that on moves the pointer and not the board.
    LoggedBoard() { writer = &log; }
};

std::unique_ptr<LoggedBoard> fromFen(const char* fen) {
    auto b = std::make_unique<LoggedBoard>();
    b->acceptFen(fen);
    return b;
}

// Everything make/unmake must restore.
struct Snapshot {
    std::array<Bitboard, 12> pieces;
    Bitboard white, black, all, slides, pawnsKings;
    std::array<int, 64> squares;
    int wNo, bNo, value, total, turn, wCastle, bCastle, passantW, passantB, draw, count;
    int32_t h1, h2, p1, p2;
    // With the record among the compared fields, a take-back that restores the position but leaves
    // its entry behind still counts as a difference.
    std::vector<RecordLog::Entry> record;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snap(const LoggedBoard& b) {
    // The values are matched to Snapshot's members by position. Two neighbours of the same type
    // could be swapped here without a compile error, so a new field has to go into both lists at
    // the same place.
    return {b.pieceBoard, b.whitepieces, b.blackpieces, b.bitboard, b.slidePieces, b.pawnsKings,
            b.piece_in_square, b.wPieceNo, b.bPieceNo, b.value, b.totalValue, b.turn, b.wCastle,
            b.bCastle, b.passantW, b.passantB, b.drawCount, b.moveCount, b.hashValue, b.hashValue2,
            b.pawnHash, b.pawnHash2, b.log.entries};
}

// The four keys computed from scratch, however the position was reached: pieces,
// castle rights, the side to move and a double step's en passant file.
void expectKeysFromScratch(const Board& b) {
    int32_t h1 = Board::wCastleHash[b.wCastle] ^ Board::bCastleHash[b.bCastle];
    int32_t h2 = Board::wCastleHash2[b.wCastle] ^ Board::bCastleHash2[b.bCastle];
    // The pawn keys start from 1 and not 0, so a board without pawns has 1 in both.
    int32_t p1 = 1, p2 = 1;
    for (int s = 0; s < 64; ++s) {
        const int p = b.piece_in_square[s];
        // An empty square holds a negative code, which must not reach the key tables as an index.
        if (p < 0) continue;
        h1 ^= Board::pHash[s][p];
        h2 ^= Board::pHash2[s][p];
        // A pawn goes into all four keys, any other piece only into the two position keys.
        if (Piece::kind(p) == Piece::PAWN) {
            p1 ^= Board::pHash[s][p];
            p2 ^= Board::pHash2[s][p];
        }
    }
    // Only black to move has a key of its own; white to move adds nothing.
    if (b.turn == Side::BLACK) {
        h1 ^= Board::bHashMove;
        h2 ^= Board::bHashMove2;
    }
    if (b.passantW != -1) {
        // The en passant field holds a square, but only its file enters the key: e3 is 20, and 20
        // & 7 is 4, the e-file.
        h1 ^= Board::passantHashW[b.passantW & 7];
        h2 ^= Board::passantHashW2[b.passantW & 7];
    }
    if (b.passantB != -1) {
        h1 ^= Board::passantHashB[b.passantB & 7];
        h2 ^= Board::passantHashB2[b.passantB & 7];
    }
    EXPECT_EQ(b.hashValue, h1);
    EXPECT_EQ(b.hashValue2, h2);
    EXPECT_EQ(b.pawnHash, p1);
    EXPECT_EQ(b.pawnHash2, p2);
}
}  // namespace

TEST(Tables, LeapersPawnsAndCastling) {
    // Corner and edge squares show that no step wraps round the board: a king on a1 must not reach
    // the h-file, nor a pawn on a2 attack it.
    EXPECT_EQ(Chess::KingMoveBoard[sq("a1")], squares({"b1", "a2", "b2"}));
    EXPECT_EQ(std::popcount(Chess::KingMoveBoard[sq("e4")]), 8);
    EXPECT_EQ(Chess::KnightMoveBoard[sq("a1")], squares({"b3", "c2"}));
    EXPECT_EQ(Chess::KnightMoveBoard[sq("h8")], squares({"g6", "f7"}));
    EXPECT_EQ(Chess::WhitePawnAttackBoard[sq("a2")], squares({"b3"}));
    EXPECT_EQ(Chess::WhitePawnAttackBoard[sq("h2")], squares({"g3"}));
    EXPECT_EQ(Chess::WhitePawnMoveBoard[sq("e2")], squares({"e3", "e4"}));
    EXPECT_EQ(Chess::BlackPawnMoveBoard[sq("e7")], squares({"e6", "e5"}));
    // The last rank a pawn can reach must give empty sets, and so must black pawn moves from the
    // eighth rank, where no black pawn can stand.
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(Chess::WhitePawnAttackBoard[56 + f], 0u);
        EXPECT_EQ(Chess::BlackPawnAttackBoard[f], 0u);
        EXPECT_EQ(Chess::BlackPawnMoveBoard[f], 0u);
        EXPECT_EQ(Chess::BlackPawnMoveBoard[56 + f], 0u);
    }
    // The expected values are square sets: 64 is bit 6, g1, and 4 is bit 2, c1, so 68 holds both.
    // Read as the occupied squares of the first rank, 144 is e1 and h1 and gives g1, while 176
    // adds a piece on f1 and gives nothing.
    const std::pair<int, Bitboard> castle[] = {{144, 64}, {159, 64}, {176, 0}, {17, 4},
                                               {145, 68}, {49, 4},   {19, 0},  {0, 0}};
    for (auto [index, expected] : castle) EXPECT_EQ(Chess::WKingBoard[index], expected) << index;
}

TEST(Tables, DiagonalsRaysAndMasks) {
    // The second argument gives the occupied squares along the diagonal, bit 0 being its end on
    // the a-file side. From c1, 4 is bit 2, a piece on e3: the attack takes in e3 itself and ends
    // there.
    EXPECT_EQ(Chess::getDiag2Attack(sq("c1"), 0), squares({"d2", "e3", "f4", "g5", "h6"}));
    EXPECT_EQ(Chess::getDiag2Attack(sq("c1"), 4), squares({"d2", "e3"}));
    // This diagonal runs from a8 to h1, so bit 3 is d5 and bit 6 is g2. From e4 the attack stops
    // on d5 at once one way and passes f3 to g2 the other way.
    EXPECT_EQ(Chess::getDiag1Attack(sq("e4"), (1 << 3) | (1 << 6)), squares({"d5", "f3", "g2"}));
    // a1 is alone on its diagonal in this direction, so no occupancy can give it an attack.
    EXPECT_EQ(Chess::getDiag1Attack(sq("a1"), 0xFFFFFFFF), 0u);
    // Bits beyond the diagonal's length are ignored.
    EXPECT_EQ(Chess::getDiag2Attack(sq("c1"), 0xFF00), Chess::getDiag2Attack(sq("c1"), 0));
    // Groups are numbered from a corner, a1 for the first direction and a8 for the second, which
    // makes 7 the long diagonal of eight squares in both.
    EXPECT_EQ(Global::Diag1Groups[sq("h1")], 7);
    EXPECT_EQ(Global::Diag1Length[sq("h1")], 8);
    EXPECT_EQ(Global::Diag2Groups[sq("a1")], 7);
    EXPECT_EQ(Global::diag1Masks[0], squares({"a1"}));
    EXPECT_EQ(Global::diag2Masks[0], squares({"a8"}));
    // A ray that would leave the board with its first step is empty.
    EXPECT_EQ(Global::plus9[sq("h1")], 0u);
    EXPECT_EQ(Global::plus7[sq("a1")], 0u);
    EXPECT_EQ(Global::minus1[sq("a5")], 0u);
    EXPECT_EQ(Global::plus8[sq("e8")], 0u);
    // The number is the ray from e1 up to the left: d2, c3, b4 and a5, which are bits 11, 18, 25
    // and 32.
    EXPECT_EQ(Global::plus7[4], 4328785920u);
    // The index is a file. On the a-file and the h-file the block is moved inwards, so it keeps
    // three files: a to c for 0, f to h for 7.
    EXPECT_EQ(Global::wKingMask[0], 0x070707u);
    EXPECT_EQ(Global::wKingMask[7], 0xE0E0E0u);
    EXPECT_EQ(Global::bKingMask[4], squares({"d6", "e6", "f6", "d7", "e7", "f7", "d8", "e8", "f8"}));
    // The two knight tables mirror each other across the middle of the board, so c5 for black is
    // worth what c4 is for white.
    EXPECT_EQ(MoveOrder::bKnightVals[sq("c5")], 7);
    EXPECT_EQ(MoveOrder::wKnightVals[sq("c4")], 7);
    EXPECT_EQ(MoveOrder::bishopVals[sq("d4")], 14);
}

TEST(Tables, MagicLookupsMatchLineWalking) {
    Board b;
    b.newGame();
    // The fixed seed makes a failing occupancy come back on the next run.
    std::mt19937_64 rng(7);
    for (int s = 0; s < 64; ++s) {
        for (int i = 0; i < 200; ++i) {
            // Joining two random words with & leaves each bit set one time in four, about 16
            // pieces, so that lines are neither all blocked next to the slider nor all open.
            const Bitboard occ = rng() & rng();
            EXPECT_EQ(Board::rookAttacks(s, occ), Board::getConventionalRookMoves(s, occ));
            EXPECT_EQ(Board::bishopAttacks(s, occ), Board::getConventionalBishopMoves(s, occ));
        }
    }
    EXPECT_EQ(Board::rookAttacks(0, 0), 0x01010101010101FEu);
    EXPECT_EQ(std::popcount(Board::bishopAttacks(27, 0)), 13);
    // The mask leaves out the far ends of the lines, here h1 and a8: a piece there cannot shorten
    // the attack, and each bit left out halves the entries the square needs.
    EXPECT_EQ(Board::rookMagic[0].mask, 0x000101010101017Eu);
    EXPECT_EQ(Board::bishopMagic[27].mask, 0x0040221400142200u);
    // The last square's block ends where the whole table ends, so this pins the table's total
    // size.
    EXPECT_EQ(Board::rookMagic[63].offset + (1 << Board::rookMagic[63].bits), 102400);
    EXPECT_EQ(Board::bishopMagic[63].offset + (1 << Board::bishopMagic[63].bits), 5248);
}

TEST(Board, StartPositionCheckValues) {
    Board b;
    b.newGame();
    // These literals pin the key tables themselves. Tests that compare one key with another would
    // still pass if the numbers were drawn differently, but these would not.
    EXPECT_EQ(Board::pHash[0][0], 1182208489);
    EXPECT_EQ(Board::pHash2[0][0], 1844334616);
    EXPECT_EQ(Board::bHashMove, 807183857);
    EXPECT_EQ(Board::bHashMove2, -1113464982);
    EXPECT_EQ(b.hashValue, 2104926595);
    EXPECT_EQ(b.hashValue2, 401680827);
    EXPECT_EQ(b.pawnHash, 2020500895);
    EXPECT_EQ(b.pawnHash2, 577929708);
    EXPECT_EQ(b.turn, -1);
    EXPECT_EQ(b.wCastle, 7);
    EXPECT_EQ(b.bCastle, 7);
    EXPECT_EQ(b.wPieceNo, 16);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(b.totalValue, 8100);
    // Sixteen pawns and two kings; the ten sliders below are four rooks, four bishops and two
    // queens.
    EXPECT_EQ(std::popcount(b.pawnsKings), 18);
    EXPECT_EQ(std::popcount(b.slidePieces), 10);
    expectKeysFromScratch(b);
}

TEST(Board, BitScanAndDistance) {
    // 31 and 32 lie on either side of the middle of the 64-bit word, 0 and 63 at its ends.
    for (int s : {0, 31, 32, 63}) EXPECT_EQ(Board::getPos(Global::set_Mask[s]), s);
    EXPECT_EQ(Board::getDistance(0, 63), 7);
    // Distance is the larger of the file and rank differences: from a1 to c2 they are 2 and 1,
    // which gives 2.
    EXPECT_EQ(Board::getDistance(0, 10), 2);
    EXPECT_EQ(Board::getDistance(27, 27), 0);
}

TEST(Board, SquareEditsAreInverses) {
    LoggedBoard b;
    b.newGame();
    const Snapshot before = snap(b);
    // The pieces differ in what they touch: a pawn changes the pawn keys, a king the set of pawns
    // and kings, a queen the sliders. All three squares are empty at the start, so clearing them
    // must lead back to the snapshot.
    for (auto [square, piece] : {std::pair{sq("e4"), Piece::WPAWN}, {sq("d5"), Piece::BKING}, {sq("d4"), Piece::BQUEEN}}) {
        b.setBoard(square, piece);
        b.clearBoard(square);
        EXPECT_EQ(snap(b), before) << piece;
    }
    // The side's key is XORed in and then out again, so two switches cancel.
    b.switchTurn();
    b.switchTurn();
    EXPECT_EQ(snap(b), before);
}

TEST(Board, DoubleStepSetsEnPassantAndItsKey) {
    Board b;
    b.newGame();
    const int32_t start = b.hashValue;
    b.makeMove(makeMove(b, sq("e4"), sq("e2")), false, false);
    // The field holds the square the pawn passed over, not e4 where it stands.
    EXPECT_EQ(b.passantW, sq("e3"));
    EXPECT_EQ(b.passantB, -1);
    EXPECT_EQ(b.moveCount, 1);
    EXPECT_EQ(b.turn, 1);
    // The key changes by the pawn leaving e2 (12) and arriving on e4 (28), the side to move and
    // the e-file (4).
    EXPECT_EQ(b.hashValue, start ^ Board::bHashMove ^ Board::pHash[12][5] ^ Board::pHash[28][5] ^
                               Board::passantHashW[4]);
    b.makeMove(makeMove(b, sq("f6"), sq("g8")), false, false);
    EXPECT_EQ(b.passantW, -1);
    // Compared with the start, the side key has gone in and out again and the en passant file has
    // been removed, so just the two piece moves are left: e2 to e4, and g8 (62) to f6 (45).
    EXPECT_EQ(b.hashValue, start ^ Board::pHash[12][5] ^ Board::pHash[28][5] ^ Board::pHash[62][7] ^
                               Board::pHash[45][7]);
}

// Special moves, each made and taken back: the resulting fields and an exact restore.
TEST(Board, MakeAndUnmakeSpecialMoves) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int type;
        const char* check;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1", "g1", MoveType::CASTLE_KING, "castle"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1", "e8", "c8", MoveType::CASTLE_QUEEN, "castle"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5", "d6", MoveType::EN_PASSANT, "passant"},
        {"4k2r/6P1/8/8/8/8/8/4K3 w k - 0 1", "g7", "h8", MoveType::PROMOTE_QUEEN, "promotion"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2", "b1", MoveType::PROMOTE_KNIGHT, "underpromotion"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "h1", "h8", MoveType::ORDINARY, "corner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        auto b = fromFen(c.fen);
        const Snapshot before = snap(*b);
        const int from = sq(c.from), to = sq(c.to);
        int32_t m = makeMove(*b, to, from);
        // The short makeMove picks the move type itself. Where that is not the type the case asks
        // for, as can happen with a knight promotion, the move is built again with the type given.
        if (MoveFunctions::moveType(m) != c.type)
            m = MoveFunctions::makeMove(to, from, b->piece_in_square[from], b->piece_in_square[to], c.type, 0);
        ASSERT_TRUE(b->isLegal(m));
        b->makeMove(m, true, true);
        // As a std::string the label is compared by its text; two char pointers would be compared
        // by address.
        const std::string what = c.check;
        if (what == "castle" && c.to[0] == 'g') {
            EXPECT_EQ(b->piece_in_square[sq("g1")], Piece::WKING);
            EXPECT_EQ(b->piece_in_square[sq("f1")], Piece::WROOK);
            EXPECT_EQ(b->wCastle, 1);
            // Castling neither captures nor moves a pawn, so the clock goes on from the FEN's 3.
            EXPECT_EQ(b->drawCount, 4);
        } else if (what == "castle") {
            EXPECT_EQ(b->piece_in_square[sq("c8")], Piece::BKING);
            EXPECT_EQ(b->piece_in_square[sq("d8")], Piece::BROOK);
            EXPECT_EQ(b->bCastle, 1);
        } else if (what == "passant") {
            // The captured pawn disappears from d5, although the capturing pawn lands on d6.
            EXPECT_EQ(b->piece_in_square[sq("d5")], Piece::NONE);
            EXPECT_EQ(b->piece_in_square[sq("d6")], Piece::WPAWN);
            EXPECT_EQ(b->drawCount, 0);
        } else if (what == "promotion") {
            EXPECT_EQ(b->piece_in_square[sq("h8")], Piece::WQUEEN);
            EXPECT_EQ(b->piece_in_square[sq("g7")], Piece::NONE);
            // The value counts black's material minus white's: white's new queen takes off 800 and
            // the lost black rook another 500. The total rises by 800 and falls by 500. The pawn
            // that is replaced shows in neither sum.
            EXPECT_EQ(b->value, before.value - 800 - 500);
            EXPECT_EQ(b->totalValue, before.total + 800 - 500);
            // The FEN gives black the king side right only, and that goes with the rook taken on
            // h8.
            EXPECT_EQ(b->bCastle, 0);
        } else if (what == "underpromotion") {
            EXPECT_EQ(b->piece_in_square[sq("b1")], Piece::BKNIGHT);
        } else if (what == "corner") {
            EXPECT_EQ(b->bCastle, 3);  // black loses the king side
            EXPECT_EQ(b->wCastle, 3);  // and white, whose rook left h1
        }
        // The record heard of the ply before the board changed.
        EXPECT_EQ(b->log.entries, (std::vector<RecordLog::Entry>{
                                      {to, from, before.squares[from], before.count, MoveFunctions::moveType(m)}}));
        // Unmake gets the same move and the same flags as make; the snapshot then also demands
        // that the record is empty again.
        b->unMake(m, true, true);
        EXPECT_EQ(snap(*b), before);
    }
}

// Random legal play: every make is undone exactly, and the incremental keys agree
// with keys computed from scratch.
TEST(Board, RandomGamesRestoreExactly) {
    auto b = std::make_unique<LoggedBoard>();
    // The pool is built on this board, so its main engine lists the legal moves of whatever
    // position the loop has reached.
    SearchPool pool(*b);
    Engine& engine = pool.main();
    std::mt19937 rng(12345);
    for (int game = 0; game < 20; ++game) {
        b->newGame();
        const Snapshot start = snap(*b);
        std::vector<int32_t> played;
        for (int ply = 0; ply < 120; ++ply) {
            int32_t moves[Global::MAX_MOVES];
            const int n = engine.getLegalMoves(moves);
            // Mate or stalemate ends the game early; without the break, the modulo below would
            // divide by zero.
            if (n == 0) break;
            const int32_t m = moves[rng() % n];
            const Snapshot before = snap(*b);
            // Each move is first made and taken back without the record, then played for good with
            // it, because undoAll at the end has to find every ply there.
            b->makeMove(m, false, true);
            b->unMake(m, false, true);
            // An assertion that stops the test is used here, since later plies would start from a
            // board that is already wrong.
            ASSERT_EQ(snap(*b), before);
            b->makeMove(m, true, true);
            expectKeysFromScratch(*b);
            played.push_back(m);
        }
        b->undoAll();
        EXPECT_EQ(snap(*b), start);
        EXPECT_TRUE(b->log.entries.empty());
    }
}

TEST(Board, RepetitionCountFromMakeMove) {
    Board b;
    b.newGame();
    const int nf3 = makeMove(b, sq("f3"), sq("g1"));
    // makeMove returns how often the position it reaches has now occurred, this time included.
    EXPECT_EQ(b.makeMove(nf3, false, true), 1);
    b.unMake(nf3, false, true);
    // Still 1: unMake has to take the position out of the count as well as off the board.
    EXPECT_EQ(b.makeMove(nf3, false, true), 1);
    // Knights out and back: the start position's successor occurs again.
    for (auto [from, to] : {std::pair{"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}}) b.makeMove(makeMove(b, sq(to), sq(from)), false, true);
    // The old move value can be used again because the knight is back on g1 and f3 is empty.
    EXPECT_EQ(b.makeMove(nf3, false, true), 2);
}

// A copy plays, takes back, keys and counts repetitions exactly as the board it
// was taken from, with as much room on its history; the record stays the
// original's, and a second copy replaces whatever the first one left.
TEST(Board, CopyPlaysAsTheOriginal) {
    auto game = std::make_unique<LoggedBoard>();
    game->newGame();
    // The helper takes from before to, while makeMove takes to first.
    auto knight = [&](const char* from, const char* to) { return makeMove(*game, sq(to), sq(from)); };
    const std::pair<const char*, const char*> shuffle[] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (auto [from, to] : shuffle) game->makeMove(knight(from, to), true, true);
    auto position = [](const LoggedBoard& b) {
        Snapshot s = snap(b);
        // The two boards keep separate logs, so the record is left out when their positions are
        // compared.
        s.record.clear();
        return s;
    };
    auto copy = std::make_unique<LoggedBoard>();
    copy->copyPosition(*game, true);
    EXPECT_EQ(position(*copy), position(*game));
    EXPECT_TRUE(copy->log.entries.empty());
    // The copied moves do not count as recorded plies of the copy, yet they use up room on its
    // history as they do on the game's.
    EXPECT_EQ(copy->recordedPlies(), 0);
    EXPECT_EQ(copy->pliesLeft(), game->pliesLeft());

    // The shuffle again repeats the game's positions on both boards, then random play.
    SearchPool pool(*game);
    Engine& engine = pool.main();
    std::mt19937 rng(4242);
    std::vector<int32_t> played;
    for (int ply = 0; ply < 60; ++ply) {
        int32_t moves[Global::MAX_MOVES];
        const int n = engine.getLegalMoves(moves);
        if (n == 0) break;
        // The first four plies walk through the shuffle once more; from then on the moves are
        // random but, with the fixed seed, the same on each run.
        const int32_t m = ply < 4 ? knight(shuffle[ply].first, shuffle[ply].second) : moves[rng() % n];
        // The game plays first, and the count it returns is what the copy has to return for the
        // same move.
        const int count = game->makeMove(m, false, true);
        ASSERT_EQ(copy->makeMove(m, false, true), count) << ply;
        if (ply < 4) {
            // Each position of the shuffle was reached by one move before, so the second visit
            // gives 2.
            EXPECT_EQ(count, 2);
        }
        ASSERT_EQ(position(*copy), position(*game)) << ply;
        ASSERT_EQ(copy->pliesLeft(), game->pliesLeft());
        played.push_back(m);
    }
    const Snapshot end = position(*game);
    // Moves come off in reverse order, the last one first. This leaves the copy behind the game,
    // so that copying again has old state to replace.
    for (auto m = played.rbegin(); m != played.rend(); ++m) copy->unMake(*m, false, true);
    copy->copyPosition(*game, true);
    EXPECT_EQ(position(*copy), end);
    EXPECT_EQ(copy->pliesLeft(), game->pliesLeft());
    // Only the four opening moves were made with the record flag set; the plies after them must
    // not have added entries.
    EXPECT_EQ(game->log.entries.size(), 4u);
}

TEST(Fen, StartPositionMatchesNewGame) {
    Board a, b;
    a.newGame();
    b.acceptFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(a.pieceBoard, b.pieceBoard);
    EXPECT_EQ(a.hashValue, b.hashValue);
    EXPECT_EQ(a.hashValue2, b.hashValue2);
    EXPECT_EQ(a.pawnHash, b.pawnHash);
    EXPECT_EQ(a.pawnHash2, b.pawnHash2);
    EXPECT_EQ(a.wCastle, b.wCastle);
    // FEN counts moves from 1 and the board from 0, so move number 1 is stored as 0.
    EXPECT_EQ(b.moveCount, 0);
}

TEST(Fen, FieldsAreRead) {
    struct Case {
        const char* fen;
        int turn, wCastle, bCastle, passantW, passantB, draw, count;
    };
    // Castle codes: 7 is both sides, 2 the king side only, 3 the queen side only and 0 none. An en
    // passant square goes to the side that made the double step, so e6 (44) is black's and e3 (20)
    // white's. The count is the move number less one whichever side is to move: 40 becomes 39.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 b - - 12 40", 1, 0, 0, -1, -1, 12, 39},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3", -1, 7, 7, -1, 44, 0, 2},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 1, 7, 7, 20, -1, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", -1, 2, 3, -1, -1, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", -1, 7, 0, -1, -1, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w QK - 0 1", -1, 2, 0, -1, -1, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", -1, 0, 0, -1, -1, 0, 0},
        // Rights without the rook or king at home, and an en passant square no
        // double step can have left, are dropped.
        {"4k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1", -1, 3, 0, -1, -1, 0, 0},
        {"4k3/8/8/8/4P3/8/8/4K3 w - e6 0 1", -1, 0, 0, -1, -1, 0, 0},
        // Clocks out of range are brought into it.
        {"4k3/8/8/8/8/8/8/4K3 w - - -5 0", -1, 0, 0, -1, -1, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 99999 2000000000", -1, 0, 0, -1, -1, Board::DRAW_CAP, 1073741825},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        auto b = fromFen(c.fen);
        EXPECT_EQ(b->turn, c.turn);
        EXPECT_EQ(b->wCastle, c.wCastle);
        EXPECT_EQ(b->bCastle, c.bCastle);
        EXPECT_EQ(b->passantW, c.passantW);
        EXPECT_EQ(b->passantB, c.passantB);
        EXPECT_EQ(b->drawCount, c.draw);
        EXPECT_EQ(b->moveCount, c.count);
        // Setting up a position starts an empty history, so the full number of plies is free,
        // however high the FEN's move number.
        EXPECT_EQ(b->pliesLeft(), Global::MAX_PLIES);
    }
    // A stray character in a rank places nothing and consumes no square.
    auto b = fromFen("4k3/8/8/8/4x4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(b->bitboard, squares({"e8", "e1"}));
    // The move counters may be left out: a fresh clock at move one.
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 b - -", "4k3/8/8/8/8/8/8/4K3 b - - 7"}) {
        auto p = fromFen(fen);
        EXPECT_EQ(p->turn, Side::BLACK) << fen;
        // The expected clock is taken from the text's last character: the first FEN ends in '-'
        // and means 0, the second ends in its clock, 7.
        EXPECT_EQ(p->drawCount, fen[std::strlen(fen) - 1] == '7' ? 7 : 0) << fen;
        EXPECT_EQ(p->moveCount, 0) << fen;
    }
}

// A position has one key however it was reached: set up from its FEN, or by the
// moves that lead to it; the side to move and the en passant square count.
TEST(Fen, KeysAreThoseTheMovesWouldHaveMade) {
    // The lines cover a double step by each side, a quiet knight move that leaves no en passant
    // square, and king moves that lose all castling rights, each of which changes the key in its
    // own way.
    const struct {
        const char* moves;
        const char* fen;
    } cases[] = {
        {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"g1f3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"},
        {"e2e4 d7d5 e4e5 f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
        {"e2e4 e7e5 e1e2 e8e7", "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        Board played;
        HistoryWriter writer(played);
        played.newGame();
        // If a line of moves were refused, the comparisons below would be about another position,
        // so the test stops here.
        ASSERT_TRUE(writer.acceptMoves(c.moves));
        auto set = fromFen(c.fen);
        EXPECT_EQ(set->piece_in_square, played.piece_in_square);
        EXPECT_EQ(set->hashValue, played.hashValue);
        EXPECT_EQ(set->hashValue2, played.hashValue2);
        EXPECT_EQ(set->pawnHash, played.pawnHash);
        EXPECT_EQ(set->pawnHash2, played.pawnHash2);
        expectKeysFromScratch(*set);
    }
    // The same placement with the other side to move is another position.
    auto white = fromFen("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
    auto black = fromFen("4k3/8/8/3q4/8/8/3R4/4K3 b - - 0 1");
    EXPECT_NE(white->hashValue, black->hashValue);
    EXPECT_NE(white->hashValue2, black->hashValue2);
    // The pawn keys take no account of the side to move, and with no pawns on either board both
    // are at their starting value.
    EXPECT_EQ(white->pawnHash, black->pawnHash);
}

TEST(Fen, BadTextIsRefusedWithoutTouchingTheBoard) {
    const char* bad[] = {
        "",
        "8/8/8/8/8/8/8/K6k w -",                         // too few fields
        "8/8/8/8/8/8/8/K6k w - - x 1",                   // clock not a number
        "8/8/8/8/8/8/8/K6k w - - 0 1.5",                 // move number not a number
        "8/8/8/8/8/8/8/K6k w - - 0 99999999999",         // move number overflows
        "8/8/8/8/8/8/8/K6kp w - - 0 1",                  // placement past a1
        "4k4/8/8/8/8/8/8/4K3 w - - 0 1",                 // a rank of nine squares
        "4k2/8/8/8/8/8/8/4K3 w - - 0 1",                 // a rank of seven squares
        "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1",               // nine ranks
        "8/8/8/8/K6k w - - 0 1",                         // too few ranks
        "8/8/8/8/8/8/8/8 w - - 0 1",                     // no kings
        "k7/8/8/8/8/8/8/KK6 w - - 0 1",                  // two white kings
        "k7/8/8/8/8/8/8/K6P w - - 0 1",                  // pawn on the first rank
        "k6R/8/8/8/8/8/8/K7 w - - 0 1",                  // side not to move in check
    };
    for (const char* fen : bad) {
        SCOPED_TRACE(fen);
        LoggedBoard b;
        b.newGame();
        // One recorded move first gives the board a non-empty record, an en passant square and
        // black to move, so that a refused FEN which had already reset something would show up in
        // the snapshot.
        b.makeMove(makeMove(b, sq("e4"), sq("e2")), true, true);
        const Snapshot before = snap(b);
        EXPECT_THROW(b.acceptFen(fen), std::invalid_argument);
        EXPECT_EQ(snap(b), before);
    }
}

TEST(Attacks, Queries) {
    Board b;
    b.newGame();
    // isBlackAttacked asks whether a black piece on the square would be under attack, so it looks
    // at white's pieces; isWhiteAttacked is the reverse. On f3 the knight and the pawns of e2 and
    // g2 attack for white.
    EXPECT_TRUE(b.isBlackAttacked(sq("f3")));
    EXPECT_FALSE(b.isWhiteAttacked(sq("f3")));
    EXPECT_TRUE(b.isWhiteAttacked(sq("f6")));
    EXPECT_FALSE(b.isWhiteAttacked(sq("e4")));
    EXPECT_FALSE(b.isBlackAttacked(sq("e4")));
    // getMovesTo counts pawn pushes, the double step included, though a push attacks nothing.
    EXPECT_EQ(b.getMovesTo(sq("e4")), squares({"e2"}));
    EXPECT_EQ(b.getMovesTo(sq("e3")), squares({"e2"}));
    // getAttackBoard goes by the piece on the square: an empty square gives no attacks, the queen
    // on d1 gives her moves.
    EXPECT_EQ(b.getAttackBoard(sq("e4")), 0u);
    EXPECT_EQ(b.getAttackBoard(sq("d1")), b.getQueenMoves(sq("d1")));
    // Attackers of both colours, kings included; getMovesTo never holds a king.
    auto k = fromFen("4k3/8/8/3K4/4p3/8/5N2/8 w - - 0 1");
    EXPECT_EQ(k->getAttack2(sq("e4")), squares({"d5", "f2"}));
    // The king on d5 could step to e5, but it is not reported.
    EXPECT_EQ(k->getMovesTo(sq("e5")), 0u);
    auto blocked = fromFen("4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1");
    // The knight on e3 blocks the double step, so the pawn on e2 must not appear; the mask limits
    // the check to pawns.
    EXPECT_EQ(blocked->getMovesTo(sq("e4")) & blocked->pieceBoard[Piece::WPAWN], 0u);
}

TEST(Attacks, Castling) {
    struct Case {
        const char* fen;
        Bitboard white, black;
    };
    // The queen side needs b1 empty but not free from attack: a piece standing on b1 rules it out,
    // while a rook on b2 that attacks b1 does not, since the king never crosses that square.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", squares({"c1", "g1"}), squares({"c8", "g8"})},
        {"r3k2r/8/8/8/8/5b2/8/R3K2R w KQkq - 0 1", squares({"g1"}), squares({"c8", "g8"})},  // d1 attacked
        {"r3k2r/8/8/8/8/8/8/Rr2K2R w KQkq - 0 1", squares({"g1"}), squares({"c8", "g8"})},  // b1 occupied
        {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", squares({"c1", "g1"}), squares({"c8", "g8"})},
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", 0, squares({"c8", "g8"})},
        {"r3k2r/8/4N3/8/8/8/8/R3K2R w KQkq - 0 1", squares({"c1", "g1"}), 0},  // d8 and f8 attacked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        auto b = fromFen(c.fen);
        // 4 and 60 are e1 and e8, the kings' home squares; the result holds the squares a castling
        // king may land on.
        EXPECT_EQ(b->getWKingCastle(4), c.white);
        EXPECT_EQ(b->getBKingCastle(60), c.black);
    }
}

// The board finds a legal move without the move generator, even where the one
// legal move is a pawn's double step, an en passant capture or a promotion, and
// leaves no trace of the moves it tried.
TEST(Legality, HasLegalMoveFindsEvenTheOnlyOne) {
    const struct {
        const char* fen;
        bool expected;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
        {"7k/5K2/6P1/8/3Pp3/4P3/8/8 b - d3 0 1", true},   // exd3 en passant
        {"7k/5K2/6P1/8/3Pp3/4P3/8/8 b - - 0 1", false},   // the same without it: stalemate
        {"8/4p3/7R/k6R/7R/8/8/7K b - - 0 1", true},       // e5 blocks the check, e6 does not
        {"8/1P6/8/8/8/2n5/2k5/K7 w - - 0 1", true},       // b8, promoting
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},        // stalemate
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", false},  // mate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        auto b = fromFen(c.fen);
        const Snapshot before = snap(*b);
        // The answer is false for mate and for stalemate alike, so telling them apart takes a
        // separate look at whether the king is in check.
        EXPECT_EQ(b->hasLegalMove(), c.expected);
        EXPECT_EQ(snap(*b), before);
    }
}

// The FEN a board writes reads back as the same position with the same keys.
TEST(Fen, WrittenFenReadsBack) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 3 17",
        "8/8/8/8/8/8/8/K6k w - - 99 200",
        "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1",
    };
    for (const char* fen : fens) {
        auto a = fromFen(fen);
        // The text must match exactly, which includes the order of the castling letters and an en
        // passant square that no pawn can use, such as c6 in the second FEN.
        EXPECT_EQ(a->getFen(), fen);
        auto b = fromFen(a->getFen().c_str());
        EXPECT_EQ(b->hashValue, a->hashValue) << fen;
        EXPECT_EQ(b->hashValue2, a->hashValue2) << fen;
    }
    // The move number goes on from the set-up position's.
    auto b = fromFen("4k3/8/8/8/8/8/8/4K3 b - - 5 17");
    // Black's move takes the number from 17 to 18 and white's reply leaves it at 18, while the
    // clock rises with each king move, from 5 to 6 to 7.
    b->makeMove(makeMove(*b, sq("d8"), sq("e8")), false, false);
    EXPECT_EQ(b->getFen(), "3k4/8/8/8/8/8/8/4K3 w - - 6 18");
    b->makeMove(makeMove(*b, sq("d1"), sq("e1")), false, false);
    EXPECT_EQ(b->getFen(), "3k4/8/8/8/8/8/8/3K4 b - - 7 18");
}
