// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game a person plays in the window, without the window: the board and
// its record, the engine's side and level, the clocks, how the game ended,
// the PGN game it was taken up from, its file, the position under review and
// the analysis. The window shows it and acts on it; tests hold it alone.
//
// The game observes its board and keeps, as of the last change, the moves in
// standard notation and the set-up position, which the window reads also
// while the engine searches (the walks that make them must not run then).
// Everything that walks or changes the board (the rules that end a game, the
// writers) runs only while no search reads it: the window's engine runner
// sees to that.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "game/GameAnalysis.h"
#include "game/GameClock.h"
#include "game/GameFile.h"
#include "game/GameOpening.h"
#include "game/GameResult.h"
#include "game/LoadedGame.h"
#include "search/SearchLimits.h"

class HistoryWriter;

// A named strength of the engine: its UCI_Elo, 0 for full strength.
struct Strength {
    int elo;
    const char* name;
};
inline constexpr Strength STRENGTHS[] = {
    {1000, "Beginner 1000"}, {1300, "Casual 1300"}, {1600, "Club 1600"}, {1900, "Strong 1900"}, {0, "Full strength"}};

class Game : public BoardObserver {
public:
    Game(Board& board, HistoryWriter& record);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Board& board;
    HistoryWriter& record;
    // Told after every change of the game, once its notation is up to date.
    std::function<void()> changed;

    // ---- the engine's side and level --------------------------------------------
    // The side the engine plays (-1 White, 1 Black, 0 neither).
    int engineSide = Side::BLACK;
    // Its limits a move while the level is not a time control.
    int searchDepth = 4;
    int searchTime = SearchLimits::NO_TIME_LIMIT;
    // Its strength (UCI_Elo), 0 for full.
    int elo = 0;
    // The clocks; their base is not 0 while the level is a time control.
    GameClock clock;
    bool clocked() const { return clock.base() > 0; }
    // "4 ply", "5 seconds", "5 min + 3 s".
    std::string levelText() const;
    // The engine as the PGN names it: "Tavrin (1 second, Beginner 1000)".
    std::string engineName() const;
    static const char* strengthName(int elo);
    struct Limits {
        int depth, time;
    };
    // A hint's search time under a time control, on the person's clock.
    static constexpr int HINT_TIME = 1000;
    // The limits of the engine's next search: its level, or under a time
    // control the budget a UCI "go wtime ..." gets from its clock (40 moves to
    // go); for a hint, the level or a second.
    Limits engineLimits(bool hint) const;

    // ---- how the game stands ------------------------------------------------------
    // Set when the game has ended: no moves until a new game, a load or an undo.
    bool over = false;
    // Set by a load: the engine does not move, even when it is to move, until
    // the person moves (for either side), chooses a side or presses Move Now.
    bool waiting = false;
    GameResult result;
    // Judges the position, setting over (and stopping the clocks at the
    // end): how the game ended, or an empty text.
    std::string judge();
    // "White to move", "Check: Black to move", or how the game ended.
    std::string standing();
    // Whether the engine is to make the next move now.
    bool engineToMove() const { return !over && board.turn == engineSide && !waiting; }
    // The plies Undo takes back: the person's last move and the engine's
    // reply to it.
    int pliesToTakeBack() const { return board.turn == engineSide ? 1 : 2; }

    // ---- the moves ------------------------------------------------------------------
    int plies() const { return board.recordedPlies(); }
    std::vector<int32_t> moves() const;
    const std::vector<std::string>& san() const { return sanMoves; }
    const std::string& setUpFen() const { return setUpPosition; }
    // The PGN result of the game as it stands: "1-0", "1/2-1/2", "*".
    const std::string& resultToken() const { return result.onTime() ? result.timeToken() : boardResult; }
    // How many moves (move numbers) the first plies of the game span: "1
    // move", "3 moves", "no moves".
    std::string movesText(int plies) const;
    // The person's (or the engine's) move: recorded on the board, and the clock pressed.
    void play(int32_t move);
    // Takes the recorded plies back down to ply; the clocks go back with them.
    void takeBackTo(int ply);
    // side's flag fell: the game is over on the clock.
    void flagFell(int side);

    // ---- the game as a whole ---------------------------------------------------------
    // A new game from the start position: no file, clocks full and standing.
    void newGame();
    // Replaces the game with one read or pasted: its moves, its tags and notes
    // (an analysis among them is taken up as this game's), the clocks off
    // until a time control is chosen, and the engine waiting. path is the
    // file it was read from, empty for a paste.
    void takeUp(PgnGame game, const std::string& path);
    GameFile file;
    LoadedGame loaded;
    bool unsaved() const { return file.unsaved(moves()); }
    void markSaved() { file.markSaved(moves()); }
    // The game as the window's own record, and as PGN: the loaded tags or the
    // seven with the engine and player (the person's name) and the date and
    // site given, the clocks, the result and the analysis. Both walk the board.
    std::string recordText();
    std::string pgn(const std::string& player, const std::string& date, const std::string& site);

    // ---- review ------------------------------------------------------------------------
    // The ply shown: 0 for the set-up position, plies() at the end of the
    // game, where the board follows the game.
    int shownPly() const { return reviewPly >= 0 ? reviewPly : plies(); }
    bool reviewing() const { return reviewPly >= 0; }
    // Shows the position after ply plies, clamped to the game; the end of the
    // game ends the review.
    void show(int ply);
    // The position shown, played out from the record on a board of its own
    // while reviewing (so that a search may read the game board meanwhile).
    Board& shown() { return reviewing() ? *reviewBoard : board; }
    // "Reviewing move 6 of 7, Black: End returns to the game".
    std::string reviewText() const;

    // ---- the opening ---------------------------------------------------------------------
    // Named as of the last change: opening.at(shownPly()) is the position
    // shown, opening.game() the game's, which its PGN carries as the ECO and
    // Opening tags.
    GameOpening opening;

    // ---- analysis ------------------------------------------------------------------------
    // Trimmed to the moves the game still has.
    GameAnalysis analysis;

    void update() override;

private:
    // Updates the notation and tells of the change, unless a batch of moves
    // is under way (a load, a take-back), which does so once at its end.
    void refresh();
    int reviewPly = -1;
    std::unique_ptr<Board> reviewBoard;
    std::vector<std::string> sanMoves;
    std::string setUpPosition;
    std::string boardResult;
    bool batch = false;
};
