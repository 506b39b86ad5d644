// Construction, the position copy, key tables and observers of the board.

#include "board/Board.h"

#include <algorithm>
#include <mutex>

namespace {
// The 48-bit linear congruential generator of the drand48 family.
class KeyGenerator {
public:
    int32_t next() {
        state = (state * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        return static_cast<int32_t>(static_cast<uint32_t>(state >> 16));
    }

private:
    uint64_t state = 0x5DA2654FDULL;
};
}  // namespace

Board::Board()
    : hashHistory(Global::MAX_PLIES),
      hashHistory2(Global::MAX_PLIES),
      flagHistory(Global::MAX_PLIES),
      boardMoves(Global::MAX_PLIES) {
    buildTables();
    piece_in_square.fill(Piece::NONE);
}

void Board::copyPosition(const Board& from, bool repetitions) {
    pieceBoard = from.pieceBoard;
    whitepieces = from.whitepieces;
    blackpieces = from.blackpieces;
    bitboard = from.bitboard;
    slidePieces = from.slidePieces;
    pawnsKings = from.pawnsKings;
    piece_in_square = from.piece_in_square;
    wPieceNo = from.wPieceNo;
    bPieceNo = from.bPieceNo;
    value = from.value;
    totalValue = from.totalValue;
    turn = from.turn;
    wCastle = from.wCastle;
    bCastle = from.bCastle;
    passantW = from.passantW;
    passantB = from.passantB;
    drawCount = from.drawCount;
    moveCount = from.moveCount;
    hashValue = from.hashValue;
    hashValue2 = from.hashValue2;
    pawnHash = from.pawnHash;
    pawnHash2 = from.pawnHash2;
    historyRoom = from.pliesLeft();
    setupCount = moveCount;
    // Same-sized tables: the assignment copies the slots into this table's storage.
    if (repetitions) repTable = from.repTable;
}

// The shared tables are built once, when the program starts, so that the static
// look-ups work before any board exists.
void Board::buildTables() {
    static std::once_flag built;
    std::call_once(built, [] {
        initQueenDist();
        setHash();
        setBishopMasks();
        setBishopMagics();
        setRookMasks();
        setRookMagics();
        populateBishopTables();
        populateRookTables();
    });
}

namespace {
const bool tablesBuilt = (Board::buildTables(), true);
}


// Keys of the first family keep 31 bits, so hashValue is never negative; the
// second family keeps all 32. The draw order fixes every key.
void Board::setHash() {
    KeyGenerator gen;
    auto first = [&gen] { return gen.next() & 0x7FFFFFFF; };
    for (int s = 0; s < 64; ++s)
        for (int p = 0; p < 12; ++p) {
            pHash[s][p] = first();
            pHash2[s][p] = gen.next();
        }
    for (int f = 0; f < 8; ++f) {
        passantHashW[f] = first();
        passantHashW2[f] = gen.next();
        passantHashB[f] = first();
        passantHashB2[f] = gen.next();
    }
    bHashMove = first();
    bHashMove2 = gen.next();
    for (int v = 0; v < 8; ++v) {
        bCastleHash[v] = first();
        bCastleHash2[v] = gen.next();
        wCastleHash[v] = first();
        wCastleHash2[v] = gen.next();
    }
}

int Board::getQueenDistance(int a, int b) {
    return std::max(Global::absInt(Global::fileOf(a) - Global::fileOf(b)),
                    Global::absInt(Global::rankOf(a) - Global::rankOf(b)));
}

void Board::initQueenDist() {
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) queenDist[a][b] = getQueenDistance(a, b);
}

void Board::switchTurn() {
    hashValue ^= bHashMove;
    hashValue2 ^= bHashMove2;
    turn = -turn;
}

void Board::addObserver(BoardObserver* o) { observers.push_back(o); }

void Board::removeObserver(BoardObserver* o) {
    observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
}

void Board::notifyObservers() {
    for (BoardObserver* o : observers) o->update();
}
