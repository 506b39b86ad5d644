#include "ui/GUI.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "game/Game.h"
#include "ui/AnalysisPane.h"
#include "ui/AnalysisRun.h"
#include "ui/BoardView.h"
#include "ui/ClockPane.h"
#include "ui/EngineRunner.h"
#include "ui/EvalBar.h"
#include "ui/ExplainPane.h"
#include "ui/GameFiles.h"
#include "ui/HistoryPane.h"
#include "ui/Levels.h"
#include "ui/LinesPane.h"
#include "ui/LiveAnalysis.h"
#include "ui/Menus.h"
#include "ui/Play.h"
#include "ui/Prompts.h"
#include "ui/StatusPane.h"

namespace {
QString openingText(const Opening* o) {
    return o == nullptr ? QString() : QString::fromStdString(o->eco + " " + o->name);
}
}  // namespace

GUI::GUI(Board& board, HistoryWriter& record, SearchPool& engine, QWidget* parent)
    : QMainWindow(parent), model(std::make_unique<Game>(board, record)) {
    questions = std::make_unique<Prompts>(this, model->clock);
    engineRunner = new EngineRunner(engine, this);
    auto* contentPane = new QWidget(this);
    setCentralWidget(contentPane);
    auto* layout = new QHBoxLayout(contentPane);

    // The board keeps its size and place: under it only the standing bar,
    // which is always there.
    boardView = new BoardView(contentPane);
    boardView->setObjectName(QStringLiteral("board"));
    status = new StatusPane(contentPane);
    evalBar = new EvalBar(*boardView, contentPane);
    evalBar->setObjectName(QStringLiteral("evalBar"));
    auto* boardRow = new QHBoxLayout;
    boardRow->addWidget(evalBar);
    boardRow->addWidget(boardView, 1);
    auto* boardColumn = new QVBoxLayout;
    boardColumn->addLayout(boardRow, 1);
    boardColumn->addWidget(status->bar());
    layout->addLayout(boardColumn, 3);

    auto* panes = new QVBoxLayout;
    clocks = new ClockPane(contentPane);
    history = new HistoryPane(contentPane);
    history->moveClicked = [this](int ply) { showPly(ply); };
    analysisPane = new AnalysisPane(contentPane);
    analysisPane->moveClicked = [this](int ply) { showPly(ply); };
    explainPane = new ExplainPane(contentPane);
    linesPane = new LinesPane(contentPane);
    panes->addWidget(clocks);
    panes->addWidget(status, 1);
    panes->addWidget(history, 1);
    panes->addWidget(linesPane);
    panes->addWidget(analysisPane);
    panes->addWidget(explainPane, 2);
    layout->addLayout(panes, 2);

    player = new Play(*model, *engineRunner, *questions, *status, *boardView, this);
    gameFiles = new GameFiles(*model, *player, *questions, *status, this);
    analysisRun = new AnalysisRun(*model, *engineRunner, *player, *questions, *status, this);
    player->stopAnalysis = [this] { return analysisRun->drop(); };
    liveAnalysis = new LiveAnalysis(*model, *engineRunner, *linesPane, *evalBar, *boardView, this);
    liveAnalysis->busyWith = [this] {
        if (analysisRun->running()) return QStringLiteral("Analyse Game runs");
        if (!player->thinking()) return QString();
        return player->hinting() ? QStringLiteral("Tavrin looks for a hint") : QStringLiteral("Tavrin plays");
    };
    player->redraw = [this] { redraw(); };
    levels = std::make_unique<Levels>(*model, *engineRunner, *player, *questions);
    buildMenus();

    resize(960, 640);
    levels->restore(*this);
    boardView->setFlipped(model->engineSide == Side::WHITE);
    model->markSaved();
    // A game already under way when the window opens plays on its clocks at once.
    if (model->plies() > 0) model->clock.start(board.turn);
    model->changed = [this] { redraw(); };

    // The clocks are looked at ten times a second: tenths show under ten seconds.
    clockTimer = new QTimer(this);
    clockTimer->setInterval(100);
    connect(clockTimer, &QTimer::timeout, this, [this] {
        clocks->show(model->clock);
        player->lookAtClock();
    });
    clockTimer->start();
    redraw();
    player->afterMove();
}

