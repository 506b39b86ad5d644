// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's files and the clipboard: Save Game to the game's file in its
// format, Save As in the format of the name chosen, Save as PGN, Load Game
// (either format, PGN from other programs too, a game chosen from a file of
// several, which Save Game writes back in its place), copy and paste of FEN and
// PGN, Set Up Position, the person's name in saved PGN, and the question
// about moves not saved before they are dropped.

#include <QObject>
#include <QString>
#include <string>

#include "game/GameFile.h"

class Game;
class GameList;
class Play;
class Prompts;
class QWidget;
class StatusPane;
struct PgnGame;

class GameFiles : public QObject {
    Q_OBJECT
public:
    GameFiles(Game& game, Play& play, Prompts& prompts, StatusPane& status, QWidget* window);

    // Writes the game to path in format, which then is the game's file that
    // Save Game writes to. A failure is reported in the status pane and by the
    // error prompt, naming the file and the reason; false then.
    bool save(const QString& path, GameFormat format);
    // Reads a game (the window's format or PGN) and, when all of it can be
    // read, replaces the game in progress with it. Otherwise the game in
    // progress stays exactly as it was and the status pane says which line
    // could not be read and why; false then. A PGN file of several games
    // shows them in a list to choose one (false when none is chosen); Save
    // Game then asks whether to replace the game there or save it on its own.
    bool load(const QString& path);
    // Reads the text as a FEN position or a PGN game and takes it up as a
    // load does (asking first about unsaved moves); otherwise nothing
    // changes and the status pane says why; false then.
    bool paste(const QString& text);
    // Asks to save unsaved moves before they are dropped; false when the
    // person cancels (or the save they asked for did not happen).
    bool confirmDiscard();

    // The menu items.
    bool saveGame();
    bool saveAs();
    bool saveAsPgn();
    void loadThroughDialog();
    void copy(bool pgn);
    void setUp(bool flipped);
    void choosePlayerName();

    // The FEN of the position shown, the one under review included.
    std::string shownFen();
    // The game's PGN, as Save as PGN writes it.
    std::string pgn();
    // The person's name in saved PGN ("Player" until one is set).
    static QString playerName();

private:
    // A file dialog in the folder used last, remembered when a file is
    // chosen. Saving, it offers the formats (PGN alone for Save as PGN),
    // first the one given; a name typed without an extension gets the
    // chosen filter's, and format becomes the format the name says. An empty
    // text when cancelled.
    QString askForFile(const QString& title, bool saving, GameFormat& format, bool pgnOnly);
    bool writeFile(const QString& path, const std::string& content, GameFormat format);
    bool loadFromList(GameList& games, const QString& path);
    // Writes the game back in its place in its file of several games.
    bool replaceInFile();
    void takeUp(PgnGame game, const QString& what, const QString& path);

    Game& game;
    Play& play;
    Prompts& prompts;
    StatusPane& status;
    QWidget* window;
};
