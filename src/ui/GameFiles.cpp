// Game files: saving in the window's own record format or in PGN, loading
// either, the game's file that Save Game writes to, and the question about
// moves not saved yet.

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QSaveFile>
#include <QSettings>
#include <QSysInfo>

#include "notation/PgnClock.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"
#include "ui/GUI.h"

namespace {

const QString FOLDER_KEY = QStringLiteral("files/folder");
const QString PLAYER_KEY = QStringLiteral("player/name");
const QString PGN_FILTER = QStringLiteral("PGN files (*.pgn)");

// The window's own format: tags, all empty but the set-up position's, and
// nothing beside the moves. Saved again in it, such a file loses nothing.
bool isWindowRecord(const PgnGame& game) {
    if (game.tags.empty()) return false;
    for (const auto& [name, value] : game.tags) {
        if (!value.empty() && name != "SetUp" && name != "FEN") return false;
    }
    const PgnNotes& n = game.notes;
    for (const std::string& after : n.after) {
        if (!after.empty()) return false;
    }
    return n.before.empty() && n.result.empty();
}

}  // namespace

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
        case QMessageBox::Save: return saveToGameFile();
        default: return false;
    }
}

bool GUI::saveToGameFile() {
    if (currentFile.isEmpty()) return saveThroughDialog(false);
    return currentFileIsPgn ? saveGamePgn(currentFile) : saveGame(currentFile);
}

