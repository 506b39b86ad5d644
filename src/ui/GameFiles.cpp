/*
 * Moves games between the window, files and the clipboard. Loading, pasting and setting up a
 * position each build a PgnGame first and hand it to takeUp, the step that replaces the game in
 * progress, so a text that cannot be read changes nothing. Saving a game on its own goes through
 * save to writeFile, while a game from a file of several can go back to its place through
 * replaceInFile; both mark the game saved only once the file is committed. load does not ask about
 * unsaved moves, so a caller that cares must call confirmDiscard first.
 */
#include "ui/GameFiles.h"

#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSettings>
#include <QSysInfo>
#include <fstream>
#include <optional>

#include "game/Game.h"
#include "game/GameList.h"
#include "game/PositionCheck.h"
#include "notation/FenWriter.h"
#include "notation/PgnReader.h"
#include "ui/Play.h"
#include "ui/Prompts.h"
#include "ui/SetupDialog.h"
#include "ui/StatusPane.h"

namespace {

// The keys name values kept between runs: changing one loses the folder or the name a person has
// already stored.
const QString FOLDER_KEY = QStringLiteral("files/folder");
const QString PLAYER_KEY = QStringLiteral("player/name");
// askForFile compares the dialog's selected filter with these whole strings, so a format filter
// offered there has to be one of these constants for its format and suffix to be recognised.
const QString PGN_FILTER = QStringLiteral("PGN files (*.pgn)");
const QString RECORD_FILTER = QStringLiteral("Tavrin records (*.txt)");
const QString ALL_FILTER = QStringLiteral("All files (*)");

QString filterOf(GameFormat format) { return format == GameFormat::PGN ? PGN_FILTER : RECORD_FILTER; }

// A FEN's placement: eight ranks, one word with the slashes between them, and
// no tag or move number before it.
bool looksLikeFen(const QString& text) {
    // Only the first word is counted: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR has seven
    // slashes and passes, while a bare result such as 1/2-1/2 has two and goes to the PGN reader.
    const QString first = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return first.count(QLatin1Char('/')) == 7 && !text.contains(QLatin1Char('['));
}

}  // namespace

GameFiles::GameFiles(Game& g, Play& p, Prompts& q, StatusPane& s, QWidget* w)
    : QObject(w), game(g), play(p), prompts(q), status(s), window(w) {}

QString GameFiles::playerName() { return QSettings().value(PLAYER_KEY, QStringLiteral("Player")).toString(); }

// True means the caller may drop the game. The answer Save gives saveGame's own result, so a
// cancelled Save As or a failed write keeps the game just as cancelling the question does.
bool GameFiles::confirmDiscard() {
    if (!game.unsaved()) return true;
    switch (prompts.saveQuestion()) {
        case QMessageBox::Discard: return true;
        case QMessageBox::Save: return saveGame();
        default: return false;
    }
}

