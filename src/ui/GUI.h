// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play window: the board, the "GAME STATUS" and "MOVE HISTORY" panes and
// the menus, on the shared board and search object.
//
// Threads: the engine's reply runs on a worker thread. While it runs the worker
// owns the board and the engine outright: the window keeps drawing from its own
// copy of the position (the labels) and refuses moves, and every action that
// needs the board first stops the search and joins the worker. The search only
// reads the board (it works on a copy of its own) and the worker posts the move
// it found back; the window then joins the worker and plays the move on the
// board itself, so a stopped search leaves nothing to take back. The search's
// info lines are posted back as text and read against a copy of the position
// the search started from.
//
// The status pane is a log: its last line always tells how the game stands,
// whose move it is (with "Check" when the side to move is in check), that the
// engine is thinking and what it thinks so far, or how the game ended. Any
// other message is followed by that line again.
//
// The history pane shows the game in standard algebraic notation, from the
// PGN writer, with the result once the game has ended; the record itself keeps
// its own notation for the Save Game format.

#include <QMainWindow>
#include <QMessageBox>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"
#include "search/SearchInfo.h"
#include "search/SearchLimits.h"
#include "search/SearchPool.h"
#include "ui/EngineLine.h"
#include "ui/GameAnalysis.h"
#include "ui/GameClock.h"

class BoardView;
class EvalGraph;
class ExplainPane;
class QProgressDialog;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTimer;

class GUI : public QMainWindow {
    Q_OBJECT
public:
    // The settings of the last run (QSettings) are taken up: level, side, table
    // size and window size.
    GUI(Board& board, HistoryWriter& record, SearchPool& engine, QWidget* parent = nullptr);
    ~GUI() override;

    Board& Tavrin;
    HistoryWriter& writer;
    SearchPool& theSearch;

    // The side the engine plays (-1 White, 1 Black) and its search limits.
    int computerPlayer = Side::BLACK;
    int searchDepth = 4;
    int searchTime = SearchLimits::NO_TIME_LIMIT;
    // Set when the game has ended: no moves until a new game, a load or an undo.
    bool gameOff = false;
    // The game's clocks. Their base is not 0 while the level is a time control
    // (Difficulty > Game ...): then both sides play on them, the engine's
    // search gets the budget a UCI "go wtime ..." gets (TimeBudget::forMove,
    // 40 moves to go), and a flag fall ends the game. New Game starts them
    // full; Undo stops them; a loaded game has them stopped until a time
    // control is chosen.
    GameClock gameClock;
    bool clockLevel() const { return gameClock.base() > 0; }
    // The time limit in ms the search under way or last started was given.
    int searchLimit() const { return lastSearchTime; }
    // Set by a load: the engine does not move, even when it is to move, until
    // the person moves (for either side), chooses a side or presses Move Now.
    bool waitingForPlayer = false;

    // Appends a line to the status pane.
    void printText(const QString& text);
    // Appends a message, then the line that says how the game stands.
    void tell(const QString& text);
    // Redraws the move history and the board from the shared board.
    void updateBoard();

    // Write the game to path, in the window's own record format or in PGN,
    // which then is the game's file that Save Game writes to. A failure is
    // reported in the status pane and by showError, naming the file and the
    // reason; false then.
    //
    // The PGN of a game loaded from PGN keeps the file's tags and, on the
    // moves not taken back since, its comments, glyphs and variations (and
    // its result while no move changed); the other games get the seven
    // tags, the person named by the Player Name setting.
    bool saveGame(const QString& path);
    bool saveGamePgn(const QString& path);
    // Reads a game (the window's format or PGN) and, when all of it can be
    // read, replaces the game in progress with it. Otherwise the game in
    // progress stays exactly as it was and the status pane says which line
    // could not be read and why; false then. A file read is the game's file,
    // saved to again in its own format: the window's when it has the
    // window's empty tags and nothing a PGN game carries beside its moves.
    bool loadGame(const QString& path);
    // Reads the text as a FEN position or a PGN game and, when it reads,
    // replaces the game in progress with it, as a load does (asking first
    // about unsaved moves). Otherwise nothing changes and the status pane says
    // why; false then. Paste takes the clipboard's text.
    bool pasteGame(const QString& text);
    // The FEN of the position shown, the one under review included.
    std::string shownFen();
    // The game's PGN, as Save as PGN writes it.
    std::string gamePgn();

    // The file Save Game writes to without asking, or an empty text.
    const QString& gameFile() const { return currentFile; }

