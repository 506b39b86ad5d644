// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chess position the engine works on: piece bitboards and their unions, a
// square-by-square piece array, material counters, side to move, castle rights,
// en passant squares, the fifty-move counter, two 32-bit Zobrist keys of the
// position and two of the pawns, and the history stacks that take moves back.
//
// Squares: a1 = 0 ... h1 = 7, a2 = 8 ... h8 = 63; bit s of a bitboard is square s.
// Side to move: -1 White, +1 Black.
// Castle-right values: 7 both sides, 2 king side only, 3 queen side only,
// 0 none, 1 castled.
//
// The short names are the board's own, kept as they have always been:
//   Tavrin           what every class that works on a board calls its board
//   piece_in_square  the piece code on each square, -1 for an empty one
//   value            material balance, Black's minus White's (getEval2 turns it
//                    to the side to move)
//   passantW/B       the en passant square a white/black double step left
//   drawCount        plies towards the fifty-move rule
//   pHash, pHash2    the two Zobrist keys of each piece on each square
//   bHashMove        the keys' change for Black to move
//   init             the start position, square by square

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/Chess.h"
#include "board/Global.h"
#include "board/MoveFunctions.h"
#include "board/RecordWriter.h"
#include "board/RepetitionTable.h"

// Told about changes of the board: the play window redraws, the tables keyed to
// a game are dropped when a new game starts.
class BoardObserver {
public:
    virtual ~BoardObserver() = default;
    // A recorded move was made or taken back, or a position was set up.
    virtual void update() {}
    // A new game started: caches keyed to the previous game are stale.
    virtual void newGameStarted() {}
};

class Board {
public:
    Board();
    // A board is copied only through copyPosition: the record writer and the
    // observers belong to the one board they were attached to.
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Takes over the position of from: pieces, unions, counters, keys, castle
    // rights, en passant squares, side to move and move counters, and with
    // repetitions the repetition table's contents. The history stacks start
    // empty at that position with the room from had left, so that lines made on
    // the copy run into the same ply limits as on from. Nothing of from's record
    // writer or observers comes along, and this board's own are not told: the
    // copy is a board to search on, which has neither. Without repetitions the
    // table keeps what it held, enough for callers that make no move with the
    // repetition flag.
    void copyPosition(const Board& from, bool repetitions);

    // ---- position (every field here is taken over by copyPosition) --------
    // Piece bitboards by piece code (0-11).
    std::array<Bitboard, 12> pieceBoard{};
    Bitboard whitepieces = 0, blackpieces = 0, bitboard = 0;
    Bitboard slidePieces = 0;  // rooks, bishops and queens of both colours
    Bitboard pawnsKings = 0;   // pawns and kings of both colours
    std::array<int, 64> piece_in_square{};
    int wPieceNo = 0, bPieceNo = 0;
    int value = 0;       // Black's material minus White's, kings included
    int totalValue = 0;  // both sides' material, kings excluded
    int turn = Side::WHITE;
    int wCastle = 0, bCastle = 0;
    int passantW = -1;  // square a white double step skipped; Black may capture onto it
    int passantB = -1;  // square a black double step skipped; White may capture onto it
    int drawCount = 0;  // plies since the last capture or pawn move, saturating at DRAW_CAP
    int moveCount = 0;  // plies played; the set-up position counts its move number
    int32_t hashValue = 0, hashValue2 = 0, pawnHash = 0, pawnHash2 = 0;

    static constexpr int DRAW_CAP = 1023;  // fits the 11-bit field of the flag word

    // By piece code: all ones for the unions holding it (white pieces, sliders,
    // pawns and kings), zero for the others.
    static constexpr Bitboard UNION_SELECT[12][3] = {
        {~0ULL, ~0ULL, 0}, {~0ULL, 0, 0}, {~0ULL, ~0ULL, 0}, {~0ULL, ~0ULL, 0}, {~0ULL, 0, ~0ULL}, {~0ULL, 0, ~0ULL},
        {0, ~0ULL, 0},     {0, 0, 0},     {0, ~0ULL, 0},     {0, ~0ULL, 0},     {0, 0, ~0ULL},     {0, 0, ~0ULL}};

    // ---- key tables, shared by every board ----------------------------------
    static inline int32_t pHash[64][12], pHash2[64][12];
    static inline int32_t passantHashW[8], passantHashW2[8], passantHashB[8], passantHashB2[8];
    static inline int32_t wCastleHash[8], wCastleHash2[8], bCastleHash[8], bCastleHash2[8];
    static inline int32_t bHashMove, bHashMove2;