// format goes in as the preferred format and comes out as the one settled for the chosen path; on
// cancel it is left as it was.
QString GameFiles::askForFile(const QString& title, bool saving, GameFormat& format, bool pgnOnly) {
    Prompts::Hold hold(prompts.clock);
    const QString folder = QSettings().value(FOLDER_KEY, QStringLiteral(".")).toString();
    QStringList filters;
    // One filter covers both formats, since load is given no format and goes by the file's
    // contents.
    if (!saving) filters << QStringLiteral("Games (*.pgn *.txt)");
    else if (pgnOnly) filters << PGN_FILTER;
    else filters << filterOf(format) << filterOf(format == GameFormat::PGN ? GameFormat::RECORD : GameFormat::PGN);
    filters << ALL_FILTER;
    QFileDialog dialog(window, title, folder, filters.join(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added before the dialog asks about replacing a file, so it asks about the right one.
        auto suffixFor = [](const QString& filter) {
            return filter == PGN_FILTER ? QStringLiteral("pgn") : filter == RECORD_FILTER ? QStringLiteral("txt") : QString();
        };
        // filterSelected reports only later changes, so the first filter's suffix is set by hand.
        // Saving a record, the name "game" becomes game.txt, or game.pgn once the PGN filter is
        // picked; under All files the suffix is empty and the name stays as typed.
        dialog.setDefaultSuffix(suffixFor(filters.first()));
        connect(&dialog, &QFileDialog::filterSelected, &dialog,
                [&dialog, suffixFor](const QString& filter) { dialog.setDefaultSuffix(suffixFor(filter)); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().first();
    QSettings().setValue(FOLDER_KEY, QFileInfo(path).absolutePath());
    const QString filter = dialog.selectedNameFilter();
    // All files and the Games filter name no format, so the one passed in is then offered to
    // formatFor together with the path.
    const GameFormat chosen = filter == PGN_FILTER ? GameFormat::PGN : filter == RECORD_FILTER ? GameFormat::RECORD : format;
    format = GameFile::formatFor(path.toStdString(), chosen);
    return path;
}

bool GameFiles::saveGame() {
    if (game.file.path().empty()) return saveAs();
    const QString path = QString::fromStdString(game.file.path());
    // A plain save would overwrite the whole file and drop its other games, so the person chooses
    // first. Closing the question without a choice counts as not saved.
    if (game.file.oneOfSeveral()) {
        switch (prompts.replaceInFile(game.file.place().number, path)) {
            case Prompts::SaveInFile::REPLACE: return replaceInFile();
            case Prompts::SaveInFile::ON_ITS_OWN: return saveAs();
            default: return false;
        }
    }
    return save(path, game.file.format());
}

// Reads the file again, exchanges the game's text within those bytes and writes the whole result
// back. why stays empty while every step so far has worked, and each later step runs only then; ok
// becomes true only when the commit succeeds.
bool GameFiles::replaceInFile() {
    const QString path = QString::fromStdString(game.file.path());
    const int number = game.file.place().number;
    bool ok = false;
    play.withEngineStopped([&] {
        QString why;
        QFile in(path);
        QByteArray bytes;
        if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
        // readAll returns whatever it got even when reading breaks off, so the error state is
        // tested as well as the opening. Writing back a partly read file would cut off its later
        // games.
        if (!in.isOpen() || in.error() != QFileDevice::NoError) why = in.errorString();
        std::optional<GameFile::Replaced> replaced;
        if (why.isEmpty()) {
            replaced = game.file.replacedIn(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                            pgn());
            if (!replaced) {
                why = QStringLiteral("the file has changed since the game was read from it; save the game on its "
                                     "own, or open the file again");
            }
        }
        if (why.isEmpty()) {
            // Written beside the file and renamed over it, never in place: a
            // failed save leaves the file's other games whole.
            QSaveFile out(path);
            const std::string& content = replaced->file;
            // The three steps stop at the first failure, and a short write counts as one, so
            // commit never puts an incomplete file in place. Without the direct write fallback
            // that writeFile sets, a folder that takes no new file makes this fail.
            ok = out.open(QIODevice::WriteOnly) &&
                 out.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size()) &&
                 out.commit();
            if (!ok) why = out.errorString();
        }
        if (ok) {
            // The file now holds the new text, so the game's place must carry it too; otherwise
            // the next replacement would start from text that is no longer there.
            game.file.placeNow(std::move(replaced->text));
            game.markSaved();
            status.print(QStringLiteral("Replaced game %1 in %2").arg(number).arg(path));
            return;
        }
        const QString message = QStringLiteral("Cannot replace game %1 in %2: %3").arg(number).arg(path, why);
        status.print(message);
        prompts.error(message);
    });
    return ok;
}

bool GameFiles::saveAs() {
    GameFormat format = game.file.format();
    const QString path = askForFile(QStringLiteral("Save As"), true, format, false);
    // askForFile may have changed format to suit the chosen name, so the value used here can
    // differ from the game's former format.
    return !path.isEmpty() && save(path, format);
}

bool GameFiles::saveAsPgn() {
    GameFormat format = GameFormat::PGN;
    const QString path = askForFile(QStringLiteral("Save as PGN"), true, format, true);
    // PGN is passed on whatever askForFile made of format, so a name ending in .txt still gets
    // PGN.
    return !path.isEmpty() && save(path, GameFormat::PGN);
}

void GameFiles::loadThroughDialog() {
    // Asked before the dialog opens, because load itself replaces the game without a question.
    if (!confirmDiscard()) return;
    GameFormat format = game.file.format();
    const QString path = askForFile(QStringLiteral("Load Game"), false, format, false);
    if (!path.isEmpty()) load(path);
}

bool GameFiles::writeFile(const QString& path, const std::string& content, GameFormat format) {
    // Written beside the file and renamed over it, so a failed save leaves the
    // old file whole; a folder that takes no new file gets the file written in place.
    QSaveFile out(path);
    out.setDirectWriteFallback(true);
    const bool ok = out.open(QIODevice::WriteOnly) &&
                    out.write(content.data(), static_cast<qint64>(content.size())) ==
                        static_cast<qint64>(content.size()) &&
                    out.commit();
    // The game's path and format change only after the commit, so after a failed Save As the next
    // Save Game still goes to the former file.
    if (ok) {
        game.markSaved();
        game.file.set(path.toStdString(), format);
        status.print(QStringLiteral("Saved the game to ") + path);
        return true;
    }
    const QString message = QStringLiteral("Cannot save the game to %1: %2").arg(path, out.errorString());
    status.print(message);
    prompts.error(message);
    return false;
}

bool GameFiles::save(const QString& path, GameFormat format) {
    bool ok = false;
    play.withEngineStopped([&] {
        // The text is made inside the callback as well, so the game is turned into text while the
        // engine is stopped and not only written then.
        ok = writeFile(path, format == GameFormat::PGN ? pgn() : game.recordText(), format);
    });
    return ok;
}

std::string GameFiles::pgn() {
    const QString host = QSysInfo::machineHostName();
    return game.pgn(playerName().toStdString(), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString(),
                    host.toStdString());
}

std::string GameFiles::shownFen() {
    if (game.reviewing()) return FenWriter::fen(game.shown());
    // The writer tries en passant captures on the board it is given: one of
    // the window's own, since the search may be reading the game board.
    Board shown;
    shown.acceptFen(game.setUpFen());
    // The moves are replayed in order from the set-up position, as each one applies to the board
    // left by the one before.
    for (int i = 0; i < game.plies(); ++i) shown.makeMove(game.board.recordedMove(i), false, true);
    return FenWriter::fen(shown);
}

void GameFiles::choosePlayerName() {
    const QString name = prompts.playerName(playerName()).trimmed();
    // A blank name keeps the stored one.
    if (name.isEmpty()) return play.printStanding();
    QSettings().setValue(PLAYER_KEY, name);
    play.tell(QStringLiteral("Player name is ") + name);
}

bool GameFiles::load(const QString& path) {
    // Everything is read and checked before the game in progress is touched,
    // so a search under way goes on when the file cannot be read.
    QFile in(path);
    QByteArray bytes;
    const bool opened = !QFileInfo(path).isDir() && in.open(QIODevice::ReadOnly);
    if (opened) {
        // A file of several games offers them in a list, made from their
        // tags; the game chosen is read then.
        GameList games(std::make_unique<std::ifstream>(QFile::encodeName(path).toStdString(), std::ios::binary));
        if (games.size() > 1) return loadFromList(games, path);
        bytes = in.readAll();
    }
    QString message;
    PgnRead read;
    // Reading can fail after a successful open, hence the second test; only a file read to its end
    // reaches the parser.
    if (!opened || in.error() != QFileDevice::NoError) {
        const QString reason = QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : in.errorString();
        message = QStringLiteral("File Initialization Failed: cannot read %1: %2").arg(path, reason);
    } else {
        read = PgnReader::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!read.ok())
            message = QStringLiteral("Cannot load %1: line %2: %3; the game in progress is kept")
                          .arg(path)
                          .arg(read.line)
                          .arg(QString::fromStdString(read.error));
    }
    if (!message.isEmpty()) {
        status.print(message);
        prompts.error(message);
        play.printStanding();
        return false;
    }
    takeUp(std::move(read.game), QStringLiteral("Loaded ") + path, path);
    return true;
}

bool GameFiles::loadFromList(GameList& games, const QString& path) {
    const auto load = [&](int index) {
        // index is the game's position in the list, while number is what messages show and what
        // the game's place keeps. A game that cannot be read returns false before takeUp, so the
        // game in progress stays.
        GameList::Chosen chosen = games.read(index);
        const int number = games.games()[static_cast<std::size_t>(index)].number;
        if (!chosen.read.ok()) {
            status.print(QStringLiteral("Cannot load game %1 of %2: line %3: %4")
                             .arg(number)
                             .arg(path)
                             .arg(chosen.read.line)
                             .arg(QString::fromStdString(chosen.read.error)));
            return false;
        }
        takeUp(std::move(chosen.read.game),
               QStringLiteral("Loaded game %1 of %L2 from %3").arg(number).arg(games.size()).arg(path), path);
        // Set after takeUp, which gives the game its path: the place belongs to that file. Number,
        // offset and original text together let replaceInFile find the game again.
        game.file.setPlace({chosen.text.number, chosen.text.offset, std::move(chosen.text.text)});
        return true;
    };
    return prompts.chooseGame(games, path, load);
}

void GameFiles::takeUp(PgnGame taken, const QString& what, const QString& path) {
    // The engine stops before the game changes under it, and afterMove comes last, when the new
    // game is in place. paste and setUp pass an empty path, since their games come from no file.
    play.stopEngine();
    game.takeUp(std::move(taken), path.toStdString());
    const int plies = game.plies();
    status.print(plies == 0 ? what : what + QStringLiteral(": ") + QString::fromStdString(game.movesText(plies)));
    if (game.clocked()) status.print(QStringLiteral("The clocks are stopped: choose a time control to start them"));
    play.afterMove();
}

bool GameFiles::paste(const QString& pasted) {
    const QString text = pasted.trimmed();
    PgnGame taken;
    QString what;
    if (text.isEmpty()) {
        play.tell(QStringLiteral("Cannot paste: the clipboard holds no text"));
        return false;
    }
    if (looksLikeFen(text)) {
        // The rules of the position editor: what is pasted is played as written.
        const std::string why = PositionCheck::problem(text.toStdString());
        if (!why.empty()) {
            play.tell(QStringLiteral("Cannot paste the position: %1; the game in progress is kept")
                          .arg(QString::fromStdString(why)));
            return false;
        }
        taken.fen = text.toStdString();
        what = QStringLiteral("Pasted a position");
    } else {
        PgnRead read = PgnReader::read(text.toStdString());
        if (!read.ok()) {
            play.tell(QStringLiteral("Cannot paste the game: line %1: %2; the game in progress is kept")
                          .arg(read.line)
                          .arg(QString::fromStdString(read.error)));
            return false;
        }
        taken = std::move(read.game);
        what = QStringLiteral("Pasted a game");
    }
    // Asked only once the text has proved readable, so nobody has to decide about unsaved moves
    // for a paste that then fails.
    if (!confirmDiscard()) return false;
    takeUp(std::move(taken), what, QString());
    return true;
}

void GameFiles::copy(bool asPgn) {
    std::string text;
    if (asPgn) {
        // Writing PGN goes through the game itself, so it waits for the engine to stop. The FEN
        // below needs no stop, because shownFen uses the position under review or replays the
        // moves on its own board.
        play.withEngineStopped([&] {
            text = pgn();
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
            status.print(QStringLiteral("Copied the game as PGN"));
        });
        return;
    }
    text = shownFen();
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    play.tell(QStringLiteral("Copied the position as FEN: ") + QString::fromStdString(text));
}

void GameFiles::setUp(bool flipped) {
    // From the position shown, the one under review included.
    SetupDialog dialog(shownFen(), flipped, window);
    int answer = 0;
    {
        // The block ends the hold as soon as the dialog closes, before confirmDiscard can put a
        // question of its own.
        Prompts::Hold hold(prompts.clock);
        answer = dialog.exec();
    }
    // Unsaved moves are asked about only after the position is accepted, so cancelling the editor
    // never leads to a save question.
    if (answer != QDialog::Accepted || !confirmDiscard()) return;
    PgnGame taken;
    taken.fen = dialog.fen();
    takeUp(std::move(taken), QStringLiteral("Set up a position"), QString());
}
