/*
 * Builds the line from one report: the depth, then the score or mate, then the first move of the
 * principal variation if there is one.
 */
#include "ui/EngineLine.h"

#include "notation/HistoryWriter.h"
#include "notation/SanWriter.h"

QString EngineLine::describe(Board& root, const SearchInfo& info) {
    QString text = QStringLiteral("depth %1").arg(info.depth);
    if (!info.isMate()) {
        // The score is in hundredths of a pawn: 35 is shown as +0.35.
        text += QStringLiteral(", ") + QString::asprintf("%+.2f", info.score / 100.0);
    } else {
        const int moves = info.mateInMoves();
        text += QStringLiteral(", %1M%2").arg(moves > 0 ? '+' : '-').arg(moves < 0 ? -moves : moves);
    }
    if (info.pvLength > 0) {
        const std::string move = HistoryWriter::getUCIMove(info.pv[0]);
        const int32_t word32 = HistoryWriter::uciMove(root, move);
        // A result of 0 means the move was not matched on root, and its UCI text, such as g1f3, is
        // shown instead.
        text += QStringLiteral(", ") + QString::fromStdString(word32 != 0 ? SanWriter::san(root, word32) : move);
    }
    return text;
}
