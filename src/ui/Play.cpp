#include "ui/Play.h"

#include "game/Game.h"
#include "notation/FenWriter.h"
#include "notation/SanWriter.h"
#include "ui/BoardView.h"
#include "ui/EngineLine.h"
#include "ui/EngineRunner.h"
#include "ui/Prompts.h"
#include "ui/StatusPane.h"

namespace {
QString text(const std::string& s) { return QString::fromStdString(s); }

// The squares the piece on from may go to on board (bit s for square s).
uint64_t targetsOn(Board& board, int from) {
    uint64_t targets = 0;
    for (int to = 0; to < 64; ++to) {
        if (to != from && board.isLegal(MoveFunctions::makeMove(board, to, from))) targets |= uint64_t{1} << to;
    }
    return targets;
}

// The move with its number as the history writes it: "1... d6".
QString numbered(const Game& game, int ply) {
    const bool white = (ply % 2 == 0) == (game.board.setupTurn() == Side::WHITE);
    return QStringLiteral("%1%2 %3")
        .arg(game.board.moveNumberOfPly(ply))
        .arg(white ? QStringLiteral(".") : QStringLiteral("..."))
        .arg(text(game.san()[static_cast<std::size_t>(ply)]));
}
}  // namespace

Play::Play(Game& g, EngineRunner& r, Prompts& p, StatusPane& s, BoardView& b, QObject* parent)
    : QObject(parent), game(g), runner(r), prompts(p), status(s), view(b), root(std::make_unique<Board>()) {
    view.dragGestureRecognized = [this](int from, uint64_t& targets) { return pickUp(from, targets); };
    view.dragDropEnd = [this](int from, int to) { drop(from, to); };
    connect(&runner, &EngineRunner::reported, this, &Play::engineReported);
    connect(&runner, &EngineRunner::finished, this, &Play::engineFinished);
}

bool Play::thinking() const { return runner.searchingGame(); }

void Play::print(const QString& message) { status.print(message); }

void Play::tell(const QString& message) {
    status.print(message);
    printStanding();
}

void Play::afterMove() {
    if (thinking()) return;
    game.judge();
    if (game.engineToMove()) startEngine(false);
    else printStanding();
    if (redraw) redraw();
}

void Play::printStanding() {
    if (thinking()) {
        status.repeatThinking();
        return;
    }
    status.stand(standingText());
}

QString Play::standingText() {
    QString line = text(game.standing());
    if (game.waiting && !game.over && game.board.turn == game.engineSide) {
        line += QStringLiteral(" (Tavrin waits: move for it, choose its side again or press Move Now)");
    }
    return line;
}

// ---- the person's move ------------------------------------------------------------

int32_t Play::chosenMove(Board& board, int from, int to) {
    int32_t move = MoveFunctions::makeMove(board, to, from);
    if (!board.isLegal(move)) return 0;
    if (MoveType::isPromotion(MoveFunctions::moveType(move))) {
        const int type = prompts.promotion(Piece::colour(MoveFunctions::getPiece(move)), view.squareSize());
        if (type < 0) return 0;
        move = MoveFunctions::makeMove(to, from, MoveFunctions::getPiece(move), MoveFunctions::getCapture(move), type,
                                       0);
    }
    return move;
}

bool Play::pickUp(int from, uint64_t& targets) {
    if (game.reviewing()) return reviewPickUp(from, targets);
    if (thinking()) {
        tell(QStringLiteral("Tavrin is thinking: wait for its move"));
        return false;
    }
    if (game.over) {
        tell(QStringLiteral("The game is over: start a new game, load one or undo"));
        return false;
    }
    Board& board = game.board;
    const int piece = board.piece_in_square[from];
    // While the engine waits after a load, the person may move for it.
    if (board.turn == game.engineSide && !game.waiting) return false;
    if (piece < 0 || Piece::colour(piece) != (board.turn == Side::WHITE ? 0 : 1)) return false;
    targets = targetsOn(board, from);
    return true;
}

