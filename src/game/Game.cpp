/*
 * Keeps what is derived from a game in step with the board it observes: a change reaches update,
 * and refresh rebuilds the notation, result, opening, analysis and review before calling changed.
 * Operations that change the board many times set batch to hold this back, then refresh once
 * themselves. A finished game sets over and stops the clock; taking back, starting or loading a
 * game clears it. Review runs on a second board, and pgn gathers tags, clocks, opening, result and
 * analysis into one text.
 */
#include "game/Game.h"

#include <algorithm>
#include <climits>

#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnClock.h"
#include "notation/PgnWriter.h"
#include "search/TimeBudget.h"

namespace {
std::string sideName(int side) { return side == Side::WHITE ? "White" : "Black"; }

// Trims the six decimals std::to_string writes: 90.500000 becomes 90.5, and 30.000000 first
// becomes "30." and then 30. The decimal point stops the trimming, so the zeros of 100 survive.
std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
}  // namespace

Game::Game(Board& b, HistoryWriter& r) : board(b), record(r) {
    board.addObserver(this);
    refresh();
}

// The board holds a pointer to this object, so it must outlive the game and be told when the game
// goes.
Game::~Game() { board.removeObserver(this); }

void Game::update() { refresh(); }

void Game::refresh() {
    if (batch) return;
    sanMoves = PgnWriter::sanMoves(board);
    setUpPosition = FenWriter::setUpFen(board);
    boardResult = PgnWriter::result(board);
    opening.follow(setUpPosition, moves());
    analysis.keepPrefix(moves());
    // A review goes on while its position is still in the game.
    show(shownPly());
    // Called last, so that a listener reads lists and texts that already match the board.
    if (changed) changed();
}

const char* Game::strengthName(int value) {
    for (const Strength& s : STRENGTHS) {
        if (s.elo == value) return s.name;
    }
    return "";
}

std::string Game::levelText() const {
    if (clocked()) {
        const int64_t base = clock.base();
        // The base is in milliseconds: 300000 gives "5 min", while 90000 is no whole number of
        // minutes and gives "90 s".
        const std::string game = base % 60000 == 0 ? std::to_string(base / 60000) + " min"
                                                   : number(static_cast<double>(base) / 1000.0) + " s";
        return game + " + " + std::to_string(clock.increment() / 1000) + " s";
    }
    if (searchTime == SearchLimits::NO_TIME_LIMIT) return std::to_string(searchDepth) + " ply";
    const int seconds = searchTime / 1000;
    return seconds == 1 ? "1 second" : std::to_string(seconds) + " seconds";
}

std::string Game::engineName() const {
    std::string level = levelText();
    if (elo != 0) level += std::string(", ") + strengthName(elo);
    return "Tavrin (" + level + ")";
}

Game::Limits Game::engineLimits(bool hint) const {
    // On the person's own clock, which runs meanwhile.
    if (clocked() && hint) return {SearchLimits::NO_DEPTH_LIMIT, HINT_TIME};
    if (!clocked()) return {searchDepth, searchTime};
    const int64_t budget = TimeBudget::forMove(clock.remaining(board.turn), clock.increment(), 40);
    // The budget is 64-bit and the limit an int, so a very long one is capped instead of wrapping.
    return {SearchLimits::NO_DEPTH_LIMIT, static_cast<int>(std::min<int64_t>(budget, INT32_MAX))};
}

std::string Game::judge() {
    const std::string text = result.text(board);
    // Set both ways: a position that is not an end clears over again.
    over = !text.empty();
    if (over) clock.stop();
    return text;
}

std::string Game::standing() {
    const std::string text = judge();
    if (!text.empty()) return text;
    const std::string toMove = sideName(board.turn) + " to move";
    return board.kingAttacked(board.turn) ? "Check: " + toMove : toMove;
}

std::vector<int32_t> Game::moves() const {
    const int n = plies();
    std::vector<int32_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = board.recordedMove(i);
    return out;
}

std::string Game::movesText(int count) const {
    if (count <= 0) return "no moves";
    // Counts move numbers, not pairs of plies: two plies starting with Black's move 5 reach move 6
    // and span 2 moves, but starting with White's move 5 they span 1.
    const int n = board.moveNumberOfPly(count - 1) - board.moveNumberOfPly(0) + 1;
    return n == 1 ? "1 move" : std::to_string(n) + " moves";
}

void Game::play(int32_t move) {
    waiting = false;
    // Read before the move is made, because making it passes the turn to the other side.
    const int mover = board.turn;
    board.makeMove(move, true, true);
    clock.press(plies() - 1, mover);
}

void Game::takeBackTo(int ply) {
    // Without the batch, every undone ply could rebuild the notation and notify the listener
    // halfway through.
    batch = true;
    while (plies() > ply) board.unMake(board.recordedMove(plies() - 1), true, true);
    batch = false;
    // Runs after the undoing, since it needs the plies left and the side now to move.
    clock.takeBackTo(plies(), board.turn, board.setupTurn());
    result.clear();
    over = false;
    refresh();
}

