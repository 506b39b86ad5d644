/*
 * Puts an engine's score, mark and better line into a move's notes and takes them out again.
 * Scores travel as one int from White's side, with mates packed close to MATE: fromSearch makes
 * it, evalCommand prints it and readEval parses it back. addTo appends the finished pieces to the
 * notes; takeFrom splits the notes with elements, removes what it recognises and joins the rest.
 */
#include "notation/PgnAnalysis.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "board/Board.h"
#include "notation/SanWriter.h"

int PgnAnalysis::fromSearch(bool mate, int value, int sideToMove) {
    int mover = value;
    // Mate in 3 for the mover gives 29997, being mated in 2 gives -29998, and a mate value of 0
    // counts as already mated, -30000. The sign is turned afterwards when Black is to move.
    if (mate) mover = value > 0 ? MATE - value : -MATE - value;
    return sideToMove == Side::WHITE ? mover : -mover;
}

std::string PgnAnalysis::evalCommand(int white) {
    char text[32];
    if (isMate(white)) {
        // Undoes the packing: 29997 prints as #3 and -29998 as #-2.
        std::snprintf(text, sizeof text, "[%%eval #%d]", white > 0 ? MATE - white : -(MATE + white));
    } else {
        std::snprintf(text, sizeof text, "[%%eval %.2f]", white / 100.0);
    }
    return text;
}

std::string PgnAnalysis::variation(Board& board, const std::vector<int32_t>& line) {
    std::string text = "(";
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int number = board.fullMoveNumber();
        if (board.turn == Side::WHITE) text += std::to_string(number) + ". ";
        else if (i == 0) text += std::to_string(number) + "... ";
        // The text must be made before the move is played, since it describes the move from the
        // position it starts in.
        text += SanWriter::san(board, line[i]);
        if (i + 1 < line.size()) text += ' ';
        board.makeMove(line[i], false, false);
    }
    // Moves come back last first, with the same flags they were made with. The test before the
    // decrement lets the unsigned index stop at 0 and skips an empty line.
    for (std::size_t i = line.size(); i-- > 0;) board.unMake(line[i], false, false);
    return text + ")";
}

void PgnAnalysis::addTo(std::string& notes, const std::string& glyph, const std::string& command,
                        const std::string& variation) {
    // The glyph stands right after the move, before the notes it had.
    if (!glyph.empty()) notes = notes.empty() ? glyph : glyph + ' ' + notes;
    // With "$4", an eval command and a variation, notes "{x}" become "$4 {x} {[%eval 0.35]}
    // (...)": the command gets a comment of its own.
    if (!command.empty()) notes += (notes.empty() ? "{" : " {") + command + "}";
    if (!variation.empty()) notes += (notes.empty() ? "" : " ") + variation;
}

namespace {

// The elements of a move's notes: glyphs, comments and variations (which may
// hold comments and variations of their own), blanks between them dropped.
std::vector<std::string> elements(const std::string& notes) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < notes.size()) {
        if (notes[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        if (notes[i] == '{') {
            end = notes.find('}', i);
            // An unclosed comment takes the rest of the notes as one element.
            end = end == std::string::npos ? notes.size() : end + 1;
        } else if (notes[i] == '(') {
            int depth = 0;
            for (; end < notes.size(); ++end) {
                // Comments inside a variation are jumped over, so a bracket in their text does not
                // change the depth.
                if (notes[end] == '{') {
                    end = notes.find('}', end);
                    if (end == std::string::npos) end = notes.size() - 1;
                } else if (notes[end] == '(') {
                    ++depth;
                } else if (notes[end] == ')' && --depth == 0) {
                    ++end;
                    break;
                }
            }
        } else {
            end = notes.find(' ', i);
            if (end == std::string::npos) end = notes.size();
        }
        out.push_back(notes.substr(i, end - i));
        i = end;
    }
    return out;
}

// "0.35", "-1.20", "#3", "#-3" in PgnAnalysis's scale.
std::optional<int> readEval(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    if (text[0] == '#') {
        const long moves = std::strtol(text.c_str() + 1, &end, 10);
        // The whole text must be a number from 1 to 999 or its negative. The limit keeps the
        // result a mate for isMate: 30000 - 999 is 29001, just past MATE_BOUND.
        if (end == text.c_str() + 1 || *end != '\0' || moves == 0 || moves > 999 || moves < -999) return std::nullopt;
        return moves > 0 ? PgnAnalysis::MATE - static_cast<int>(moves) : -PgnAnalysis::MATE - static_cast<int>(moves);
    }
    const double pawns = std::strtod(text.c_str(), &end);
    // Below 280 pawns the score stays under 28000, clear of the mate range.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(pawns) || std::fabs(pawns) >= 280) return std::nullopt;
    // Rounding matters: 0.29 * 100 is slightly less than 29 in binary and would be cut to 28.
    return static_cast<int>(std::lround(pawns * 100));
}

}  // namespace

std::optional<PgnAnalysis::Verdict> PgnAnalysis::takeFrom(std::string& notes) {
    std::vector<std::string> parts = elements(notes);
    Verdict verdict;
    bool found = false;
    for (std::string& part : parts) {
        // A variation is a single element starting with "(", so an eval inside it is not taken for
        // this move's.
        if (part.empty() || part[0] != '{') continue;
        const std::size_t at = part.find("[%eval ");
        if (at == std::string::npos) continue;
        const std::size_t close = part.find(']', at);
        if (close == std::string::npos) return std::nullopt;
        const std::optional<int> white = readEval(part.substr(at + 7, close - at - 7));
        if (!white) return std::nullopt;
        verdict.white = *white;
        std::size_t cut = close + 1;
        while (cut < part.size() && part[cut] == ' ') ++cut;
        // Only the command and the blanks after it go, so a clock in the same comment survives; a
        // comment left with nothing but braces is dropped whole.
        part.erase(at, cut - at);
        while (part.size() > 2 && part[part.size() - 2] == ' ') part.erase(part.size() - 2, 1);
        if (part.find_first_not_of(" {}") == std::string::npos) part.clear();
        found = true;
        break;
    }
    if (!found) return std::nullopt;
    for (std::string& part : parts) {
        if (part == "$4" || part == "$2" || part == "$6") {
            verdict.glyph = part;
            part.clear();
            break;
        }
    }
    if (!verdict.glyph.empty()) {
        for (std::string& part : parts) {
            if (!part.empty() && part[0] == '(') {
                verdict.variation = part;
                part.clear();
                break;
            }
        }
    }
    std::string rest;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        rest += (rest.empty() ? "" : " ") + part;
    }
    // The caller's notes are first written here; the earlier returns leave them untouched because
    // the work is done on copies.
    notes = rest;
    return verdict;
}
