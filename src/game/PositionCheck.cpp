/*
 * Finds the first reason to refuse a FEN, or returns an empty text. It checks the characters of
 * the first three fields itself, lets the board read the whole, and then compares the castling
 * rights and en passant square asked for with those in the FEN the board gives back. The order
 * matters: the later steps index fields whose presence was tested first.
 */
#include "game/PositionCheck.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "board/Board.h"

namespace {

// The castling rights in the order FEN writes them, with what a right the
// position cannot have is called.
constexpr char RIGHTS[] = "KQkq";
// Same order as RIGHTS, since one index serves both.
const char* const RIGHT_NAMES[4] = {"White cannot castle king side", "White cannot castle queen side",
                                    "Black cannot castle king side", "Black cannot castle queen side"};

std::vector<std::string> fields(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

}  // namespace

std::string PositionCheck::problem(const std::string& fen) {
    const std::vector<std::string> asked = fields(fen);
    if (asked.size() < 4) return "it needs at least four fields";
    // FEN writes the eighth rank first, so a bad letter after seven slashes is reported on rank 1.
    // Only characters are judged here, not the length of a rank.
    int rank = 8;
    for (const char c : asked[0]) {
        if (c == '/') {
            --rank;
        } else if (std::string_view("KQRBNPkqrbnp12345678").find(c) == std::string_view::npos) {
            return "rank " + std::to_string(rank) + ": '" + std::string(1, c) + "' is not a piece letter or a digit";
        }
    }
    if (asked[1] != "w" && asked[1] != "b") return "the side to move is \"" + asked[1] + "\", not w or b";
    if (asked[2] != "-") {
        for (const char c : asked[2]) {
            if (std::string_view(RIGHTS).find(c) == std::string_view::npos)
                return "'" + std::string(1, c) + "' is not a castling right (K, Q, k or q)";
        }
    }
    Board check;
    try {
        check.acceptFen(fen);
    } catch (const std::invalid_argument& e) {
        std::string why = e.what();
        // The prefix is nine characters long, its last blank included.
        if (why.rfind("bad FEN: ", 0) == 0) why = why.substr(9);
        return why;
    }
    const std::vector<std::string> kept = fields(check.getFen());
    for (int i = 0; i < 4; ++i) {
        // Rights are looked up letter by letter, so their order in the text does not matter:
        // "KQkq" asked and "Qkq" kept names White's king side.
        if (asked[2].find(RIGHTS[i]) != std::string::npos && kept[2].find(RIGHTS[i]) == std::string::npos)
            return std::string(RIGHT_NAMES[i]) + ": the king or the rook is not on its square";
    }
    if (asked[3] != kept[3])
        return asked[3] + " cannot be the en passant square: no pawn can just have stepped over it";
    return {};
}
