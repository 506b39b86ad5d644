// Playing and taking back moves, and the start of a game.

#include <stdexcept>

#include "board/Board.h"

namespace {
// What a ply destroys and unMake restores, packed into one word:
//   bits 0-5 passantW + 1, bits 6-11 passantB + 1, bits 12-14 wCastle,
//   bits 15-17 bCastle, bits 21-31 drawCount.
uint32_t packFlags(int passantW, int passantB, int wCastle, int bCastle, int drawCount) {
    // The added 1 turns the no-square value -1 into 0, so no sign bits spill into the neighbouring
    // fields, and squares up to 62 still fit six bits. A double step that leaves passantB at 44 is
    // stored as 45 in bits 6-11.
    return static_cast<uint32_t>(passantW + 1) | static_cast<uint32_t>(passantB + 1) << 6 |
           static_cast<uint32_t>(wCastle) << 12 | static_cast<uint32_t>(bCastle) << 15 |
           static_cast<uint32_t>(drawCount) << 21;
}

// Promotion type -> promoted piece, as an offset from the pawn's code.
constexpr int PROMOTION_OFFSET[8] = {0, 4, 0, 0, 0, 2, 5, 3};
}  // namespace

// The types follow from the squares alone: castling rights are not looked at here, isPseudoLegal
// tests them. A promotion always comes out as a queen, so the other three have to be built with
// the six-argument makeMove. For en passant the capture field stays NONE, because the target
// square is empty.
int32_t MoveFunctions::makeMove(const Board& board, int to, int from) {
    const int piece = board.piece_in_square[from];
    const int capture = board.piece_in_square[to];
    int type = MoveType::ORDINARY;
    if (piece == Piece::WKING && from == 4 && (to == 6 || to == 2)) {
        type = to == 6 ? MoveType::CASTLE_KING : MoveType::CASTLE_QUEEN;
    } else if (piece == Piece::BKING && from == 60 && (to == 62 || to == 58)) {
        type = to == 62 ? MoveType::CASTLE_KING : MoveType::CASTLE_QUEEN;
    } else if (piece == Piece::WPAWN) {
        // The shift gives the rank: 60 >> 3 is 7. A passant square of -1 matches no target, so the
        // test below needs no guard.
        if ((to >> 3) == 7)
            type = MoveType::PROMOTE_QUEEN;
        else if (to == board.passantB)
            type = MoveType::EN_PASSANT;
    } else if (piece == Piece::BPAWN) {
        if ((to >> 3) == 0)
            type = MoveType::PROMOTE_QUEEN;
        else if (to == board.passantW)
            type = MoveType::EN_PASSANT;
    }
    return makeMove(to, from, piece, capture, type, 0);
}

// Turn, move and draw counters, castling rights and the pawn hashes are left as they were; a
// caller sets those itself, as setStartPosition does.
void Board::clearPosition() {
    pieceBoard.fill(0);
    whitepieces = blackpieces = bitboard = slidePieces = pawnsKings = 0;
    piece_in_square.fill(Piece::NONE);
    wPieceNo = bPieceNo = 0;
    value = totalValue = 0;
    passantW = passantB = -1;
    hashValue = hashValue2 = 0;
}

// A set-up position starts a fresh record: nothing to take back, no earlier
// positions to repeat.
void Board::resetGameState() {
    repTable.clear();
    if (writer != nullptr) writer->clearHistory();
    // Histories are indexed by moveCount - setupCount, so a position set up at moveCount 40 stores
    // its first ply at index 0.
    setupCount = moveCount;
    historyRoom = Global::MAX_PLIES;
}

void Board::setStartPosition() {
    clearPosition();
    moveCount = 0;
    drawCount = 0;
    turn = Side::WHITE;
    // Rights codes: 7 both sides, 2 king side only, 3 queen side only, 1 already castled, 0 lost.
    wCastle = bCastle = 7;
    pawnHash = pawnHash2 = 1;
    for (int s = 0; s < 64; ++s) {
        const int p = init[s];
        if (p == Piece::NONE) continue;
        setBoard(s, p);
        hashValue ^= pHash[s][p];
        hashValue2 ^= pHash2[s][p];
    }
    // The keys of the starting rights go in here, since makeMove takes the old rights' keys out
    // when they change.
    hashValue ^= bCastleHash[7] ^ wCastleHash[7];
    hashValue2 ^= bCastleHash2[7] ^ wCastleHash2[7];
    resetGameState();
    notifyObservers();
}

void Board::newGame() {
    setStartPosition();
    for (BoardObserver* o : observers) o->newGameStarted();
}

