#pragma once
// The play window: the board, the "GAME STATUS" and "MOVE HISTORY" panes and
// the menus, on the shared board and search object.
//
// Threads: the engine's reply runs on a worker thread. While it runs the worker
// owns the board and the engine outright: the window keeps drawing from its own
// copy of the position (the labels) and refuses moves, and every action that
// needs the board first stops the search and joins the worker. The search plays
// its move on the board itself (Engine::search records it), so the worker only
// posts "finished" back; the window then joins the worker and redraws. The
// board's change notices that arrive on the worker thread are dropped for that
// reason, which leaves one place (the finish) where the window reads the board
// after the engine's move.

#include <QMainWindow>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "board/Board.h"
#include "notation/HistoryWriter.h"
#include "search/Engine.h"
#include "search/SearchLimits.h"

class BoardView;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

class GUI : public QMainWindow {
    Q_OBJECT
public:
    // out receives the "undo" line of the Undo item.
    GUI(Board& board, HistoryWriter& record, Engine& engine, std::ostream& out, QWidget* parent = nullptr);
    ~GUI() override;

    Board& Tavrin;
    HistoryWriter& writer;
    Engine& theSearch;

    // The side the engine plays (-1 White, 1 Black) and its search limits.
    int computerPlayer = Side::BLACK;
    int searchDepth = 4;
    int searchTime = SearchLimits::NO_TIME_LIMIT;
    // Set when the game has ended: no moves until a new game, a load or an undo.
    bool gameOff = false;

    // Appends a line to the status pane.
    void printText(const QString& text);
    // Redraws the move history and the board from the shared board.
    void updateBoard();

    // Writes the record (eight tag lines, then the moves) to path; false when
    // the file cannot be written.
    bool saveGame(const QString& path);
    // Replays a saved record from a new game; reports in the status pane.
    void loadGame(const QString& path);

    // Whether the engine is searching its reply.
    bool thinking() const { return worker.joinable(); }
    // Stops a running search and joins its worker. takeBack: the move the
    // interrupted search played is taken back, leaving the engine to move.
    void stopEngine(bool takeBack);

    // Asks for the promotion piece of colour (0 White, 1 Black): a move type,
    // or -1 when the person cancels. Opens a dialog unless replaced.
    std::function<int(int colour)> choosePromotion;

    BoardView* thePanel;        // the board
    QWidget* thePanel2;         // the status pane: label over theText
    QWidget* thePanel3;         // the move-history pane: label2 over theText2
    QLabel* label;              // "GAME STATUS"
    QLabel* label2;             // "MOVE HISTORY"
    QPlainTextEdit* theText;    // the status messages, one a line
    QPlainTextEdit* theText2;   // the game record

    QMenuBar* menu;
    QMenu *file, *difficulty, *transTable, *options;
    QAction *newGame, *save, *load, *exit, *undo;
    QAction *ply4, *ply5, *ply6, *ply7;
    QAction *second1, *second2, *second5, *second10;
    QAction *mb8, *mb16, *mb32, *mb64, *mb128, *mb256;
    QAction *white, *black;

Q_SIGNALS:
    // The Exit item: the window's owner ends the event loop with status 0.
    void exitRequested();

public Q_SLOTS:
    // The one listener of every menu item.
    void actionPerformed(QAction* source);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Redraws on the board's notices from this thread.
    class BoardLink : public BoardObserver {
    public:
        explicit BoardLink(GUI& gui) : gui(gui) {}
        void update() override;

    private:
        GUI& gui;
    };
    // Stops the search when the window asks it to.
    class StopFlag : public SearchInput {
    public:
        std::atomic<bool> raised{false};
        bool stopRequested() override { return raised.load(std::memory_order_relaxed); }
    };

    void buildMenus();
    bool dragGestureRecognized(int from, uint64_t& targets);
    void dragDropEnd(int from, int to);
    // After every change of the game: announce a finished game, else let the
    // engine reply when it is to move.
    void afterMove();
    void startEngine();
    void engineFinished(int id);
    void takeBack();
    void setHash(int megabytes, int buckets);
    // The end of the game in the current position, or an empty text.
    QString gameResult();

    std::ostream& out;
    BoardLink link{*this};
    StopFlag stopFlag;
    std::function<void(const std::string&)> savedOnInfo;
    SearchInput* savedInput = nullptr;

    std::thread worker;
    int searchId = 0;       // the search whose finish is awaited
    int pliesAtSearch = 0;  // recorded plies when the search started
    bool loading = false;   // the record is being replayed: redraw once at the end

    // The legal moves of the side to move, taken when a drag begins.
    std::array<int32_t, Global::MAX_MOVES> legal{};
    int legalCount = 0;
};
