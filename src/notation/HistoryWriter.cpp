/*
 * Writes moves as UCI and algebraic text and keeps the list of entries that becomes the saved
 * game. The constructor hooks the object to the board's writer pointer; addHistory then appends
 * one entry per ply, removeLastHistory drops the newest, and savedGame joins them behind the tag
 * lines. addHistory must see the position before the move, because the moving piece, the capture
 * mark and the from square's text are read from it.
 */
#include "notation/HistoryWriter.h"

#include <utility>

#include "board/Board.h"
#include "notation/Disambiguation.h"
#include "notation/FenWriter.h"

namespace {

char fileLetter(int s) { return static_cast<char>('a' + Global::fileOf(s)); }
bool onLastRank(int s) { return Global::rankOf(s) == 0 || Global::rankOf(s) == 7; }

}  // namespace

const std::array<std::string, 12> HistoryWriter::pieceSt = {"R", "N", "B", "Q", "K", "",
                                                            "R", "N", "B", "Q", "K", ""};

HistoryWriter::HistoryWriter(Board& board) : Tavrin(board) {
    history.reserve(100);
    Tavrin.writer = this;
}

HistoryWriter::~HistoryWriter() {
    // Another writer may have attached itself to the board since; the pointer is cleared only
    // while it still names this object, so that one stays attached.
    if (Tavrin.writer == this) Tavrin.writer = nullptr;
}

std::string HistoryWriter::getUCIMove(int32_t move) {
    // UCI writes "no move" as four zeros; "a1a1" would read as a move.
    if (MoveFunctions::moveOnly(move) == 0) return "0000";
    const int from = MoveFunctions::getFrom(move);
    const int to = MoveFunctions::getTo(move);
    std::string text = boardString[from] + boardString[to];
    // The move type is looked at only for a pawn on an end rank; a type outside these four adds no
    // letter there, whereas addHistory writes Q.
    if (Piece::kind(MoveFunctions::getPiece(move)) == Piece::PAWN && onLastRank(to)) {
        switch (MoveFunctions::moveType(move)) {
            case MoveType::PROMOTE_QUEEN: text += 'q'; break;
            case MoveType::PROMOTE_ROOK: text += 'r'; break;
            case MoveType::PROMOTE_BISHOP: text += 'b'; break;
            case MoveType::PROMOTE_KNIGHT: text += 'n'; break;
            default: break;
        }
    }
    return text;
}

void HistoryWriter::addHistory(int to, int from, const std::array<int, 64>& pieces, int moveCount, int type) {
    const int p = pieces[from];
    const int kind = Piece::kind(p);
    std::string text;
    text.reserve(10);

    // An ordinary king step changes the square number by 1, 7, 8 or 9, so a difference of 2 means
    // castling, and the higher target is the king's side.
    if (kind == Piece::KING && Global::absInt(to - from) == 2) {
        text = to > from ? "O-O" : "O-O-O";
    } else {
        text += pieceSt[p];

        if (kind != Piece::PAWN && kind != Piece::KING) text += Disambiguation::fromSquare(Tavrin, from, to);

        // A pawn that changes file captures, also onto the empty en passant square.
        const bool pawnCapture = kind == Piece::PAWN && Global::fileOf(to) != Global::fileOf(from);
        if (pieces[to] != Piece::NONE || pawnCapture) {
            if (kind == Piece::PAWN) text += fileLetter(from);
            text += 'x';
        }

        text += boardString[to];

        // The promotion letter is the piece chosen, so that an under-promotion
        // reads back as it was played.
        if (kind == Piece::PAWN && onLastRank(to)) {
            switch (type) {
                case MoveType::PROMOTE_ROOK: text += 'R'; break;
                case MoveType::PROMOTE_BISHOP: text += 'B'; break;
                case MoveType::PROMOTE_KNIGHT: text += 'N'; break;
                default: text += 'Q'; break;
            }
        }
    }

    text += ' ';
    // moveCount excludes this move: the first ply has 0 and ends in a blank, the second has 1 and
    // also closes the line.
    if ((static_cast<uint32_t>(moveCount) & 1u) != 0) text += '\n';
    history.push_back(std::move(text));
}

void HistoryWriter::removeLastHistory() {
    if (!history.empty()) history.pop_back();
}

void HistoryWriter::clearHistory() { history.clear(); }

std::string HistoryWriter::savedGame() {
    std::string text;
    for (const char* tag : {"Event", "Site", "Date", "Round", "White", "Black"}) {
        text += std::string("[") + tag + " \"\"]\n";
    }
    const std::string setUp = FenWriter::setUpFen(Tavrin);
    // Either branch adds two lines to the six above.
    text += setUp == FenWriter::START ? std::string("[TimeControl \"\"]\n[Result \"\"]\n")
                                      : "[SetUp \"1\"]\n[FEN \"" + setUp + "\"]\n";
    for (const std::string& entry : history) text += entry;
    return text;
}
