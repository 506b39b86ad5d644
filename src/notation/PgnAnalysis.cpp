#include "notation/PgnAnalysis.h"

#include <cstdio>
#include <cstdlib>

#include "board/Board.h"
#include "notation/SanWriter.h"

int PgnAnalysis::fromSearch(bool mate, int value, int sideToMove) {
    int mover = value;
    if (mate) mover = value > 0 ? MATE - value : -MATE - value;
    return sideToMove == Side::WHITE ? mover : -mover;
}

std::string PgnAnalysis::evalCommand(int white) {
    char text[32];
    if (isMate(white)) {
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
        text += SanWriter::san(board, line[i]);
        if (i + 1 < line.size()) text += ' ';
        board.makeMove(line[i], false, false);
    }
    for (std::size_t i = line.size(); i-- > 0;) board.unMake(line[i], false, false);
    return text + ")";
}

void PgnAnalysis::addTo(std::string& notes, const std::string& glyph, const std::string& command,
                        const std::string& variation) {
    // The glyph stands right after the move, before the notes it had.
    if (!glyph.empty()) notes = notes.empty() ? glyph : glyph + ' ' + notes;
    if (!command.empty()) notes += (notes.empty() ? "{" : " {") + command + "}";
    if (!variation.empty()) notes += (notes.empty() ? "" : " ") + variation;
}
