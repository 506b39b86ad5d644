/*
 * Formats a board and an evaluation trace as lines of text, which are returned to the caller and
 * not printed here. The small helpers fix the shared layout: keys as eight hexadecimal digits and
 * table rows in columns of constant width.
 */
#include "driver/ConsoleViews.h"

#include <cstdio>

#include "board/Board.h"
#include "notation/FenWriter.h"

namespace {

// The cast makes a negative key print as its 32-bit pattern: -1 becomes FFFFFFFF.
std::string hex(int32_t key) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<uint32_t>(key));
    return text;
}

// The widths must match those of the heading in evaluationTable, or the columns no longer line up.
// Text beyond the buffer is cut off by snprintf, not written past it.
std::string row(const char* name, const std::string& white, const std::string& black, int total) {
    char text[96];
    std::snprintf(text, sizeof text, "%16s | %6s %6s | %6d", name, white.c_str(), black.c_str(), total);
    return text;
}

const char* sideName(int side) { return side == Side::WHITE ? "White" : "Black"; }

}  // namespace

std::vector<std::string> ConsoleViews::boardDiagram(Board& board) {
    std::vector<std::string> lines;
    const std::string rule = " +---+---+---+---+---+---+---+---+";
    lines.push_back(rule);
    // Ranks run downwards because the first line printed is the top of the diagram.
    for (int rank = 7; rank >= 0; --rank) {
        std::string line = " |";
        for (int file = 0; file < 8; ++file) {
            const int p = board.piece_in_square[8 * rank + file];
            line += ' ';
            line += p == Piece::NONE ? ' ' : Board::fenLetter(p);
            line += " |";
        }
        line += ' ';
        line += static_cast<char>('1' + rank);
        lines.push_back(line);
        lines.push_back(rule);
    }
    lines.push_back("   a   b   c   d   e   f   g   h");
    lines.push_back("Fen: " + FenWriter::fen(board));
    lines.push_back("Key: " + hex(board.hashValue) + " " + hex(board.hashValue2));
    lines.push_back(std::string("Side to move: ") + sideName(board.turn));
    lines.push_back(std::string("In check: ") + (board.kingAttacked(board.turn) ? "yes" : "no"));
    return lines;
}

std::vector<std::string> ConsoleViews::evaluationTable(const Evaluation2::Trace& trace, int side) {
    std::vector<std::string> lines;
    // For drawn material the trace's terms are not shown at all, but the closing line with the
    // mover's score still is.
    if (trace.drawnMaterial) {
        lines.push_back("Neither side has the material to win: 0");
    } else {
        char head[96];
        std::snprintf(head, sizeof head, "%16s | %6s %6s | %6s", "term", "White", "Black", "total");
        lines.push_back(head);
        for (const Evaluation2::TraceTerm& t : trace.terms) {
            // A term that is not split has no separate White and Black values, so only its total
            // is printed.
            if (t.split)
                lines.push_back(row(t.name, std::to_string(t.white), std::to_string(t.black), t.total));
            else
                lines.push_back(row(t.name, "--", "--", t.total));
        }
        // Empty strings are padded to the column width, which keeps the total under the others.
        lines.push_back(row("total", "", "", trace.total));
        lines.push_back("(White's point of view; \"--\": the term is counted for both sides together)");
    }
    lines.push_back(std::string("Evaluation for ") + sideName(side) + " (to move): " + std::to_string(trace.forMover));
    return lines;
}
