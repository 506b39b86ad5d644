// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions the window asks the person, each a dialog unless a test
// replaces it. The game's clocks stand while a question is open and go on
// from where they stood once it is answered: time spent reading a dialog is
// nobody's.

#include <QMessageBox>
#include <QString>
#include <functional>

class GameClock;
class GameList;
class QWidget;

class Prompts {
public:
    Prompts(QWidget* parent, GameClock& clock);

    // The promotion piece of colour (0 White, 1 Black): a move type, or -1
    // when the person cancels. squareSize: the board's, for the images.
    std::function<int(int colour, int squareSize)> choosePromotion;
    // Whether to save the moves not saved yet: Save, Discard or Cancel.
    std::function<QMessageBox::StandardButton()> askToSave;
    // A failure the person must not miss.
    std::function<void(const QString& text)> showError;
    // The person's name, shown with the current one; empty when cancelled.
    std::function<QString(const QString& current)> askPlayerName;
    // A time control as "minutes+seconds"; empty when cancelled.
    std::function<QString(const QString& current)> askTimeControl;
    // The time a move of an analysis in ms; 0 or less when cancelled.
    std::function<int(int current)> askAnalysisTime;
    // Asked when a piece is moved in an earlier position: true to continue
    // the game from there, false to go back to the end.
    std::function<bool()> askContinueHere;
    // The games of the file at path to choose one, each chosen handed to
    // load, which says whether it took it up; false when the person closes
    // the list without a game.
    std::function<bool(GameList& games, const QString& path, const std::function<bool(int index)>& load)> askForGame;
    // Save Game of a game that is one of several in its file: replace it
    // there, save it on its own (as Save As does) or cancel.
    enum class SaveInFile { REPLACE, ON_ITS_OWN, CANCEL };
    std::function<SaveInFile(int number, const QString& path)> askReplaceInFile;

    // Holds the clocks for as long as it lives: around a dialog of one's own.
    class Hold {
    public:
        explicit Hold(GameClock& clock);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        GameClock& clock;
    };
    GameClock& clock;

    // The questions, asked with the clocks held.
    int promotion(int colour, int squareSize);
    QMessageBox::StandardButton saveQuestion();
    void error(const QString& text);
    QString playerName(const QString& current);
    QString timeControl(const QString& current);
    int analysisTime(int current);
    bool continueHere();
    bool chooseGame(GameList& games, const QString& path, const std::function<bool(int index)>& load);
    SaveInFile replaceInFile(int number, const QString& path);
};
