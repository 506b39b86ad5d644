// Reading a saved game record back onto the board: the tag block is skipped,
// each move line is split into White's and Black's move, and each move text is
// resolved to the piece that makes it and played with the record flag, so the
// record rebuilds itself as the moves go in.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "board/Board.h"
#include "notation/HistoryWriter.h"

namespace {

bool isTokenChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 122;
}
bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool isRankDigit(char c) { return c >= '1' && c <= '8'; }

std::string_view trimTokenChars(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && !isTokenChar(s[b])) ++b;
    while (e > b && !isTokenChar(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool isResult(std::string_view t) { return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*"; }

int promotionType(char letter) {
    switch (letter) {
        case 'R': return MoveType::PROMOTE_ROOK;
        case 'B': return MoveType::PROMOTE_BISHOP;
        case 'N': return MoveType::PROMOTE_KNIGHT;
        default: return MoveType::PROMOTE_QUEEN;
    }
}

// The shape the record's moves take once "+" and "=" are gone: an optional
// piece letter, an optional file and rank of the mover, an optional "x", the
// destination, and for a pawn an optional promotion letter. Text outside it
// (a mate mark "#", a comment, two moves run together) is not a move.
bool wellFormed(std::string_view m) {
    std::size_t i = 0;
    const bool pieceMove = i < m.size() && std::string_view("KQRBN").find(m[i]) != std::string_view::npos;
    if (pieceMove) ++i;
    std::size_t end = m.size();
    const bool promotes = end >= 3 && std::string_view("QRBN").find(m[end - 1]) != std::string_view::npos;
    if (promotes) {
        if (pieceMove) return false;
        --end;
    }
    if (end < i + 2 || !isFileLetter(m[end - 2]) || !isRankDigit(m[end - 1])) return false;
    end -= 2;
    if (i < end && isFileLetter(m[i])) ++i;
    if (i < end && isRankDigit(m[i])) ++i;
    if (i < end && m[i] == 'x') ++i;
    return i == end;
}

}  // namespace

std::string HistoryWriter::removeChar(std::string_view text, std::string_view c) {
    std::string out(text);
    if (c.empty()) return out;
    const std::size_t at = out.rfind(c[0]);
    if (at != std::string::npos) out.erase(at, 1);
    return out;
}

bool HistoryWriter::isEmptyLine(std::string_view line) {
    // Every position counts, the first included: a line of one move letter is
    // not empty.
    for (char c : line) {
        if (isTokenChar(c)) return false;
    }
    return true;
}

uint64_t HistoryWriter::getPieces(std::string_view move, int side) const {
    const int o = side == 0 ? 0 : 6;
    const char first = move.empty() ? '\0' : move[0];
    switch (first) {
        case 'B': return Tavrin.pieceBoard[o + Piece::BISHOP];
        case 'K': return Tavrin.pieceBoard[o + Piece::KING];
        case 'N': return Tavrin.pieceBoard[o + Piece::KNIGHT];
        case 'Q': return Tavrin.pieceBoard[o + Piece::QUEEN];
        case 'R': return Tavrin.pieceBoard[o + Piece::ROOK];
        default: return Tavrin.pieceBoard[o + Piece::PAWN];
    }
}

bool HistoryWriter::processMove(std::string_view text) {
    Board& b = Tavrin;
    if (b.pliesLeft() < 1) return false;
    std::string m = removeChar(removeChar(text, "+"), "=");
    const bool white = b.turn == Side::WHITE;

    if (!m.empty() && m[0] == 'O') {
        if (m != "O-O" && m != "O-O-O") return false;
        const bool longSide = m.rfind('O') >= 4;
        const int from = white ? 4 : 60;
        const int to = from + (longSide ? -2 : 2);
        if (b.piece_in_square[from] != (white ? Piece::WKING : Piece::BKING)) return false;
        const int32_t move = MoveFunctions::makeMove(b, to, from);
        if (!b.isLegal(move)) return false;
        b.makeMove(move, true, true);
        return true;
    }

    if (!wellFormed(m)) return false;
    Bitboard candidates = getPieces(m, white ? 0 : 1);

    // A trailing piece letter after the destination names the promotion piece.
    int promotion = -1;
    if (std::string_view("QRBN").find(m.back()) != std::string_view::npos) {
        promotion = promotionType(m.back());
        m.pop_back();
    }

    const int to = getNumericPosition(std::string_view(m).substr(m.size() - 2));
    const std::string_view head = std::string_view(m).substr(0, m.size() - 2);
    const bool pawn = !isupper(static_cast<unsigned char>(m[0]));
    const bool capture = head.find('x') != std::string_view::npos;

    int from = -1;
    if (pawn && !capture) {
        // A push: the destination must be empty, and the pawn that makes it is
        // the side's nearest one behind it on its file (one or two squares back;
        // isLegal below tells whether the step is possible).
        if (!head.empty() || b.piece_in_square[to] != Piece::NONE) return false;
        Bitboard onFile = candidates & Global::fileMasks[Global::fileOf(to)];
        if (white) {
            onFile &= (Bitboard{1} << to) - 1;
            if (onFile) from = 63 - std::countl_zero(onFile);
        } else {
            onFile &= ~((Bitboard{2} << to) - 1);
            if (onFile) from = std::countr_zero(onFile);
        }
    } else {
        if (pawn && (head.size() != 2 || !isFileLetter(head[0]))) return false;  // "exd5"
        for (char c : head) {
            if (isRankDigit(c)) {
                candidates &= Global::rankMasks[c - '1'];
                break;
            }
        }
        for (char c : head) {
            if (isFileLetter(c)) {
                candidates &= Global::fileMasks[c - 'a'];
                break;
            }
        }
        candidates &= b.getAttack2(to);
        // The lowest candidate whose move is legal: the record ignores pins when
        // it tells pieces apart, so a pinned piece below the mover is passed over.
        for (Bitboard c = candidates; c; c &= c - 1) {
            const int s = std::countr_zero(c);
            if (b.isLegal(MoveFunctions::makeMove(b, to, s))) {
                from = s;
                break;
            }
        }
    }
    if (from < 0) return false;

    int32_t move = MoveFunctions::makeMove(b, to, from);
    const bool promotes = MoveType::isPromotion(MoveFunctions::moveType(move));
    if (promotion >= 0 && !promotes) return false;
    if (promotes && promotion >= 0) {
        move = MoveFunctions::makeMove(to, from, b.piece_in_square[from], b.piece_in_square[to], promotion, 0);
    }
    if (!b.isLegal(move)) return false;
    b.makeMove(move, true, true);
    return true;
}

bool HistoryWriter::processLine(std::string_view line) {
    // A move number: everything up to the first "." goes, and the dots of a
    // black-move number ("12...") with it.
    const std::size_t dot = line.find('.');
    if (dot != std::string_view::npos) {
        line.remove_prefix(dot + 1);
        while (!line.empty() && line.front() == '.') line.remove_prefix(1);
    }
    while (!line.empty() && !isTokenChar(line.front())) line.remove_prefix(1);

    const std::size_t blank = line.find(' ');
    const std::string_view first = trimTokenChars(line.substr(0, blank));
    const std::string_view second =
        blank == std::string_view::npos ? std::string_view{} : trimTokenChars(line.substr(blank));

    int played = 0;
    for (std::string_view m : {first, second}) {
        if (m.empty() || isResult(m)) continue;
        if (!processMove(m)) {
            // Nothing of a line that cannot be read stays on the board.
            while (played-- > 0) Tavrin.unMake(Tavrin.recordedMove(Tavrin.recordedPlies() - 1), true, true);
            return false;
        }
        ++played;
    }
    return true;
}

HistoryWriter::LoadResult HistoryWriter::loadGame(std::istream& in) {
    LoadResult result;
    if (!in) return result;
    result.opened = true;
    Tavrin.newGame();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find(']') != std::string::npos || isEmptyLine(line)) continue;
        if (!processLine(line)) {
            result.badLine = number;
            result.badText = std::string(trimTokenChars(line));
            return result;
        }
    }
    return result;
}

HistoryWriter::LoadResult HistoryWriter::loadGame(const std::string& path) {
    // The whole file is read before the game is touched, so a file that cannot
    // be read leaves the game as it was. A directory opens as a stream that
    // reads as empty, so it is refused first.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return {};
    std::istringstream text(content);
    return loadGame(text);
}