    // Whether the engine is searching its reply.
    bool thinking() const { return worker.joinable(); }
    // Moves on with every search started and every search dropped, so that a
    // search that goes on under a message keeps its number.
    int searchNumber() const { return searchId; }
    // Stops a running search and joins its worker; the move it found is not
    // played, which leaves the engine to move.
    void stopEngine();
    // Whether the game has moves that were not saved since the last save,
    // load or new game.
    bool hasUnsavedMoves() const;

    // Asks for the promotion piece of colour (0 White, 1 Black): a move type,
    // or -1 when the person cancels. Opens a dialog unless replaced.
    std::function<int(int colour)> choosePromotion;
    // Asks whether to save the moves not saved yet: Save, Discard or Cancel.
    // Opens a message box unless replaced.
    std::function<QMessageBox::StandardButton()> askToSave;
    // Shows a failure the person must not miss. Opens a message box unless replaced.
    std::function<void(const QString& text)> showError;
    // Asks for the person's name, shown with the current one; an empty text
    // when they cancel. Opens an input dialog unless replaced.
    std::function<QString(const QString& current)> askPlayerName;
    // The person's name in saved PGN ("Player" until one is set).
    QString playerName() const;
    // Asks for a time control as "minutes+seconds", shown with the current
    // one; an empty text when cancelled. Opens an input dialog unless replaced.
    std::function<QString(const QString& current)> askTimeControl;

    BoardView* thePanel;        // the board
    QWidget* thePanel2;         // the status pane: label over theText
    QWidget* thePanel3;         // the move-history pane: label2 over theText2
    QLabel* label;              // "GAME STATUS"
    QLabel* label2;             // "MOVE HISTORY"
    QPlainTextEdit* theText;    // the status messages, one a line
    QPlainTextEdit* theText2;   // the game record, one move number a line
    QLabel *whiteClock, *blackClock;  // shown under a time control
    ExplainPane* explainPane;   // the shown position's evaluation term by term

    QMenuBar* menu;
    QMenu *file, *edit, *difficulty, *transTable, *options, *view;
    QAction *newGame, *save, *saveAs, *savePgn, *load, *exit, *undo;
    QAction *ply4, *ply5, *ply6, *ply7;
    QAction *second1, *second2, *second5, *second10;
    QAction *game1, *game3, *game5, *game10, *game15, *customClock;
    QAction *mb8, *mb16, *mb32, *mb64, *mb128, *mb256;
    QAction *beginner, *casual, *club, *strong, *fullStrength;
    QAction *white, *black, *moveNow, *hint, *playerNameItem;
    QAction *threads1, *threads2, *threads4, *threadsAll;
    QAction *flip, *explainItem;
    QAction *copyFen, *copyPgn, *paste, *setUpItem;
    // The exclusive groups of the Difficulty, TransTable and side items; the
    // checked item is the setting in force.
    QActionGroup *levelGroup, *tableGroup, *sideGroup, *strengthGroup, *threadGroup;

    // The engine's level as the title and the game files name it: "4 ply", "5 seconds".
    QString levelText() const;

    // Review (Review.cpp): the board may show an earlier position of the game
    // while the game itself goes on untouched. The ply shown: 0 for the set-up
    // position, recordedPlies() at the end of the game, where the board follows
    // the game.
    int shownPly() const;
    bool reviewing() const { return reviewPly >= 0; }
    // Shows the position after ply plies, clamped to the game; the end of the
    // game ends the review.
    void showPly(int ply);
    // Asked when a piece is moved in an earlier position: true to continue the
    // game from there (the later moves are dropped), false to go back to the
    // end. Opens a message box unless replaced.
    std::function<bool()> askContinueHere;
    QLabel* reviewMarker;  // "Reviewing move 14 of 37", hidden at the end of the game

    // Analysis (Analysis.cpp): the engine searches every position of the game
    // in turn on its worker, for the time a move the person chooses, and
    // marks each move by what it lost (GameAnalysis). A progress dialog can
    // cancel it; what was analysed until then is kept.
    void analyseGame();
    void cancelAnalysis();
    bool analysing() const { return analysisRunning; }
    const GameAnalysis& analysis() const { return gameAnalysis; }
    // Asks for the time a move in ms, shown with the current one; 0 or less
    // when cancelled. Opens an input dialog unless replaced.
    std::function<int(int current)> askAnalysisTime;
    // The depth limit of the analysis searches beside their time.
    int analysisDepth = SearchLimits::NO_DEPTH_LIMIT;
    EvalGraph* evalGraph;   // the analysis' scores, under the board
    QLabel* analysisLine;   // the shown move's score and the better line
    QAction* analyse;
    QAction *firstPosition, *previousMove, *nextMove, *lastPosition;

Q_SIGNALS:
    // The Exit item: the window's owner ends the event loop with status 0.
    void exitRequested();

public Q_SLOTS:
    // The one listener of every menu item.
    void actionPerformed(QAction* source);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A click on a move in the history pane shows its position.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Redraws on the board's notices from this thread.
    class BoardLink : public BoardObserver {
    public:
        explicit BoardLink(GUI& gui) : gui(gui) {}
        void update() override;