    // ---- sliding-attack tables ---------------------------------------------
    // One square's look-up: its row in the table is the occupancy of the mask
    // squares times the multiplier, shifted down to the mask's bit count. All
    // of it in one aligned block, so a look-up reads one line besides its row.
    struct alignas(32) Magic {
        Bitboard mask;
        Bitboard magic;
        int offset;  // start of the square's rows
        int bits;    // bits of the mask
    };
    static inline Magic rookMagic[64], bishopMagic[64];
    static inline Bitboard rookTable[102400], bishopTable[5248];
    static inline int queenDist[64][64];
    static constexpr std::array<int, 64> init = {
        0,  1,  2,  3,  4,  2,  1,  0,  5,  5,  5,  5,  5,  5,  5,  5,  -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, 11, 11, 11, 11, 11, 11, 11, 11, 6,  7,  8,  9,  10, 8,  7,  6};

    // ---- game-wide state ------------------------------------------------------
    RepetitionTable repTable;
    // The game record's writer, once one has attached itself (the notation's
    // HistoryWriter does); a board without one keeps the move words alone.
    RecordWriter* writer = nullptr;

    // ---- square edits --------------------------------------------------------
    void setBoard(int square, int piece);
    void clearBoard(int square);
    void updateBoard(int to, int from);
    void switchTurn();

    // ---- make, unmake, new game ------------------------------------------------
    // Start position, empty record and repetition table; observers are told a new
    // game started (the search and evaluation tables are dropped).
    void newGame();
    // Start position with an empty record and repetition table, leaving the
    // tables of the search and evaluation alone.
    void setStartPosition();
    // Plays move. record: enters the game record. repetition: enters the
    // repetition table and returns the position's occurrence count (else 0).
    // Throws std::length_error, before changing anything, when the history is full.
    int makeMove(int32_t move, bool record, bool repetition);
    void unMake(int32_t move, bool record, bool repetition);
    // Takes back every recorded ply, down to the set-up position.
    void undoAll();
    // Plies that can still be made before the history stacks are full.
    int pliesLeft() const { return historyRoom - (moveCount - setupCount); }
    // Plies recorded since the set-up position.
    int recordedPlies() const { return moveCount - setupCount; }
    int32_t recordedMove(int i) const { return boardMoves[i]; }
    // The two keys of the position before recorded ply i.
    int32_t recordedKey(int i) const { return hashHistory[i]; }
    int32_t recordedKey2(int i) const { return hashHistory2[i]; }

    // ---- FEN --------------------------------------------------------------------
    // Sets the board from a FEN text with an empty record and repetition table.
    // Throws std::invalid_argument, leaving the board untouched, when the text cannot
    // be read or describes a position the board cannot hold.
    void acceptFen(std::string_view fen);
    // The position as FEN text, which acceptFen reads back to the same position
    // and keys; the en passant square is named after every double step.
    std::string getFen() const;
    // The first field of FEN, the placement, of squares holding piece codes
    // or Piece::NONE.
    static std::string fenPlacement(const std::array<int, 64>& squares);
    // The side to move in the set-up position, before the recorded plies.
    int setupTurn() const { return (recordedPlies() & 1) == 0 ? turn : -turn; }
    // The number of the move that recorded ply i (0 the first after the set-up
    // position) belongs to, counted from the set-up position's number: the ply
    // counter starts at that number less one whichever side moves first, so it
    // cannot simply be halved.
    int moveNumberOfPly(int ply) const {
        return setupCount + 1 + (ply + (setupTurn() == Side::BLACK ? 1 : 0)) / 2;
    }
    // The number of the move the side to move is about to make.
    int fullMoveNumber() const { return moveNumberOfPly(recordedPlies()); }
    // FEN letter of a piece code ("RNBQKPrnbqkp").
    static char fenLetter(int piece) { return "RNBQKPrnbqkp"[piece]; }

    // Whether move is a move of the side to move here, its captured piece and
    // type as the board implies, ignoring whether it leaves the king attacked.
    bool isPseudoLegal(int32_t move) const;
    // Whether move is legal here.
    bool isLegal(int32_t move);
    // Whether move, a pseudo-legal move of the side to move, leaves its king
    // unattacked: plays it and takes it back, with neither flag of makeMove.
    bool keepsKingSafe(int32_t move);
    // Whether the side to move has a legal move: every square each of its pieces
    // could go to is asked of isLegal, so that no move generator is needed.
    // Nothing but the board is touched, and the board is left as it was.
    bool hasLegalMove();
    // Whether the piece on from, not a king, can go to to without leaving its
    // own king attacked. Nothing is played: the record's writer asks this while
    // a move is being made.
    bool keepsKingSafe(int from, int to) const;

