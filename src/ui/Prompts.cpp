/*
 * Builds the default dialog behind each replaceable question and asks it with the clock held. The
 * constructor fills the function members with lambdas that open a modal dialog over the given
 * parent and reduce its outcome to a plain value. The methods further down first create a Hold and
 * then call the matching member, so a replacement put into a member is also asked with the clock
 * paused. Calling a member directly skips that pause.
 */
#include "ui/Prompts.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>

#include "game/GameClock.h"
#include "ui/GameListDialog.h"
#include "ui/PromotionDialog.h"

// Pausing here and resuming in the destructor ties the pause to a scope, so the clock also goes on
// after an early return or an exception.
Prompts::Hold::Hold(GameClock& c) : clock(c) { clock.pause(); }
Prompts::Hold::~Hold() { clock.resume(); }

Prompts::Prompts(QWidget* parent, GameClock& c) : clock(c) {
    // The lambdas copy the parent pointer, so the parent has to outlive any call made through
    // them.
    choosePromotion = [parent](int colour, int squareSize) {
        // The image size has a floor of 32 pixels: a square of 20 gives 32, one of 60 stays 60.
        PromotionDialog dialog(colour, qMax(32, squareSize), parent);
        return dialog.exec() == QDialog::Accepted ? dialog.chosenType() : -1;
    };
    askToSave = [parent] {
        return QMessageBox::question(parent, QStringLiteral("Tavrin"),
                                     QStringLiteral("The game has moves that were not saved. Save them?"),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save);
    };
    showError = [parent](const QString& text) { QMessageBox::warning(parent, QStringLiteral("Tavrin"), text); };
    askContinueHere = [parent] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tavrin"),
                        QStringLiteral("This is an earlier position of the game. Continue the game from here? "
                                       "The later moves are dropped."),
                        QMessageBox::NoButton, parent);
        QPushButton* here = box.addButton(QStringLiteral("Continue from here"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Back to the end"), QMessageBox::RejectRole);
        box.exec();
        // Comparing the button pointers means that closing the box or pressing Escape counts as
        // going back, since only a click on this one button yields true.
        return box.clickedButton() == here;
    };
    askForGame = [parent](GameList& games, const QString& path, const std::function<bool(int)>& load) {
        GameListDialog dialog(games, path, load, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    askReplaceInFile = [parent](int number, const QString& path) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tavrin"),
                        QStringLiteral("The game is game %1 of %2. Replace it there (the file's other games stay "
                                       "as they are), or save it on its own?")
                            .arg(number)
                            .arg(QFileInfo(path).fileName()),
                        QMessageBox::Cancel, parent);
        QPushButton* replace = box.addButton(QStringLiteral("Replace game %1").arg(number), QMessageBox::AcceptRole);
        QPushButton* own = box.addButton(QStringLiteral("Save on its own…"), QMessageBox::ActionRole);
        box.setDefaultButton(replace);
        box.exec();
        // Anything but the two added buttons, the Cancel button and Escape included, ends as
        // CANCEL, so nothing is written without an explicit choice.
        return box.clickedButton() == replace ? SaveInFile::REPLACE
               : box.clickedButton() == own   ? SaveInFile::ON_ITS_OWN
                                              : SaveInFile::CANCEL;
    };
    askAnalysisTime = [parent](int current) {
        bool ok = false;
        // The caller works in milliseconds and the dialog in seconds with one decimal: 2500 is
        // shown as 2.5 and returned as 2500. The range of 0.1 to 600 keeps an accepted value above
        // 0, which leaves 0 free to mean cancelled.
        const double seconds = QInputDialog::getDouble(parent, QStringLiteral("Analyse Game"),
                                                       QStringLiteral("Seconds the engine thinks about each move:"),
                                                       current / 1000.0, 0.1, 600.0, 1, &ok);
        return ok ? static_cast<int>(seconds * 1000) : 0;
    };
    askTimeControl = [parent](const QString& current) {
        // A cancelled dialog gives an empty string, and so does an emptied field that is accepted;
        // the caller cannot tell the two apart.
        return QInputDialog::getText(parent, QStringLiteral("Custom Clock"),
                                     QStringLiteral("Minutes for the game + seconds added a move:"), QLineEdit::Normal,
                                     current);
    };
    askPlayerName = [parent](const QString& current) {
        return QInputDialog::getText(parent, QStringLiteral("Player Name"), QStringLiteral("Your name in saved games:"),
                                     QLineEdit::Normal, current);
    };
}

int Prompts::promotion(int colour, int squareSize) {
    // The hold has to be a named local: it is destroyed after the return expression has run, thus
    // after the dialog has closed. An unnamed temporary would resume the clock before the question
    // was even shown.
    Hold hold(clock);
    return choosePromotion(colour, squareSize);
}

QMessageBox::StandardButton Prompts::saveQuestion() {
    Hold hold(clock);
    return askToSave();
}

void Prompts::error(const QString& text) {
    Hold hold(clock);
    showError(text);
}

QString Prompts::playerName(const QString& current) {
    Hold hold(clock);
    return askPlayerName(current);
}

QString Prompts::timeControl(const QString& current) {
    Hold hold(clock);
    return askTimeControl(current);
}

int Prompts::analysisTime(int current) {
    Hold hold(clock);
    return askAnalysisTime(current);
}

bool Prompts::continueHere() {
    Hold hold(clock);
    return askContinueHere();
}

bool Prompts::chooseGame(GameList& games, const QString& path, const std::function<bool(int index)>& load) {
    Hold hold(clock);
    return askForGame(games, path, load);
}

Prompts::SaveInFile Prompts::replaceInFile(int number, const QString& path) {
    Hold hold(clock);
    return askReplaceInFile(number, path);
}