    private:
        GUI& gui;
    };
    // The window's side of a search: stopped when the window asks, its
    // reports handed on (set while no worker runs; the worker only calls it).
    class StopFlag : public SearchOwner {
    public:
        std::atomic<bool> raised{false};
        std::function<void(const SearchInfo&)> onInfo;
        bool stopRequested() override { return raised.load(std::memory_order_relaxed); }
        void info(const SearchInfo& i) override {
            if (onInfo) onInfo(i);
        }
    };
    // A Difficulty item and what it sets.
    struct Level {
        QAction* item;
        int depth, time;
        const char* message;
    };
    // A time control item: the base for the game and the increment a move.
    struct TimeControl {
        QAction* item;
        int64_t base, increment;
    };
    // A TransTable item and its size.
    struct TableSize {
        QAction* item;
        int megabytes;
    };
    // A named strength of the Difficulty menu: its UCI_Elo, 0 for full strength.
    struct Strength {
        QAction* item;
        int elo;
        const char* name;
    };
    // An Options item for the engine's threads: their number, 0 for every core.
    struct ThreadCount {
        QAction* item;
        int count;
    };

    void buildMenus();
    void restoreSettings();
    void tickSettings();
    void chooseLevel(const Level& level);
    void chooseTableSize(int megabytes);
    void chooseSide(int side);
    void chooseStrength(const Strength& strength);
    void chooseThreads(int count);
    // The engine's threads for a ThreadCount's count.
    static int threadsFor(int count);

    // The clocks (Clocks.cpp).
    void chooseTimeControl(int64_t base, int64_t increment);
    // The time control kept between runs (QSettings), as the level.
    void rememberClock();
    void restoreClock();
    void chooseCustomClock();
    // The running side's clock stops after its move, the other's runs.
    void pressClock();
    // Shows both clocks, the running one marked, and ends the game when it
    // has run out.
    void clockTick();
    void flagFell();
    bool dragGestureRecognized(int from, uint64_t& targets);
    void dragDropEnd(int from, int to);

    // After every change of the game: the engine replies when it is to move,
    // else the status pane says how the game stands.
    void afterMove();
    // "White to move", "Check: Black to move", or how the game ended.
    QString stateText();
    // The last line of the status pane: the engine's thinking line while it
    // thinks (shown again below the messages since), else stateText, with what
    // the engine waits for after a load.
    void printStanding();
    // The plies Undo takes back: the person's last move and the engine's
    // reply to it.
    int pliesToTakeBack() const;
    // Enables Undo and Move Now when they have something to do, and ticks Flip Board.
    void refreshItems();
    // The end of the game in the current position, or an empty text.
    QString gameResult();

    // Review (Review.cpp).
    // The history pane from the cached notation, the shown move marked.
    void showHistory();
    // The board, its last-move and check marks and the review marker, for the
    // shown position.
    void showPosition();
    void endReview() { reviewPly = -1; }
    // Sets board to the position after the game's first ply plies, from the
    // record alone (which the search under way only reads).
    void playOut(Board& board, int ply) const;
    bool reviewDragGesture(int from, uint64_t& targets);
    void reviewDrop(int from, int to);
    // Analysis (Analysis.cpp).
    // Searches the position analysisPly, on the game board taken back to it.
    void analyseNext();
    void analysisInfo(int id, const SearchInfo& info);
    void analysisFinished(int id, int32_t move);
    // Plays the next move of the game again and goes on, or ends.
    void analysisStepped();
    // Stops the analysis and gives the board back as it was, without moving
    // on: the engine's reply a cancel goes on to would start a worker that a
    // caller about to replace the game, or close the window, does not expect.
    void dropAnalysis();
    void finishAnalysis(bool cancelled);
    // The graph and the line under the board, for the shown move.
    void showAnalysis();

    // Takes the recorded plies back down to ply, and what the clocks kept of them.
    void takeBackTo(int ply);
    // After a take-back: running clocks stop, saying so.
    void stopClocksAfterTakeBack();