GUI::~GUI() {
    // The controllers go before the game they act on.
    model->changed = nullptr;
    player->stopEngine();
    levels->rememberSize(*this);
}

void GUI::buildMenus() {
    using Item = Menus::Item;
    const QString file = QStringLiteral("File"), edit = QStringLiteral("Edit"), options = QStringLiteral("Options"),
                  view = QStringLiteral("View");
    GameFiles& f = *gameFiles;
    Play& p = *player;
    std::vector<Item> rows = {
        {file, "newGame", "New Game", QKeySequence::New, {}, false, [this] { newGame(); }},
        {file, "load", "Load Game", QKeySequence::Open, {}, false, [&f] { f.loadThroughDialog(); }},
        {file, "save", "Save Game", QKeySequence::Save, {}, false, [&f] { f.saveGame(); }},
        {file, "saveAs", "Save As…", {}, {}, false, [&f] { f.saveAs(); }},
        // QKeySequence::SaveAs is empty on plain window managers.
        {file, "savePgn", "Save as PGN", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {}, false,
         [&f] { f.saveAsPgn(); }},
        Menus::separator(file),
        {file, "undo", "Undo", QKeySequence::Undo, {}, false, [&p] { p.takeBack(); }},
        Menus::separator(file),
        {file, "exit", "Exit", QKeySequence::Quit, {}, false, [this] { exitChosen(); }},
        {edit, "copyPgn", "Copy PGN", QKeySequence::Copy, {}, false, [&f] { f.copy(true); }},
        {edit, "copyFen", "Copy FEN", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), {}, false,
         [&f] { f.copy(false); }},
        {edit, "paste", "Paste FEN/PGN", QKeySequence::Paste, {}, false,
         [&f] { f.paste(QGuiApplication::clipboard()->text()); }},
        Menus::separator(edit),
        {edit, "setUp", "Set Up Position…", {}, {}, false, [this] { gameFiles->setUp(boardView->isFlipped()); }},
    };
    for (const QString& menu : {QStringLiteral("Difficulty"), QStringLiteral("TransTable")}) {
        for (Item& row : levels->items(menu)) rows.push_back(std::move(row));
    }
    const std::vector<Item> optionRows = {
        {options, "white", "Comp plays white", {}, "sideGroup", true, [this] { chooseSide(Side::WHITE); }},
        {options, "black", "Comp plays black", {}, "sideGroup", true, [this] { chooseSide(Side::BLACK); }},
        Menus::separator(options),
        {options, "moveNow", "Move Now", QKeySequence(Qt::CTRL | Qt::Key_M), {}, false, [&p] { p.moveNow(); }},
        {options, "hint", "Hint", QKeySequence(Qt::CTRL | Qt::Key_H), {}, false, [&p] { p.hint(); }},
        {options, "analyse", "Analyse Game…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), {}, false,
         [this] { analysisRun->analyse(); }},
        Menus::separator(options),
    };
    rows.insert(rows.end(), optionRows.begin(), optionRows.end());
    for (Item& row : levels->items(QStringLiteral("Threads"))) rows.push_back(std::move(row));
    const std::vector<Item> lastRows = {
        Menus::separator(options),
        {options, "playerName", "Player Name…", {}, {}, false, [&f] { f.choosePlayerName(); }},
        {view, "flip", "Flip Board", QKeySequence(Qt::CTRL | Qt::Key_F), {}, true,
         [this] {
             boardView->setFlipped(!boardView->isFlipped());
             redraw();
         }},
        {view, "whyThisScore", "Why This Score", QKeySequence(Qt::CTRL | Qt::Key_E), {}, true,
         [this] { explainPane->setVisible(menus->item(QStringLiteral("whyThisScore"))->isChecked()); }},
        {view, "liveAnalysis", "Analyse", QKeySequence(Qt::Key_Space), {}, true, [this] { liveAnalysis->toggle(); }},
        Menus::separator(view),
        {view, "firstPosition", "First Position", QKeySequence(Qt::Key_Home), {}, false, [this] { showPly(0); }},
        {view, "previousMove", "Previous Move", QKeySequence(Qt::Key_Left), {}, false,
         [this] { showPly(model->shownPly() - 1); }},
        {view, "nextMove", "Next Move", QKeySequence(Qt::Key_Right), {}, false,
         [this] { showPly(model->shownPly() + 1); }},
        {view, "lastPosition", "Last Position", QKeySequence(Qt::Key_End), {}, false,
         [this] { showPly(model->plies()); }},
    };
    rows.insert(rows.end(), lastRows.begin(), lastRows.end());
    menus = std::make_unique<Menus>(menuBar(), rows, [this] { redraw(); });
    menus->item(QStringLiteral("whyThisScore"))->setChecked(true);
}

