// Position set-up from Forsyth-Edwards Notation.
//
// The reader walks the fields as they come and forgives stray characters in
// the placement, castling letters other than KQkq and en passant texts that name
// no square. It refuses, before the board is touched, text it cannot walk through
// (missing fields, a bad number, a placement other than eight ranks of eight
// squares) and positions the board
// cannot hold: a side without exactly one king, a pawn on the first or last rank,
// or a side not to move whose king is attacked.

#include <bit>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Squares.h"
#include "board/Text.h"

namespace {

int pieceCode(char c) {
    for (int p = 0; p < 12; ++p)
        if (Board::fenLetter(p) == c) return p;
    return Piece::NONE;
}

[[noreturn]] void fail(const std::string& why) { throw std::invalid_argument("bad FEN: " + why); }

// Fields separated by runs of blanks.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    text = Text::trim(text);
    while (!text.empty()) {
        size_t end = 0;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > 32) ++end;
        fields.push_back(text.substr(0, end));
        text = Text::trim(text.substr(end));
    }
    return fields;
}

struct Setup {
    std::array<int, 64> squares;
    std::array<Bitboard, 12> boards{};
    Bitboard occupied = 0;
};

// Castle value with the rights removed whose king or rook is not at home.
int homeRights(int value, bool kingHome, bool kingRook, bool queenRook) {
    bool kingSide = (value == 7 || value == 2) && kingHome && kingRook;
    bool queenSide = (value == 7 || value == 3) && kingHome && queenRook;
    return kingSide && queenSide ? 7 : kingSide ? 2 : queenSide ? 3 : 0;
}

}  // namespace

