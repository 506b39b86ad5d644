// Magic look-up tables for rooks and bishops, filled once at start-up from the
// conventional line-walking routines.

#include <bit>

#include "board/Board.h"

namespace {
// Multipliers by square, a1 first.
constexpr Bitboard ROOK_MAGICS[64] = {
    0x0080001020400080, 0x0040001000200040, 0x0080081000200080, 0x0080040800100080,
    0x0080020400080080, 0x0080010200040080, 0x0080008001000200, 0x0080002040800100,
    0x0000800020400080, 0x0000400020005000, 0x0000801000200080, 0x0000800800100080,
    0x0000800400080080, 0x0000800200040080, 0x0000800100020080, 0x0000800040800100,
    0x0000208000400080, 0x0000404000201000, 0x0000808010002000, 0x0000808008001000,
    0x0000808004000800, 0x0000808002000400, 0x0000010100020004, 0x0000020000408104,
    0x0000208080004000, 0x0000200040005000, 0x0000100080200080, 0x0000080080100080,
    0x0000040080080080, 0x0000020080040080, 0x0000010080800200, 0x0000800080004100,
    0x0000204000800080, 0x0000200040401000, 0x0000100080802000, 0x0000080080801000,
    0x0000040080800800, 0x0000020080800400, 0x0000020001010004, 0x0000800040800100,
    0x0000204000808000, 0x0000200040008080, 0x0000100020008080, 0x0000080010008080,
    0x0000040008008080, 0x0000020004008080, 0x0000010002008080, 0x0000004081020004,
    0x0000204000800080, 0x0000200040008080, 0x0000100020008080, 0x0000080010008080,
    0x0000040008008080, 0x0000020004008080, 0x0000800100020080, 0x0000800041000080,
    0x0000102040800101, 0x0000102040008101, 0x0000081020004101, 0x0000040810002101,
    0x0001000204080011, 0x0001000204000801, 0x0001000082000401, 0x0000002040810402};

// Each multiplier fits only the mask that setBishopMasks builds for the same square, used with a
// shift that keeps as many bits as the mask has. Changing either calls for new multipliers.
constexpr Bitboard BISHOP_MAGICS[64] = {
    0x0002020202020200, 0x0002020202020000, 0x0004010202000000, 0x0004040080000000,
    0x0001104000000000, 0x0000821040000000, 0x0000410410400000, 0x0000104104104000,
    0x0000040404040400, 0x0000020202020200, 0x0000040102020000, 0x0000040400800000,
    0x0000011040000000, 0x0000008210400000, 0x0000004104104000, 0x0000002082082000,
    0x0004000808080800, 0x0002000404040400, 0x0001000202020200, 0x0000800802004000,
    0x0000800400A00000, 0x0000200100884000, 0x0000400082082000, 0x0000200041041000,
    0x0002080010101000, 0x0001040008080800, 0x0000208004010400, 0x0000404004010200,
    0x0000840000802000, 0x0000404002011000, 0x0000808001041000, 0x0000404000820800,
    0x0001041000202000, 0x0000820800101000, 0x0000104400080800, 0x0000020080080080,
    0x0000404040040100, 0x0000808100020100, 0x0001010100020800, 0x0000808080010400,
    0x0000820820004000, 0x0000410410002000, 0x0000082088001000, 0x0000002011000800,
    0x0000080100400400, 0x0001010101000200, 0x0002020202000400, 0x0001010101000200,
    0x0000410410400000, 0x0000208208200000, 0x0000002084100000, 0x0000000020880000,
    0x0000001002020000, 0x0000040408020000, 0x0004040404040000, 0x0002020202020000,
    0x0000104104104000, 0x0000002082082000, 0x0000000020841000, 0x0000000000208800,
    0x0000000010020200, 0x0000000404080200, 0x0000040404040400, 0x0002020202020200};

// Squares are numbered 8 * rank + file, so the lowest bit of each byte is file a and the highest
// is file h.
constexpr Bitboard NOT_A_FILE = 0xFEFEFEFEFEFEFEFEULL;
constexpr Bitboard NOT_H_FILE = 0x7F7F7F7F7F7F7F7FULL;
constexpr Bitboard EDGES_OFF = 0x007E7E7E7E7E7E00ULL;

// Occupancy of one diagonal as a byte, bit k for its k-th square from the low file.
uint32_t diagonalByte(Bitboard diagonal, Bitboard occ, bool lowFileIsHighSquare) {
    uint32_t byte = 0;
    int k = 0;
    while (diagonal) {
        // On the diagonal a3, b2, c1 (squares 16, 9, 2) the lowest file has the highest number, so
        // the scan starts from the top bit. A piece on b2 is met at k = 1 and gives the byte 2.
        int sq = lowFileIsHighSquare ? 63 - std::countl_zero(diagonal) : std::countr_zero(diagonal);
        diagonal &= ~(Bitboard{1} << sq);
        if (occ & (Bitboard{1} << sq)) byte |= 1u << k;
        ++k;
    }
    return byte;
}

template <typename Attack>
void populate(Bitboard* table, const Board::Magic* magics, Attack attack) {
    for (int s = 0; s < 64; ++s) {
        const Board::Magic& m = magics[s];
        // Visit every subset of the mask with the carry-rippler step.
        Bitboard occ = 0;
        do {
            // The product wraps at 64 bits and its top m.bits bits become the index, so it stays
            // below 1 << m.bits and inside the square's own stretch.
            const Bitboard index = (occ * m.magic) >> (64 - m.bits);
            // Nothing checks for collisions: two blocker sets may share a slot only if their
            // attacks are equal, otherwise the later one would overwrite the earlier.
            table[m.offset + index] = attack(s, occ);
            // With mask 101 in binary, occ runs 000, 001, 100, 101 and then returns to 000, which
            // ends the loop. The test comes last because the empty set is also the starting value.
            occ = (occ - m.mask) & m.mask;
        } while (occ);
    }
}
}  // namespace