void GUI::newGame() {
    if (!gameFiles->confirmDiscard()) return;
    player->stopEngine();
    model->newGame();
    player->print(QStringLiteral("New game"));
    player->afterMove();
}

void GUI::exitChosen() {
    if (!gameFiles->confirmDiscard()) return;
    player->stopEngine();
    Q_EMIT exitRequested();
}

void GUI::chooseSide(int side) {
    player->chooseSide(side);
    levels->rememberSide();
    redraw();
}

void GUI::showPly(int ply) {
    model->show(ply);
    redraw();
}

void GUI::redraw() {
    Board& shown = model->shown();
    const int ply = model->shownPly();
    boardView->setPieces(shown.piece_in_square);
    const int32_t last = ply > 0 ? model->board.recordedMove(ply - 1) : 0;
    boardView->setLastMove(ply > 0 ? MoveFunctions::getFrom(last) : -1, ply > 0 ? MoveFunctions::getTo(last) : -1);
    const int king = shown.turn == Side::WHITE ? Piece::WKING : Piece::BKING;
    boardView->setCheck(shown.kingAttacked(shown.turn) ? Board::getPos(shown.pieceBoard[king]) : -1);
    history->show(*model, model->resultToken());
    analysisPane->show(*model);
    explainPane->explain(shown);
    liveAnalysis->follow();
    status->showReview(QString::fromStdString(model->reviewText()));
    status->showOpening(openingText(model->opening.at(ply)));
    history->showOpening(openingText(model->opening.game()));
    if (!player->thinking()) status->showStanding(player->standingText());
    clocks->show(model->clock);
    if (!menus) return;
    const bool waitingEngine = model->waiting && !model->over && model->board.turn == model->engineSide;
    menus->item(QStringLiteral("undo"))->setEnabled(model->plies() >= model->pliesToTakeBack());
    menus->item(QStringLiteral("moveNow"))->setEnabled(player->thinking() || waitingEngine);
    menus->item(QStringLiteral("flip"))->setChecked(boardView->isFlipped());
    menus->item(QStringLiteral("liveAnalysis"))->setChecked(liveAnalysis->on());
    menus->item(QStringLiteral("firstPosition"))->setEnabled(ply > 0);
    menus->item(QStringLiteral("previousMove"))->setEnabled(ply > 0);
    menus->item(QStringLiteral("nextMove"))->setEnabled(model->reviewing());
    menus->item(QStringLiteral("lastPosition"))->setEnabled(model->reviewing());
    levels->tick(*menus, *this);
}

void GUI::closeEvent(QCloseEvent* event) {
    if (!gameFiles->confirmDiscard()) {
        event->ignore();
        return;
    }
    player->stopEngine();
    event->accept();
}
