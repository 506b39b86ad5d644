// Game files: saving in the window's own record format or in PGN, loading
// either, and the question about moves not saved yet.

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"
#include "ui/GUI.h"

std::vector<int32_t> GUI::recordedMoves() const {
    // The search only reads the board, so the record is the game's also while
    // the engine thinks.
    const int plies = Tavrin.recordedPlies();
    std::vector<int32_t> moves(plies);
    for (int i = 0; i < plies; ++i) moves[i] = Tavrin.recordedMove(i);
    return moves;
}

void GUI::markSaved() { savedMoves = recordedMoves(); }

bool GUI::hasUnsavedMoves() const {
    const std::vector<int32_t> moves = recordedMoves();
    return !moves.empty() && moves != savedMoves;
}

bool GUI::confirmDiscard() {
    if (!hasUnsavedMoves()) return true;
    switch (askToSave()) {
        case QMessageBox::Discard: return true;
        case QMessageBox::Save: return saveThroughDialog(false);
        default: return false;
    }
}

bool GUI::saveThroughDialog(bool pgn) {
    const QString path =
        pgn ? QFileDialog::getSaveFileName(this, QStringLiteral("Save as PGN"), QStringLiteral("."),
                                           QStringLiteral("PGN files (*.pgn);;All files (*)"), nullptr,
                                           QFileDialog::DontUseNativeDialog)
            : QFileDialog::getSaveFileName(this, QStringLiteral("Save Game"), QStringLiteral("."), QString(), nullptr,
                                           QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return false;
    return pgn ? saveGamePgn(path) : saveGame(path);
}

void GUI::loadThroughDialog() {
    if (!confirmDiscard()) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load Game"), QStringLiteral("."),
                                                      QStringLiteral("Games (*.pgn *.txt);;All files (*)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) loadGame(path);
}

bool GUI::writeFile(const QString& path, const std::string& content) {
    // Written beside the file and renamed over it, so a failed save leaves the
    // old file whole; a folder that takes no new file gets the file written in place.
    QSaveFile out(path);
    out.setDirectWriteFallback(true);
    const bool ok = out.open(QIODevice::WriteOnly) &&
                    out.write(content.data(), static_cast<qint64>(content.size())) ==
                        static_cast<qint64>(content.size()) &&
                    out.commit();
    if (ok) {
        markSaved();
        printText(QStringLiteral("Saved the game to ") + path);
        return true;
    }
    const QString message = QStringLiteral("Cannot save the game to %1: %2").arg(path, out.errorString());
    printText(message);
    showError(message);
    return false;
}

bool GUI::saveGame(const QString& path) {
    // The board is the search's while it runs: the search is dropped for the
    // save, the game saved as the person sees it, and the search started again.
    const bool wasThinking = thinking();
    stopEngine();
    const bool ok = writeFile(path, writer.savedGame());
    if (wasThinking) afterMove();
    else printStanding();
    return ok;
}

bool GUI::saveGamePgn(const QString& path) {
    const bool wasThinking = thinking();
    stopEngine();
    const QString engine = QStringLiteral("Tavrin (%1)").arg(levelText());
    PgnTags tags;
    const QString host = QSysInfo::machineHostName();
    if (!host.isEmpty()) tags.site = host.toStdString();
    tags.date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
    tags.white = (computerPlayer == Side::WHITE ? engine : QStringLiteral("Player")).toStdString();
    tags.black = (computerPlayer == Side::BLACK ? engine : QStringLiteral("Player")).toStdString();
    const bool ok = writeFile(path, PgnWriter::write(Tavrin, tags));
    if (wasThinking) afterMove();
    else printStanding();
    return ok;
}

bool GUI::loadGame(const QString& path) {
    // Everything is read and checked before the game in progress is touched,
    // so a search under way goes on when the file cannot be read.
    QFile in(path);
    QByteArray bytes;
    const bool opened = !QFileInfo(path).isDir() && in.open(QIODevice::ReadOnly);
    if (opened) bytes = in.readAll();
    if (!opened || in.error() != QFileDevice::NoError) {
        const QString reason = QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : in.errorString();
        const QString message = QStringLiteral("File Initialization Failed: cannot read %1: %2").arg(path, reason);
        printText(message);
        showError(message);
        printStanding();
        return false;
    }
    const PgnRead read = PgnReader::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!read.ok()) {
        const QString message = QStringLiteral("Cannot load %1: line %2: %3; the game in progress is kept")
                                    .arg(path)
                                    .arg(read.line)
                                    .arg(QString::fromStdString(read.error));
        printText(message);
        showError(message);
        printStanding();
        return false;
    }
    stopEngine();
    loading = true;
    read.game.playOn(Tavrin);
    loading = false;
    waitingForPlayer = true;
    markSaved();
    updateBoard();
    const int moves = static_cast<int>(read.game.moves.size());
    printText(QStringLiteral("Loaded %1: %2 %3").arg(path).arg(moves).arg(moves == 1 ? "ply" : "plies"));
    afterMove();
    return true;
}
