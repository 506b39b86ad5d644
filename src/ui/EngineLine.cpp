#include "ui/EngineLine.h"

#include "notation/HistoryWriter.h"
#include "notation/SanWriter.h"

QString EngineLine::describe(Board& root, const EngineReport& line) {
    QString text = QStringLiteral("depth %1").arg(line.depth);
    if (line.hasScore && !line.mate) {
        text += QStringLiteral(", ") + QString::asprintf("%+.2f", line.score / 100.0);
    } else if (line.hasScore) {
        text += QStringLiteral(", %1M%2").arg(line.score > 0 ? '+' : '-').arg(line.score < 0 ? -line.score : line.score);
    }
    if (!line.pv.empty()) {
        const std::string& move = line.pv.front();
        const int32_t word32 = HistoryWriter::uciMove(root, move);
        text += QStringLiteral(", ") + QString::fromStdString(word32 != 0 ? SanWriter::san(root, word32) : move);
    }
    return text;
}