// The mask holds the squares whose occupancy can change the rook's attacks. The last square of a
// ray is left out, as the rook reaches it whether or not it is occupied. An edge is dropped only
// when the rook does not stand on it, because it slides along its own edge: a1 keeps a2 to a7 and
// b1 to g1, 12 squares.
void Board::setRookMasks() {
    for (int s = 0; s < 64; ++s) {
        Bitboard m = (Global::fileMasks[Global::fileOf(s)] | Global::rankMasks[Global::rankOf(s)]) &
                     ~Global::set_Mask[s];
        if (Global::fileOf(s) != 7) m &= NOT_H_FILE;
        if (Global::fileOf(s) != 0) m &= NOT_A_FILE;
        if (Global::rankOf(s) != 0) m &= ~Global::rankMasks[0];
        if (Global::rankOf(s) != 7) m &= ~Global::rankMasks[7];
        rookMagic[s].mask = m;
    }
}

// All four edges can go at once here, since a bishop never moves along an edge. From a1 that
// leaves b2 to g7, 6 squares.
void Board::setBishopMasks() {
    for (int s = 0; s < 64; ++s)
        bishopMagic[s].mask = getConventionalBishopMoves(s, 0) & EDGES_OFF;
}

// Counts the bits of the finished masks, so setRookMasks has to run before it.
void Board::setRookMagics() {
    int offset = 0;
    for (int s = 0; s < 64; ++s) {
        Magic& m = rookMagic[s];
        m.magic = ROOK_MAGICS[s];
        m.bits = std::popcount(m.mask);
        // Stretches lie end to end: a1 has 12 mask bits and takes slots 0 to 4095, so b1 starts at
        // 4096.
        m.offset = offset;
        offset += 1 << m.bits;
    }
}

void Board::setBishopMagics() {
    int offset = 0;
    for (int s = 0; s < 64; ++s) {
        Magic& m = bishopMagic[s];
        m.magic = BISHOP_MAGICS[s];
        m.bits = std::popcount(m.mask);
        m.offset = offset;
        offset += 1 << m.bits;
    }
}

void Board::populateRookTables() {
    populate(rookTable, rookMagic, getConventionalRookMoves);
}

void Board::populateBishopTables() {
    populate(bishopTable, bishopMagic, getConventionalBishopMoves);
}

// Walks each of the four directions until the board ends or a piece is met. File and rank are
// stepped apart, so a ray cannot wrap from file h to file a of the next rank.
Bitboard Board::getConventionalRookMoves(int s, Bitboard occ) {
    Bitboard result = 0;
    const int f = Global::fileOf(s), r = Global::rankOf(s);
    const int df[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
    for (int d = 0; d < 4; ++d) {
        for (int x = f + df[d], y = r + dr[d]; x >= 0 && x < 8 && y >= 0 && y < 8;
             x += df[d], y += dr[d]) {
            const Bitboard b = Bitboard{1} << (8 * y + x);
            // The blocker's square is added before the ray stops. Its colour is unknown here, so
            // the result can include squares of the mover's own pieces.
            result |= b;
            if (occ & b) break;
        }
    }
    return result;
}

// Reduces each diagonal's occupancy to a byte, looks both up and joins the two attack sets.
// setBishopMasks also calls it, with an empty board.
Bitboard Board::getConventionalBishopMoves(int s, Bitboard occ) {
    const Bitboard d1 = Global::diag1Masks[Global::Diag1Groups[s]];
    const Bitboard d2 = Global::diag2Masks[Global::Diag2Groups[s]];
    // Along a file + rank diagonal the file rises as the square number falls.
    return Chess::getDiag1Attack(s, diagonalByte(d1, occ, true)) |
           Chess::getDiag2Attack(s, diagonalByte(d2, occ, false));
}
