#include "ui/EngineLine.h"

#include <sstream>

#include "board/Text.h"
#include "notation/HistoryWriter.h"
#include "notation/SanWriter.h"

std::optional<EngineLine::Info> EngineLine::parse(const std::string& info) {
    std::istringstream words(info);
    std::string word, depth, scoreKind, score;
    std::vector<std::string> pv;
    words >> word;
    if (word != "info") return {};
    while (words >> word) {
        if (word == "depth") {
            words >> depth;
        } else if (word == "score") {
            words >> scoreKind >> score;
        } else if (word == "pv") {
            // The line runs to the end: the analysis mode's lines end with it.
            while (words >> word) pv.push_back(word);
        }
    }
    const auto d = Text::tryParseInt(depth);
    if (!d) return {};
    Info result;
    result.depth = *d;
    if (const auto value = Text::tryParseInt(score); value && (scoreKind == "cp" || scoreKind == "mate")) {
        result.hasScore = true;
        result.mate = scoreKind == "mate";
        result.score = *value;
    }
    result.pv = std::move(pv);
    return result;
}

QString EngineLine::describe(Board& root, const std::string& info) {
    const std::optional<Info> line = parse(info);
    if (!line) return {};
    QString text = QStringLiteral("depth %1").arg(line->depth);
    if (line->hasScore && !line->mate) {
        text += QStringLiteral(", ") + QString::asprintf("%+.2f", line->score / 100.0);
    } else if (line->hasScore) {
        text += QStringLiteral(", %1M%2").arg(line->score > 0 ? '+' : '-').arg(line->score < 0 ? -line->score : line->score);
    }
    if (!line->pv.empty()) {
        const std::string& move = line->pv.front();
        const int32_t word32 = HistoryWriter::uciMove(root, move);
        text += QStringLiteral(", ") + QString::fromStdString(word32 != 0 ? SanWriter::san(root, word32) : move);
    }
    return text;
}