void Play::drop(int from, int to) {
    if (game.reviewing()) return reviewDrop(from, to);
    if (to < 0 || to == from || thinking() || game.over) return;
    const int32_t move = chosenMove(game.board, from, to);
    // A shortcut pressed while a promotion was asked may have changed the position.
    if (move == 0 || !game.board.isLegal(move)) return;
    // A move made after the flag fell, before the clocks were looked at, is too late.
    if (game.clock.flagFell()) return flagFell();
    // A live analysis, which may search meanwhile, ends before the board changes.
    stopEngine();
    game.play(move);
    afterMove();
}

bool Play::reviewPickUp(int from, uint64_t& targets) {
    // Any piece of the side to move there: the move asks first whether the
    // game goes on from there.
    Board& shown = game.shown();
    const int piece = shown.piece_in_square[from];
    if (piece < 0 || Piece::colour(piece) != (shown.turn == Side::WHITE ? 0 : 1)) return false;
    targets = targetsOn(shown, from);
    return true;
}

void Play::reviewDrop(int from, int to) {
    if (to < 0 || to == from) return;
    const int32_t move = chosenMove(game.shown(), from, to);
    if (move == 0) return;
    if (!prompts.continueHere()) {
        game.show(game.plies());
        if (redraw) redraw();
        return;
    }
    const int ply = game.shownPly();
    const int plies = game.plies();
    const QString where = ply == 0 ? QStringLiteral("from the start position") : QStringLiteral("after ") + numbered(game, ply - 1);
    const int dropped = game.board.moveNumberOfPly(plies - 1) - game.board.moveNumberOfPly(ply) + 1;
    stopEngine();
    game.show(plies);
    game.takeBackTo(ply);
    status.print(QStringLiteral("The game goes on %1: %2 later %3 dropped")
                     .arg(where)
                     .arg(dropped)
                     .arg(dropped == 1 ? QStringLiteral("move") : QStringLiteral("moves")));
    tellClocks();
    game.play(move);
    afterMove();
}

// ---- the engine's reply ------------------------------------------------------------

void Play::startEngine(bool hint) {
    // The root needs room on the history for its move and the reply.
    if (game.board.pliesLeft() < 3) {
        game.over = true;
        status.print(QStringLiteral("The game is too long to go on"));
        return;
    }
    const Game::Limits limits = game.engineLimits(hint);
    root->acceptFen(FenWriter::fen(game.board));
    hintSearch = hint;
    const QString thinkingText = hint ? QStringLiteral("Tavrin looks for a hint ...") : QStringLiteral("Tavrin is thinking ...");
    // A hint is the engine's best, whatever strength it plays at.
    search = runner.start({limits.depth, limits.time, hint ? 0 : game.elo, false});
    if (!runner.startProblem.empty()) status.print(text(runner.startProblem));
    status.startThinking(game.board.kingAttacked(game.board.turn) ? QStringLiteral("Check: ") + thinkingText
                                                                  : thinkingText);
    if (redraw) redraw();
}

void Play::engineReported(int id, const SearchInfo& report) {
    if (id != search || !thinking()) return;
    status.thought(EngineLine::describe(*root, report));
}

void Play::engineFinished(int id, int32_t move) {
    if (id != search) return;
    status.endThinking();
    if (hintSearch) {
        hintSearch = false;
        if (move == 0) return tell(QStringLiteral("No hint: there is no move to play"));
        const std::string san = SanWriter::san(game.board, move);
        view.setArrow(MoveFunctions::getFrom(move), MoveFunctions::getTo(move));
        if (redraw) redraw();
        return tell(QStringLiteral("Hint: ") + text(san));
    }
    if (game.clock.flagFell()) return flagFell();  // the move came too late
    if (move == 0) {
        game.over = true;
        status.print(QStringLiteral("Tavrin found no move to play"));
        if (redraw) redraw();
        return;
    }
    game.play(move);
    status.print(QStringLiteral("best move is ") + text(game.san().back()));
    afterMove();
}