// Special cases are settled first (captured piece, promotion, castling rook); then one shared tail
// moves whatever stands on from. Returns how often the new position has occurred, this time
// included, or 0 without repetition. Legality is not tested: keepsKingSafe plays the move and then
// looks at the king. unMake needs the same flags.
int Board::makeMove(int32_t move, bool record, bool repetition) {
    const int ply = moveCount - setupCount;
    // Thrown before anything is changed, so the board still holds the position before the move.
    if (ply >= historyRoom) throw std::length_error("game too long for the move history");

    const int from = MoveFunctions::getFrom(move);
    const int to = MoveFunctions::getTo(move);
    const int type = MoveFunctions::moveType(move);
    const int p = MoveFunctions::getPiece(move);
    const int c = MoveFunctions::getCapture(move);

    // Saved before any key is toggled, because unMake copies these values back.
    hashHistory[ply] = hashValue;
    hashHistory2[ply] = hashValue2;
    flagHistory[ply] = static_cast<int32_t>(packFlags(passantW, passantB, wCastle, bCastle, drawCount));
    if (record) {
        boardMoves[ply] = move;
        if (writer != nullptr) writer->addHistory(to, from, piece_in_square, moveCount, type);
    }
    ++moveCount;

    hashValue ^= bHashMove;
    hashValue2 ^= bHashMove2;
    turn = -turn;

    const int oldW = wCastle, oldB = bCastle;
    togglePassantKeys();

    // Stays at DRAW_CAP once it is reached, which bounds what packFlags has to store.
    const int nextDraw = drawCount < DRAW_CAP ? drawCount + 1 : DRAW_CAP;
    switch (type) {
        case MoveType::ORDINARY:
            if (c != Piece::NONE) {
                drawCount = 0;
                clearBoard(to);
                hashValue ^= pHash[to][c];
                hashValue2 ^= pHash2[to][c];
            } else {
                drawCount = Piece::kind(p) == Piece::PAWN ? 0 : nextDraw;
            }
            break;
        case MoveType::PROMOTE_KNIGHT:
        case MoveType::PROMOTE_QUEEN:
        case MoveType::PROMOTE_ROOK:
        case MoveType::PROMOTE_BISHOP: {
            // A queen has type 5 and offset 2: white 5 - 2 = 3, black 11 - 2 = 9.
            const int q = p - PROMOTION_OFFSET[type];
            drawCount = 0;
            // The pawn is exchanged on its from square, so the tail finds the new piece there. The
            // key of q on from goes in here and out again in the tail, leaving only q on to.
            clearBoard(from);
            hashValue ^= pHash[from][p];
            hashValue2 ^= pHash2[from][p];
            setBoard(from, q);
            hashValue ^= pHash[from][q];
            hashValue2 ^= pHash2[from][q];
            if (c != Piece::NONE) {
                clearBoard(to);
                hashValue ^= pHash[to][c];
                hashValue2 ^= pHash2[to][c];
            }
            break;
        }
        case MoveType::EN_PASSANT: {
            drawCount = 0;
            // The victim stands beside the capturer's starting square, not on to: a white capture
            // landing on 44 removes the pawn on 36.
            const int victimSquare = p == Piece::WPAWN ? to - 8 : to + 8;
            const int victim = p == Piece::WPAWN ? Piece::BPAWN : Piece::WPAWN;
            clearBoard(victimSquare);
            hashValue ^= pHash[victimSquare][victim];
            hashValue2 ^= pHash2[victimSquare][victim];
            break;
        }
        case MoveType::CASTLE_QUEEN:
            drawCount = nextDraw;
            if (p == Piece::WKING) {
                // Code 1 also keeps the rights block below from running for this side, which would
                // otherwise overwrite it with 0.
                wCastle = 1;
                updateBoard(3, 0);
                hashValue ^= pHash[3][0] ^ pHash[0][0];
                hashValue2 ^= pHash2[3][0] ^ pHash2[0][0];
            } else {
                bCastle = 1;
                updateBoard(59, 56);
                hashValue ^= pHash[56][6] ^ pHash[59][6];
                hashValue2 ^= pHash2[56][6] ^ pHash2[59][6];
            }
            break;
        case MoveType::CASTLE_KING:
            drawCount = nextDraw;
            if (p == Piece::WKING) {
                wCastle = 1;
                updateBoard(5, 7);
                hashValue ^= pHash[5][0] ^ pHash[7][0];
                hashValue2 ^= pHash2[5][0] ^ pHash2[7][0];
            } else {
                bCastle = 1;
                updateBoard(61, 63);
                hashValue ^= pHash[61][6] ^ pHash[63][6];
                hashValue2 ^= pHash2[61][6] ^ pHash2[63][6];
            }
            break;
    }

    // Castle rights look only at the squares: a capture on a corner removes the
    // owner's right on that side.
    if (wCastle > 1) {
        // From 7, a move touching square 7 leaves 3, and a later one touching 0 leaves 0. A side
        // already lost changes nothing: 3 stays 3 when square 7 is touched again.
        if (p == Piece::WKING)
            wCastle = 0;
        else if (to == 7 || from == 7)
            wCastle = wCastle == 2 ? 0 : 3;
        else if (to == 0 || from == 0)
            wCastle = wCastle == 3 ? 0 : 2;
    }
    // Tested apart from White's rights because one move can cost both: a rook going from 7 to 63
    // turns 7 into 3 for each side.
    if (bCastle > 1) {
        if (p == Piece::BKING)
            bCastle = 0;
        else if (to == 63 || from == 63)
            bCastle = bCastle == 2 ? 0 : 3;
        else if (to == 56 || from == 56)
            bCastle = bCastle == 3 ? 0 : 2;
    }
    // The castle keys change only with the rights.
    if (oldW != wCastle || oldB != bCastle) {
        // If only one side's rights changed, the other side's old and new keys are equal and
        // cancel.
        hashValue ^= bCastleHash[oldB] ^ wCastleHash[oldW] ^ bCastleHash[bCastle] ^ wCastleHash[wCastle];
        hashValue2 ^= bCastleHash2[oldB] ^ wCastleHash2[oldW] ^ bCastleHash2[bCastle] ^ wCastleHash2[wCastle];
    }

    // The moving piece, or the piece it promoted to, now travels to its square.
    const int q = piece_in_square[from];
    hashValue ^= pHash[from][q] ^ pHash[to][q];
    hashValue2 ^= pHash2[from][q] ^ pHash2[to][q];
    updateBoard(to, from);

    // Counted only now that the key is complete; unMake looks up this same value.
    const int count = repetition ? repTable.addPosition(hashValue) : 0;
    if (record) notifyObservers();
    return count;
}