QString GUI::askForFile(const QString& title, bool saving) {
    const QString folder = QSettings().value(FOLDER_KEY, QStringLiteral(".")).toString();
    QFileDialog dialog(this, title, folder,
                       (saving ? PGN_FILTER : QStringLiteral("Games (*.pgn *.txt)")) +
                           QStringLiteral(";;All files (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added before the dialog asks about replacing a file, so it asks about the right one.
        dialog.setDefaultSuffix(QStringLiteral("pgn"));
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(filter == PGN_FILTER ? QStringLiteral("pgn") : QString());
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().first();
    QSettings().setValue(FOLDER_KEY, QFileInfo(path).absolutePath());
    return path;
}

bool GUI::saveThroughDialog(bool pgn) {
    const QString path = askForFile(pgn ? QStringLiteral("Save as PGN") : QStringLiteral("Save Game"), true);
    if (path.isEmpty()) return false;
    return pgn ? saveGamePgn(path) : saveGame(path);
}

void GUI::loadThroughDialog() {
    if (!confirmDiscard()) return;
    const QString path = askForFile(QStringLiteral("Load Game"), false);
    if (!path.isEmpty()) loadGame(path);
}

bool GUI::writeFile(const QString& path, const std::string& content, bool pgn) {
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
        currentFile = path;
        currentFileIsPgn = pgn;
        printText(QStringLiteral("Saved the game to ") + path);
        return true;
    }
    const QString message = QStringLiteral("Cannot save the game to %1: %2").arg(path, out.errorString());
    printText(message);
    showError(message);
    return false;
}

bool GUI::saveGame(const QString& path) {
    // The writers walk the board, which a search must not read meanwhile: the
    // search is dropped for the save, the game saved as the person sees it,
    // and the search started again.
    const bool wasThinking = thinking();
    stopEngine();
    const bool ok = writeFile(path, writer.savedGame(), false);
    if (wasThinking) afterMove();
    else printStanding();
    return ok;
}

QString GUI::playerName() const { return QSettings().value(PLAYER_KEY, QStringLiteral("Player")).toString(); }

void GUI::choosePlayerName() {
    const QString name = askPlayerName(playerName()).trimmed();
    if (name.isEmpty()) {
        printStanding();
        return;
    }
    QSettings().setValue(PLAYER_KEY, name);
    tell(QStringLiteral("Player name is ") + name);
}

void GUI::pgnTagsAndNotes(PgnTags& tags, PgnNotes& notes) const {
    loadedTagsAndNotes(tags, notes);
    notes.after.resize(static_cast<std::size_t>(Tavrin.recordedPlies()));
    // The time control and each move's clock, for the moves played on it.
    bool timed = gameClock.running() != 0;
    for (int ply = 0; ply < Tavrin.recordedPlies(); ++ply) {
        const std::optional<int64_t> left = gameClock.afterPly(ply);
        if (!left) continue;
        timed = true;
        PgnClock::addTo(notes.after[static_cast<std::size_t>(ply)], *left);
    }
    if (timed) {
        std::erase_if(tags.more, [](const auto& t) { return t.first == "TimeControl"; });
        tags.more.emplace_back("TimeControl", PgnClock::timeControl(gameClock.base(), gameClock.increment()));
    }
    if (!timeToken.empty()) notes.result = timeToken;
    gameAnalysis.addTo(notes);
}

void GUI::loadedTagsAndNotes(PgnTags& tags, PgnNotes& notes) const {
    if (loadedPgn.tags.empty()) {
        const QString engine = QStringLiteral("Tavrin (%1)").arg(levelText());
        const QString host = QSysInfo::machineHostName();
        if (!host.isEmpty()) tags.site = host.toStdString();
        tags.date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
        tags.white = (computerPlayer == Side::WHITE ? engine : playerName()).toStdString();
        tags.black = (computerPlayer == Side::BLACK ? engine : playerName()).toStdString();
        return;
    }
    // The writer gives the result and the set-up position.
    for (const auto& [name, value] : loadedPgn.tags) {
        if (name == "Event") tags.event = value;
        else if (name == "Site") tags.site = value;
        else if (name == "Date") tags.date = value;
        else if (name == "Round") tags.round = value;
        else if (name == "White") tags.white = value;
        else if (name == "Black") tags.black = value;
        else if (name != "Result" && name != "SetUp" && name != "FEN") tags.more.emplace_back(name, value);
    }
    // The notes of the moves as loaded, up to the first move taken back.
    const std::vector<int32_t> moves = recordedMoves();
    std::size_t same = 0;
    while (same < moves.size() && same < loadedPgn.moves.size() && moves[same] == loadedPgn.moves[same]) ++same;
    notes.before = loadedPgn.notes.before;
    notes.after.assign(loadedPgn.notes.after.begin(), loadedPgn.notes.after.begin() + same);
    if (same == moves.size() && same == loadedPgn.moves.size()) notes.result = loadedPgn.notes.result;
}

std::string GUI::gamePgn() {
    PgnTags tags;
    PgnNotes notes;
    pgnTagsAndNotes(tags, notes);
    return PgnWriter::write(Tavrin, tags, notes);
}

bool GUI::saveGamePgn(const QString& path) {
    const bool wasThinking = thinking();
    stopEngine();
    const bool ok = writeFile(path, gamePgn(), true);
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
    PgnRead read = PgnReader::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
    takeUpGame(std::move(read.game), path, true);
    return true;
}

void GUI::takeUpGame(PgnGame game, const QString& path, bool fromFile) {
    stopEngine();
    endReview();
    loading = true;
    game.playOn(Tavrin);
    loading = false;
    waitingForPlayer = true;
    timeResult.clear();
    timeToken.clear();
    gameClock.reset(gameClock.base(), gameClock.increment());
    clockTick();
    markSaved();
    currentFile = fromFile ? path : QString();
    currentFileIsPgn = !isWindowRecord(game);
    loadedPgn = currentFileIsPgn ? std::move(game) : PgnGame{};
    updateBoard();
    const int moves = static_cast<int>(Tavrin.recordedPlies());
    const QString plies = QStringLiteral("%1 %2").arg(moves).arg(moves == 1 ? "ply" : "plies");
    printText(fromFile ? QStringLiteral("Loaded %1: %2").arg(path, plies) : QStringLiteral("%1: %2").arg(path, plies));
    if (clockLevel()) printText(QStringLiteral("The clocks are stopped: choose a time control to start them"));
    afterMove();
}