void Play::stopEngine() {
    // An analysis gives the board back as it was when it ends, and nothing
    // is started after it: the caller goes on with the board to itself.
    if (stopAnalysis && stopAnalysis()) return;
    if (!runner.running()) return;
    if (thinking()) {
        hintSearch = false;
        status.endThinking();
    }
    runner.stop();
    // A live analysis starts again by itself on what the window shows next.
    if (redraw) redraw();
}

void Play::withEngineStopped(const std::function<void()>& act) {
    // The writers walk the board, which a search must not read meanwhile: the
    // search is dropped for them and started again.
    const bool wasThinking = thinking();
    stopEngine();
    act();
    if (wasThinking) afterMove();
    else printStanding();
}

void Play::hint() {
    if (thinking()) return tell(QStringLiteral("Tavrin is thinking: a hint once it has moved"));
    if (game.over || (game.board.turn == game.engineSide && !game.waiting))
        return tell(QStringLiteral("No hint: it is not your move"));
    // The hint is for the game's position, not one under review.
    game.show(game.plies());
    startEngine(true);
}

void Play::moveNow() {
    if (!thinking()) {
        // After a load the engine waits for this to take its side's move.
        if (game.waiting && !game.over && game.board.turn == game.engineSide) {
            game.waiting = false;
            status.print(QStringLiteral("Move now: Tavrin takes its move"));
            afterMove();
            return;
        }
        return tell(QStringLiteral("Tavrin is not thinking"));
    }
    // The search ends at its next look at the flag and plays the best move it
    // has; its finish arrives as usual.
    runner.hurry();
    tell(QStringLiteral("Move now: Tavrin plays the best move it has found"));
}

void Play::takeBack() {
    // Takes back the person's last move and the engine's reply to it, so that
    // the person is to move again. A search under way is dropped first.
    stopEngine();
    const int plies = game.plies();
    const int count = game.pliesToTakeBack();
    if (plies < count) {
        status.print(QStringLiteral("Nothing to take back"));
        afterMove();
        return;
    }
    QString moves;
    for (int i = plies - count; i < plies; ++i) {
        moves += (moves.isEmpty() ? QString() : QStringLiteral(" ")) + text(game.san()[static_cast<std::size_t>(i)]);
    }
    game.show(plies);
    game.takeBackTo(plies - count);
    status.print(QStringLiteral("Took back ") + moves);
    tellClocks();
    afterMove();
}

void Play::tellClocks() {
    if (!game.clock.counting()) return;
    const GameClock& c = game.clock;
    status.print(QStringLiteral("The clocks go back with the moves: White %1, Black %2")
                     .arg(text(GameClock::display(c.remaining(Side::WHITE))),
                          text(GameClock::display(c.remaining(Side::BLACK)))));
}

void Play::chooseSide(int side) {
    const QString message = side == Side::WHITE ? QStringLiteral("Computer plays white")
                                                : QStringLiteral("Computer plays black");
    // Choosing a side, the same one too, ends the wait after a load.
    const bool resume = std::exchange(game.waiting, false);
    if (side == game.engineSide && !resume) return tell(message);
    if (side != game.engineSide) {
        // A search for the side the engine gives up is dropped with its move.
        stopEngine();
        game.engineSide = side;
        view.setFlipped(side == Side::WHITE);
    }
    status.print(message);
    afterMove();
}

void Play::lookAtClock() {
    if (game.clock.flagFell()) flagFell();
}

void Play::flagFell() {
    const int side = game.clock.running();
    game.clock.stop();
    // A search of the side out of time is dropped with its move.
    stopEngine();
    game.flagFell(side);
    status.stand(text(game.result.text(game.board)));
    if (redraw) redraw();
}