    // ---- observers ----------------------------------------------------------------
    void addObserver(BoardObserver* o);
    void removeObserver(BoardObserver* o);
    void notifyObservers();

    // ---- attack look-ups ----------------------------------------------------------
    static Bitboard rookAttacks(int s, Bitboard occ) {
        const Magic& m = rookMagic[s];
        return rookTable[m.offset + (((occ & m.mask) * m.magic) >> (64 - m.bits))];
    }
    static Bitboard bishopAttacks(int s, Bitboard occ) {
        const Magic& m = bishopMagic[s];
        return bishopTable[m.offset + (((occ & m.mask) * m.magic) >> (64 - m.bits))];
    }
    Bitboard getMagicRookMoves(int s) const { return rookAttacks(s, bitboard); }
    Bitboard getMagicBishopMoves(int s) const { return bishopAttacks(s, bitboard); }
    Bitboard getQueenMoves(int s) const { return rookAttacks(s, bitboard) | bishopAttacks(s, bitboard); }
    static Bitboard getConventionalRookMoves(int s, Bitboard occ);
    static Bitboard getConventionalBishopMoves(int s, Bitboard occ);

    // ---- attack queries -------------------------------------------------------------
    // Whether a piece of colour (0 White, 1 Black) attacks s, for any piece
    // boards and occupancy; long-range attackers are tested first.
    static bool attackedBy(const std::array<Bitboard, 12>& pb, Bitboard occ, int s, int colour) {
        const int o = 6 * colour;
        return (bishopAttacks(s, occ) & (pb[o + Piece::BISHOP] | pb[o + Piece::QUEEN])) ||
               (rookAttacks(s, occ) & (pb[o + Piece::ROOK] | pb[o + Piece::QUEEN])) ||
               (Chess::KnightMoveBoard[s] & pb[o + Piece::KNIGHT]) ||
               (Chess::KingMoveBoard[s] & pb[o + Piece::KING]) ||
               ((colour ? Chess::WhitePawnAttackBoard[s] : Chess::BlackPawnAttackBoard[s]) &
                pb[o + Piece::PAWN]);
    }
    // Whether a black piece attacks s.
    bool isWhiteAttacked(int s) const { return attackedBy(pieceBoard, bitboard, s, 1); }
    // Whether a white piece attacks s.
    bool isBlackAttacked(int s) const { return attackedBy(pieceBoard, bitboard, s, 0); }
    // Whether side's king is attacked.
    bool kingAttacked(int side) const {
        return side == Side::WHITE ? isWhiteAttacked(getPos(pieceBoard[Piece::WKING]))
                                   : isBlackAttacked(getPos(pieceBoard[Piece::BKING]));
    }
    Bitboard getAttack2(int s) const;
    Bitboard getMovesTo(int s) const;
    Bitboard getAttackBoard(int s) const;
    Bitboard getWKingCastle(int s) const;
    Bitboard getBKingCastle(int s) const;
    static int getQueenDistance(int a, int b);
    static int getDistance(int a, int b) { return queenDist[a][b]; }

    // ---- bit scan ---------------------------------------------------------------------
    // de Bruijn table: index32[(bit * 0x077CB531) >> 27] is the bit's index.
    static constexpr std::array<int, 32> index32 = [] {
        std::array<int, 32> t{};
        for (int i = 0; i < 32; ++i) t[(0x077CB531u << i) >> 27] = i;
        return t;
    }();
    // Square of the single set bit of b.
    static int getPos(Bitboard b) {
        uint32_t low = static_cast<uint32_t>(b);
        if (low != 0) return index32[(low * 0x077CB531u) >> 27];
        return 32 + index32[(static_cast<uint32_t>(b >> 32) * 0x077CB531u) >> 27];
    }

    // ---- getters ------------------------------------------------------------------------
    int getTurn() const { return turn; }
    int getDraw() const { return drawCount; }
    int getNumberOfPieces(int side) const { return side == Side::WHITE ? wPieceNo : bPieceNo; }
    int getMinNumberOfPieces() const { return wPieceNo < bPieceNo ? wPieceNo : bPieceNo; }
    int getMaxNumberOfPieces() const { return wPieceNo > bPieceNo ? wPieceNo : bPieceNo; }
    const std::array<int, 64>& getPiecesInSquare() const { return piece_in_square; }
    int getTotalValue() const { return totalValue; }
    int getEval2(int side) const { return value * side; }

