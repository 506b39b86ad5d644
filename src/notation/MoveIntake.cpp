#include "board/Board.h"
#include "notation/HistoryWriter.h"

namespace {

// Characters that can start a move token; everything else is skipped as space.
bool isTokenChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 122;
}

int promotionType(char c) {
    switch (c) {
        case 'q': return MoveType::PROMOTE_QUEEN;
        case 'n': return MoveType::PROMOTE_KNIGHT;
        case 'b': return MoveType::PROMOTE_BISHOP;
        case 'r': return MoveType::PROMOTE_ROOK;
        default: return -1;
    }
}

}  // namespace

int32_t HistoryWriter::uciMove(Board& board, std::string_view token) {
    if (token.size() != 4 && token.size() != 5) return 0;
    const int from = HistoryWriter::getNumericPosition(token.substr(0, 2));
    const int to = HistoryWriter::getNumericPosition(token.substr(2, 2));
    if (from < 0 || to < 0) return 0;

    const int piece = board.piece_in_square[from];
    const int sideColour = board.turn == Side::WHITE ? 0 : 1;
    if (piece == Piece::NONE || Piece::colour(piece) != sideColour) return 0;

    int32_t move;
    if (token.size() == 4) {
        // A pawn reaching its last rank without a letter becomes a queen.
        move = MoveFunctions::makeMove(board, to, from);
    } else {
        const int type = promotionType(token[4]);
        const int lastRank = sideColour == 0 ? 7 : 0;
        if (type < 0 || Piece::kind(piece) != Piece::PAWN || Global::rankOf(to) != lastRank) {
            return 0;
        }
        move = MoveFunctions::makeMove(to, from, piece, board.piece_in_square[to], type, 0);
    }
    return board.isLegal(move) ? move : 0;
}

namespace {

// text from its first token character on; its last character when it has none.
std::string_view skipSpace(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isTokenChar(text[i])) return text.substr(i);
    }
    return text.empty() ? text : text.substr(text.size() - 1);
}

}  // namespace

std::string HistoryWriter::removeFrontWhiteSpace(std::string_view text) {
    return std::string(skipSpace(text));
}

bool HistoryWriter::acceptMoves(std::string_view text) {
    std::string_view rest = skipSpace(text);
    while (rest.size() >= 4) {
        // Only a blank ends a token: a tab or line feed inside one is part of it.
        const std::size_t blank = rest.find(' ');
        const std::string_view token = rest.substr(0, blank);
        if (Tavrin.pliesLeft() < 1) return false;
        const int32_t move = uciMove(Tavrin, token);
        if (move == 0) return false;
        Tavrin.makeMove(move, true, true);
        if (blank == std::string_view::npos) return true;
        rest = skipSpace(rest.substr(blank));
    }
    // A short fragment is never played. It counts as a dropped token unless all
    // that is left is space (a list ending in a blank, or no list at all).
    return rest.empty() || !isTokenChar(rest[0]);
}
