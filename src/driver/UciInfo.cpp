/*
 * Turns the search's reports into the text of UCI info lines: one overload for a score with its
 * line of moves, the other for a single move and its number. Both only build and return the
 * string; Main prints it.
 */
#include "driver/UciInfo.h"

#include "notation/HistoryWriter.h"

std::string UciInfo::line(const SearchInfo& info, bool analyseMode) {
    std::string text = "info depth " + std::to_string(info.depth);
    if (analyseMode) text += " seldepth " + std::to_string(info.selDepth);
    // Places count from 1, so 0 leaves the word out.
    if (info.multiPV > 0) text += " multipv " + std::to_string(info.multiPV);
    text += info.isMate() ? " score mate " + std::to_string(info.mateInMoves()) : " score cp " + std::to_string(info.score);
    text += " nodes " + std::to_string(info.nodes);
    if (analyseMode) {
        text += " nps " + std::to_string(info.nps) + " time " + std::to_string(info.timeMs) + " hashfull " +
                std::to_string(info.hashfull);
    }
    text += " pv";
    // With pvLength 0 the line still ends in a bare "pv".
    for (int i = 0; i < info.pvLength; ++i) text += " " + HistoryWriter::getUCIMove(info.pv[i]);
    return text;
}

std::string UciInfo::line(const SearchProgress& progress) {
    return "info depth " + std::to_string(progress.depth) + " currmove " + HistoryWriter::getUCIMove(progress.move) +
           " currmovenumber " + std::to_string(progress.number);
}