void Board::acceptFen(std::string_view fen) {
    const std::vector<std::string_view> fields = splitFields(fen);
    // The two move counters may be left out, as test suites and some front ends
    // do: they then read as a fresh clock at move one.
    if (fields.size() < 4) fail("it needs at least four fields");

    // Placement: eight rank texts, each read from its last character, h8 down to a1.
    Setup setup;
    setup.squares.fill(Piece::NONE);
    std::string_view placement = fields[0];
    int square = 63;
    for (int rank = 0; rank < 8; ++rank) {
        size_t cut = placement.find('/');
        if (cut == std::string_view::npos) {
            if (rank != 7) fail("the placement has fewer than eight ranks");
            cut = placement.size();
        }
        const std::string_view rankText = placement.substr(0, cut);
        placement = cut < placement.size() ? placement.substr(cut + 1) : std::string_view{};
        // A rank that does not cover its eight squares would shift the pieces
        // into the neighbouring rank.
        int width = 0;
        for (const char ch : rankText) width += pieceCode(ch) != Piece::NONE ? 1 : ch >= '1' && ch <= '8' ? ch - '0' : 0;
        if (width != 8)
            fail("rank " + std::to_string(8 - rank) + " has " + std::to_string(width) + " squares, not 8");
        for (size_t i = rankText.size(); i-- > 0;) {
            const char ch = rankText[i];
            const int code = pieceCode(ch);
            if (code != Piece::NONE) {
                setup.squares[square] = code;
                setup.boards[code] |= Global::set_Mask[square];
                setup.occupied |= Global::set_Mask[square];
                --square;
            } else if (ch >= '1' && ch <= '8') {
                square -= ch - '0';
            }
        }
    }
    if (!placement.empty()) fail("the placement has more than eight ranks");

    const int side = fields[1][0] == 'w' ? Side::WHITE : Side::BLACK;

    int whiteRights = 0, blackRights = 0;
    for (char ch : fields[2]) {
        if (ch == 'K') whiteRights = 2;
        if (ch == 'Q') whiteRights = whiteRights != 0 ? 7 : 3;
        if (ch == 'k') blackRights = 2;
        if (ch == 'q') blackRights = blackRights != 0 ? 7 : 3;
    }

    int passant = -1;
    if (fields[3][0] != '-') passant = Squares::getNumericPosition(fields[3]);

    const auto clock = fields.size() > 4 ? Text::tryParseInt(fields[4]) : std::optional<int>(0);
    const auto moveNumber = fields.size() > 5 ? Text::tryParseInt(fields[5]) : std::optional<int>(1);
    if (!clock) fail("the halfmove clock is not a number");
    if (!moveNumber) fail("the move number is not a number");

    // The position must be one the board can hold.
    const auto& b = setup.boards;
    if (std::popcount(b[Piece::WKING]) != 1 || std::popcount(b[Piece::BKING]) != 1)
        fail("each side needs exactly one king");
    if ((b[Piece::WPAWN] | b[Piece::BPAWN]) & (Global::rankMasks[0] | Global::rankMasks[7]))
        fail("a pawn stands on the first or last rank");
    const int waiting = side == Side::WHITE ? 1 : 0;  // colour of the side not to move
    if (attackedBy(b, setup.occupied, getPos(b[waiting ? Piece::BKING : Piece::WKING]), 1 - waiting))
        fail("the side not to move is in check");

    // Rights whose king or rook has left home cannot be used.
    const auto& sq = setup.squares;
    whiteRights = homeRights(whiteRights, sq[4] == Piece::WKING, sq[7] == Piece::WROOK,
                             sq[0] == Piece::WROOK);
    blackRights = homeRights(blackRights, sq[60] == Piece::BKING, sq[63] == Piece::BROOK,
                             sq[56] == Piece::BROOK);

    // An en passant square counts only where the last move can have been the
    // double step over it: the pawn stands in front of it, the square and the one
    // behind are empty, and with the pawn back home the side to move was not in check.
    if (passant != -1) {
        const int step = side == Side::WHITE ? -8 : 8;  // from the square to the pawn
        const int pawn = side == Side::WHITE ? Piece::BPAWN : Piece::WPAWN;
        const int rank = side == Side::WHITE ? 5 : 2;
        bool valid = Global::rankOf(passant) == rank && sq[passant + step] == pawn &&
                     sq[passant] == Piece::NONE && sq[passant - step] == Piece::NONE;
        if (valid) {
            std::array<Bitboard, 12> before = b;
            const Bitboard moved = Global::set_Mask[passant + step] | Global::set_Mask[passant - step];
            before[pawn] ^= moved;
            const int ownKing = side == Side::WHITE ? Piece::WKING : Piece::BKING;
            valid = !attackedBy(before, setup.occupied ^ moved, getPos(b[ownKing]), 1 - Piece::colour(ownKing));
        }
        if (!valid) passant = -1;
    }

    // Everything is known good: set the board. The keys come out exactly as the
    // moves that reached the position would have left them (the pawn keys start
    // where the start position's do, the side to move and an en passant square
    // count), so that a position has one key however it was reached.
    clearPosition();
    pawnHash = pawnHash2 = 1;
    for (int s = 0; s < 64; ++s) {
        const int p = sq[s];
        if (p == Piece::NONE) continue;
        setBoard(s, p);
        hashValue ^= pHash[s][p];
        hashValue2 ^= pHash2[s][p];
    }
    turn = side;
    wCastle = whiteRights;
    bCastle = blackRights;
    if (side == Side::WHITE)
        passantB = passant;
    else
        passantW = passant;
    drawCount = *clock < 0 ? 0 : *clock > DRAW_CAP ? DRAW_CAP : *clock;
    // Move numbers below 1 count as 1; huge ones are capped (keeping their parity)
    // so that the ply counter cannot overflow however long the game goes on.
    constexpr int MAX_COUNT = 1 << 30;
    const int count = *moveNumber < 1 ? 0 : *moveNumber - 1;
    moveCount = count > MAX_COUNT ? MAX_COUNT + (count & 1) : count;
    hashValue ^= bCastleHash[bCastle] ^ wCastleHash[wCastle];
    hashValue2 ^= bCastleHash2[bCastle] ^ wCastleHash2[wCastle];
    if (side == Side::BLACK) {
        hashValue ^= bHashMove;
        hashValue2 ^= bHashMove2;
    }
    togglePassantKeys();
    resetGameState();
    notifyObservers();
}

std::string Board::fenPlacement(const std::array<int, 64>& squares) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int p = squares[8 * rank + file];
            if (p == Piece::NONE) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += fenLetter(p);
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    return fen;
}

std::string Board::getFen() const {
    std::string fen = fenPlacement(piece_in_square);
    fen += turn == Side::WHITE ? " w " : " b ";
    const std::string rights = std::string(wCastle == 7 || wCastle == 2 ? "K" : "") +
                               (wCastle == 7 || wCastle == 3 ? "Q" : "") + (bCastle == 7 || bCastle == 2 ? "k" : "") +
                               (bCastle == 7 || bCastle == 3 ? "q" : "");
    fen += rights.empty() ? "-" : rights;
    const int passant = turn == Side::WHITE ? passantB : passantW;
    fen += ' ';
    fen += passant >= 0 ? Squares::boardString[passant] : std::string("-");
    fen += ' ' + std::to_string(drawCount) + ' ' + std::to_string(fullMoveNumber());
    return fen;
}