    // Builds the shared tables once for the process (done at start-up).
    static void buildTables();

private:
    static void setHash();
    static void initQueenDist();
    static void setRookMasks();
    static void setBishopMasks();
    static void setRookMagics();
    static void setBishopMagics();
    static void populateRookTables();
    static void populateBishopTables();

    void clearPosition();
    // Adds the en passant square's term to the keys, or takes it out.
    void togglePassantKeys() {
        if (passantB != -1) {
            hashValue ^= passantHashB[passantB & 7];
            hashValue2 ^= passantHashB2[passantB & 7];
        } else if (passantW != -1) {
            hashValue ^= passantHashW[passantW & 7];
            hashValue2 ^= passantHashW2[passantW & 7];
        }
    }
    void resetGameState();

    // History stacks, indexed by moveCount - setupCount.
    std::vector<int32_t> hashHistory, hashHistory2, flagHistory, boardMoves;
    int setupCount = 0;
    // Plies the stacks may take past the set-up position: all of them, except on
    // a copy, which has the room its original had left.
    int historyRoom = Global::MAX_PLIES;
    std::vector<BoardObserver*> observers;
};

// The square edits, inline: make and unmake call them several times a ply.

inline void Board::setBoard(int square, int piece) {
    const Bitboard m = Global::set_Mask[square];
    bitboard |= m;
    piece_in_square[square] = piece;
    if (piece < 6) {
        ++wPieceNo;
        whitepieces |= m;
        value -= Global::values[piece];
    } else {
        ++bPieceNo;
        blackpieces |= m;
        value += Global::values[piece];
    }
    pieceBoard[piece] |= m;
    const int kind = Piece::kind(piece);
    if (Global::slides[piece])
        slidePieces |= m;
    else if (kind == Piece::KING || kind == Piece::PAWN)
        pawnsKings |= m;
    if (kind != Piece::KING) totalValue += Global::values[piece];
    if (kind == Piece::PAWN) {
        pawnHash ^= pHash[square][piece];
        pawnHash2 ^= pHash2[square][piece];
    }
}

inline void Board::clearBoard(int square) {
    const int piece = piece_in_square[square];
    const Bitboard m = Global::set_Mask[square];
    bitboard ^= m;
    if (piece < 6) {
        --wPieceNo;
        whitepieces ^= m;
        value += Global::values[piece];
    } else {
        --bPieceNo;
        blackpieces ^= m;
        value -= Global::values[piece];
    }
    pieceBoard[piece] ^= m;
    const int kind = Piece::kind(piece);
    if (Global::slides[piece])
        slidePieces ^= m;
    else if (kind == Piece::KING || kind == Piece::PAWN)
        pawnsKings ^= m;
    if (kind != Piece::KING) totalValue -= Global::values[piece];
    if (kind == Piece::PAWN) {
        pawnHash ^= pHash[square][piece];
        pawnHash2 ^= pHash2[square][piece];
    }
    piece_in_square[square] = Piece::NONE;
}

[[gnu::always_inline]] inline void Board::updateBoard(int to, int from) {
    const int piece = piece_in_square[from];
    const Bitboard m = Global::set_Mask[from] | Global::set_Mask[to];
    bitboard ^= m;
    piece_in_square[to] = piece;
    piece_in_square[from] = Piece::NONE;
    passantW = -1;
    passantB = -1;
    // Branch-free: the selectors are all ones for the unions the piece belongs to.
    whitepieces ^= m & UNION_SELECT[piece][0];
    blackpieces ^= m & ~UNION_SELECT[piece][0];
    slidePieces ^= m & UNION_SELECT[piece][1];
    pawnsKings ^= m & UNION_SELECT[piece][2];
    pieceBoard[piece] ^= m;
    if (Piece::kind(piece) == Piece::PAWN) {
        pawnHash ^= pHash[from][piece] ^ pHash[to][piece];
        pawnHash2 ^= pHash2[from][piece] ^ pHash2[to][piece];
        // A double step leaves an en passant square behind it. Taking the step
        // back (unMake) has the other sign and sets nothing.
        if (piece == Piece::WPAWN && to - from == 16) {
            hashValue ^= passantHashW[to & 7];
            hashValue2 ^= passantHashW2[to & 7];
            passantW = to - 8;
        } else if (piece == Piece::BPAWN && to - from == -16) {
            hashValue ^= passantHashB[to & 7];
            hashValue2 ^= passantHashB2[to & 7];
            passantB = to + 8;
        }
    }
}
