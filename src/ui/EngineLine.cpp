#include "ui/EngineLine.h"

#include <sstream>

#include "board/Text.h"
#include "notation/HistoryWriter.h"
#include "notation/SanWriter.h"

QString EngineLine::describe(Board& root, const std::string& info) {
    std::istringstream words(info);
    std::string word, depth, scoreKind, score, move;
    words >> word;
    if (word != "info") return {};
    while (words >> word) {
        if (word == "depth") words >> depth;
        else if (word == "score") words >> scoreKind >> score;
        else if (word == "pv") words >> move;
    }
    if (!Text::tryParseInt(depth)) return {};
    QString text = QStringLiteral("depth ") + QString::fromStdString(depth);
    if (const auto value = Text::tryParseInt(score)) {
        if (scoreKind == "cp") {
            text += QStringLiteral(", ") + QString::asprintf("%+.2f", *value / 100.0);
        } else if (scoreKind == "mate") {
            text += QStringLiteral(", %1M%2").arg(*value > 0 ? '+' : '-').arg(*value < 0 ? -*value : *value);
        }
    }
    if (!move.empty()) {
        const int32_t word32 = HistoryWriter::uciMove(root, move);
        text += QStringLiteral(", ") + QString::fromStdString(word32 != 0 ? SanWriter::san(root, word32) : move);
    }
    return text;
}
