// Copy and paste through the clipboard: the shown position as FEN, the game
// as PGN, and a pasted FEN or PGN taken up as a loaded game is.

#include <QClipboard>
#include <QGuiApplication>
#include <stdexcept>

#include "notation/FenWriter.h"
#include "notation/PgnReader.h"
#include "ui/GUI.h"

namespace {

// A FEN's placement: eight ranks, one word with the slashes between them, and
// no tag or move number before it.
bool looksLikeFen(const QString& text) {
    const QString first = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return first.count(QLatin1Char('/')) == 7 && !text.contains(QLatin1Char('['));
}

}  // namespace

std::string GUI::shownFen() {
    if (reviewing()) return FenWriter::fen(*reviewBoard);
    // The writer tries en passant captures on the board it is given: one of
    // the window's own, since the search may be reading the game board.
    Board shown;
    playOut(shown, Tavrin.recordedPlies());
    return FenWriter::fen(shown);
}

void GUI::copyToClipboard(bool pgn) {
    std::string text;
    if (pgn) {
        // The writer walks the game board: a search under way is dropped for
        // it and started again, as a save does.
        const bool wasThinking = thinking();
        stopEngine();
        text = gamePgn();
        if (wasThinking) afterMove();
    } else {
        text = shownFen();
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    tell(pgn ? QStringLiteral("Copied the game as PGN") : QStringLiteral("Copied the position as FEN: ") + QString::fromStdString(text));
}

bool GUI::pasteGame(const QString& pasted) {
    const QString text = pasted.trimmed();
    PgnGame game;
    QString what;
    if (text.isEmpty()) {
        tell(QStringLiteral("Cannot paste: the clipboard holds no text"));
        return false;
    }
    if (looksLikeFen(text)) {
        // Checked on a board of its own, as the game board would read it.
        try {
            Board check;
            check.acceptFen(text.toStdString());
        } catch (const std::exception& e) {
            tell(QStringLiteral("Cannot paste the position: %1; the game in progress is kept")
                     .arg(QString::fromLocal8Bit(e.what())));
            return false;
        }
        game.fen = text.toStdString();
        what = QStringLiteral("Pasted a position");
    } else {
        const std::string bytes = text.toStdString();
        PgnRead read = PgnReader::read(bytes);
        if (!read.ok()) {
            tell(QStringLiteral("Cannot paste the game: line %1: %2; the game in progress is kept")
                     .arg(read.line)
                     .arg(QString::fromStdString(read.error)));
            return false;
        }
        game = std::move(read.game);
        what = QStringLiteral("Pasted a game");
    }
    if (!confirmDiscard()) return false;
    takeUpGame(std::move(game), what, false);
    return true;
}