void Game::flagFell(int side) {
    clock.stop();
    result.flagFell(board, side);
    over = true;
    // No move was made, so the notation still holds and refresh is not needed; only the listener
    // has to hear of it.
    if (changed) changed();
}

void Game::newGame() {
    waiting = false;
    file.clear(GameFormat::RECORD);
    loaded.clear();
    result.clear();
    over = false;
    reviewPly = -1;
    // Resetting to its own base and increment keeps the chosen time control and restarts the
    // clocks.
    clock.reset(clock.base(), clock.increment());
    batch = true;
    board.newGame();
    batch = false;
    // Comes after the board is reset, because it stores the board's current moves as the saved
    // state.
    markSaved();
    refresh();
}

void Game::takeUp(PgnGame game, const std::string& path) {
    reviewPly = -1;
    batch = true;
    // The board must hold the new game before the steps below, which read its set-up side and its
    // moves.
    game.playOn(board);
    batch = false;
    waiting = true;
    result.clear();
    over = false;
    clock.reset(clock.base(), clock.increment());
    clock.switchOff();
    const bool own = LoadedGame::isWindowRecord(game);
    const GameFormat format = own ? GameFormat::RECORD : GameFormat::PGN;
    if (path.empty()) file.clear(format);
    else file.set(path, format);
    analysis = {};
    // Reads the moves and notes while game still owns them; further down it may be moved into
    // loaded.
    analysis.takeFrom(game.moves, board.setupTurn() == Side::WHITE, game.notes);
    if (own) loaded.clear();
    else loaded.take(std::move(game));
    markSaved();
    refresh();
}

std::string Game::recordText() { return record.savedGame(); }

std::string Game::pgn(const std::string& player, const std::string& date, const std::string& site) {
    PgnTags tags;
    PgnNotes notes;
    const std::vector<int32_t> played = moves();
    // The engine and player names are filled in only when the loaded game supplies no tags for
    // these moves.
    if (!loaded.tagsAndNotes(played, tags, notes)) {
        if (!site.empty()) tags.site = site;
        tags.date = date;
        tags.white = engineSide == Side::WHITE ? engineName() : player;
        tags.black = engineSide == Side::BLACK ? engineName() : player;
    }
    // One note per ply, so that the clock loop can index any of them even if the loaded notes were
    // fewer.
    notes.after.resize(played.size());
    // The time control and each move's clock, for the moves played on it.
    bool timed = clock.counting();
    for (int ply = 0; ply < plies(); ++ply) {
        const std::optional<int64_t> left = clock.afterPly(ply);
        if (!left) continue;
        // A single kept clock time is enough for the tag, even if the clock is not counting now.
        timed = true;
        PgnClock::addTo(notes.after[static_cast<std::size_t>(ply)], *left);
    }
    if (timed) {
        std::erase_if(tags.more, [](const auto& t) { return t.first == "TimeControl"; });
        tags.more.emplace_back("TimeControl", PgnClock::timeControl(clock.base(), clock.increment()));
    }
    // The opening as the window names it, in place of the one the game was loaded with.
    if (const Opening* named = opening.game()) {
        // Old tags go first so that neither appears twice; with no opening named, the loaded ones
        // stay.
        std::erase_if(tags.more, [](const auto& t) { return t.first == "ECO" || t.first == "Opening"; });
        tags.more.insert(tags.more.begin(), {{"ECO", named->eco}, {"Opening", named->name}});
    }
    if (!result.timeToken().empty()) notes.result = result.timeToken();
    analysis.addTo(notes);
    return PgnWriter::write(board, tags, notes);
}

void Game::show(int ply) {
    // After an undo the reviewed ply may be gone: reviewing ply 10 of a game cut to 6 clamps to 6,
    // which is the end and closes the review.
    ply = std::clamp(ply, 0, plies());
    if (ply == plies()) {
        reviewPly = -1;
        return;
    }
    reviewPly = ply;
    if (!reviewBoard) reviewBoard = std::make_unique<Board>();
    // Replayed from the set-up position each time, so the review board needs no undoing and the
    // game board is only read.
    reviewBoard->acceptFen(setUpPosition);
    for (int i = 0; i < ply; ++i) reviewBoard->makeMove(board.recordedMove(i), false, true);
}

std::string Game::reviewText() const {
    if (!reviewing()) return {};
    if (reviewPly == 0) return "Reviewing the start position: End returns to the game";
    const int last = reviewPly - 1;
    // Even plies belong to the side that started. With White starting, reviewPly 6 gives last 5,
    // which is odd, so Black moved.
    const int mover = (last % 2 == 0) == (board.setupTurn() == Side::WHITE) ? Side::WHITE : Side::BLACK;
    return "Reviewing move " + std::to_string(board.moveNumberOfPly(last)) + " of " +
           std::to_string(board.moveNumberOfPly(plies() - 1)) + ", " + sideName(mover) +
           ": End returns to the game";
}