    // The engine's reply (EngineReply.cpp).
    // Searches the game position on the worker: the engine's reply, or for
    // a hint the move it suggests to the person, shown and not played.
    void startEngine(bool hint = false);
    void hintChosen();
    void hintFound(int32_t move);
    void engineFinished(int id, int32_t move);
    void engineInfo(int id, const SearchInfo& info);
    void moveNowChosen();
    void takeBack();

    // Game files (GameFiles.cpp).
    // Asks to save unsaved moves before they are dropped; false when the
    // person cancels (or the save they asked for did not happen).
    bool confirmDiscard();
    // Save Game: the game's file in its format, or, without one, a file the
    // person chooses in the window's format.
    bool saveToGameFile();
    bool saveThroughDialog(bool pgn);
    void loadThroughDialog();
    // A file dialog in the folder used last, remembered when a file is
    // chosen; a name typed without an extension gets ".pgn" under the PGN
    // filter. An empty text when cancelled.
    QString askForFile(const QString& title, bool saving);
    bool writeFile(const QString& path, const std::string& content, bool pgn);
    void markSaved();
    std::vector<int32_t> recordedMoves() const;
    // The tags and notes for the game's PGN (see saveGamePgn), with the
    // clocks; those of the game loaded.
    void pgnTagsAndNotes(PgnTags& tags, PgnNotes& notes) const;
    void loadedTagsAndNotes(PgnTags& tags, PgnNotes& notes) const;
    void choosePlayerName();
    // Replaces the game in progress with game, read from the file at source,
    // which is the game's file then, or taken up otherwise (source then is
    // the message that says so: "Pasted a game").
    void takeUpGame(PgnGame game, const QString& source, bool fromFile);
    // Copy and paste through the clipboard (Clipboard.cpp).
    void copyToClipboard(bool pgn);
    // Set Up Position (SetupDialog.cpp): a game from the position the
    // editor sets up, taken up as a pasted one; Cancel changes nothing.
    void setUpThroughDialog();

    BoardLink link{*this};
    StopFlag stopFlag;

    std::thread worker;
    int searchId = 0;       // the search whose finish is awaited
    int thinkingLine = -1;  // the status line the running search's progress is shown on
    bool hintSearch = false;  // the search under way looks for the person's hint
    // A hint's search time under a time control, on the person's clock.
    static constexpr int HINT_TIME = 1000;
    // The position the running search started from, to read its info lines against.
    std::unique_ptr<Board> searchRoot;
    int pendingTable = 0;   // megabytes of a table chosen while a search runs, else 0
    bool loading = false;   // the record is being replayed: redraw once at the end
    // The game as last saved, loaded or started.
    std::vector<int32_t> savedMoves;
    // The game's file and whether it is PGN; empty for a new game.
    QString currentFile;
    bool currentFileIsPgn = false;
    // The PGN game loaded last, whose tags and notes its PGN keeps; no tags
    // for a new game or one loaded from the window's own format.
    PgnGame loadedPgn;

    std::array<Level, 8> levels{};
    std::array<TimeControl, 5> timeControls{};
    QTimer* clockTimer = nullptr;
    int lastSearchTime = 0;
    // How the game ended on the clock ("White lost on time") and its PGN
    // result; empty while no flag fell.
    QString timeResult;
    std::string timeToken;
    std::array<TableSize, 6> tableSizes{};
    std::array<Strength, 5> strengths{};
    std::array<ThreadCount, 4> threadCounts{};
    // The engine's strength (UCI_Elo, 0 for full) and threads (0 for every
    // core) as chosen: the engine takes them when its next search starts.
    int engineElo = 0;
    int engineThreads = 1;
    // What the engine had before the window, given back when it closes.
    int savedThreads = 1;

    // The analysis of the game, trimmed to the moves the game still has. While
    // it runs, the game board stands in the position before move analysisPly,
    // taken back without the record; everything else waits behind the
    // progress dialog.
    GameAnalysis gameAnalysis;
    bool analysisRunning = false;
    int analysisPly = 0;
    int analysisTime = 1000;
    std::optional<SearchInfo> lastInfo;  // the running analysis search's last report
    QProgressDialog* analysisProgress = nullptr;

    // The ply shown while reviewing, -1 at the end of the game, and its position.
    int reviewPly = -1;
    std::unique_ptr<Board> reviewBoard;
    // The game's notation and set-up position as of the last change of the
    // game, which review reads while the engine thinks (the walks that make
    // them must not run then), and where each move stands in the history pane.
    std::vector<std::string> sanHistory;
    std::string setUpPosition;
    std::vector<std::pair<int, int>> moveSpans;

    // The legal moves of the side to move, taken when a piece is taken up.
    std::array<int32_t, Global::MAX_MOVES> legal{};
    int legalCount = 0;
};