// Takes back the last ply played, and no other, since the saved state is found by moveCount alone.
void Board::unMake(int32_t move, bool record, bool repetition) {
    // Has to come before hashValue is restored, or the wrong position would be removed.
    if (repetition) repTable.removePosition(hashValue);
    turn = -turn;
    --moveCount;
    const int ply = moveCount - setupCount;
    // Unsigned, so that shifting drawCount down from the top bits brings in zeros, not copies of
    // the sign bit.
    const uint32_t f = static_cast<uint32_t>(flagHistory[ply]);
    wCastle = (f >> 12) & 7;
    bCastle = (f >> 15) & 7;
    drawCount = static_cast<int>(f >> 21);

    const int from = MoveFunctions::getFrom(move);
    const int to = MoveFunctions::getTo(move);
    const int p = MoveFunctions::getPiece(move);
    const int c = MoveFunctions::getCapture(move);
    switch (MoveFunctions::moveType(move)) {
        case MoveType::ORDINARY:
            // The mover leaves first, freeing the square for the captured piece.
            updateBoard(from, to);
            if (c != Piece::NONE) setBoard(to, c);
            break;
        case MoveType::PROMOTE_KNIGHT:
        case MoveType::PROMOTE_QUEEN:
        case MoveType::PROMOTE_ROOK:
        case MoveType::PROMOTE_BISHOP:
            // The pawn replaces the promoted piece on to and then travels back like any other
            // mover.
            clearBoard(to);
            setBoard(to, p);
            updateBoard(from, to);
            if (c != Piece::NONE) setBoard(to, c);
            break;
        case MoveType::EN_PASSANT:
            updateBoard(from, to);
            // The move word holds no captured piece here, so the victim's colour follows from the
            // mover's.
            if (p == Piece::WPAWN)
                setBoard(to - 8, Piece::BPAWN);
            else
                setBoard(to + 8, Piece::WPAWN);
            break;
        case MoveType::CASTLE_QUEEN:
            updateBoard(from, to);
            if (p == Piece::WKING)
                updateBoard(0, 3);
            else
                updateBoard(56, 59);
            break;
        case MoveType::CASTLE_KING:
            updateBoard(from, to);
            if (p == Piece::WKING)
                updateBoard(7, 5);
            else
                updateBoard(63, 61);
            break;
    }

    // Copied back after the piece calls, so the saved keys and passant squares stand whatever
    // those calls did to them.
    hashValue = hashHistory[ply];
    hashValue2 = hashHistory2[ply];
    passantW = static_cast<int>(f & 63) - 1;
    passantB = static_cast<int>((f >> 6) & 63) - 1;
    if (record) {
        if (writer != nullptr) writer->removeLastHistory();
        notifyObservers();
    }
}

// Each unMake lowers moveCount, which ends the loop at the set-up position. Every ply must have
// been played with record and repetition on: boardMoves is written only for recorded plies.
void Board::undoAll() {
    while (moveCount > setupCount) unMake(boardMoves[moveCount - setupCount - 1], true, true);
}
