#include "ui/GUI.h"

#include <algorithm>
#include <thread>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "board/GameEnd.h"
#include "notation/FenWriter.h"
#include "notation/PgnWriter.h"
#include "ui/BoardView.h"
#include "ui/EvalGraph.h"
#include "ui/ExplainPane.h"
#include "ui/PromotionDialog.h"

namespace {

// The keys of the settings kept between runs.
const QString DEPTH_KEY = QStringLiteral("engine/depth");
const QString TIME_KEY = QStringLiteral("engine/time");
const QString SIDE_KEY = QStringLiteral("engine/side");
const QString TABLE_KEY = QStringLiteral("engine/tableMegabytes");
const QString STRENGTH_KEY = QStringLiteral("engine/elo");
const QString THREADS_KEY = QStringLiteral("engine/threads");
const QString SIZE_KEY = QStringLiteral("window/size");

QString sideName(int side) { return side == Side::WHITE ? QStringLiteral("White") : QStringLiteral("Black"); }

}  // namespace

void GUI::BoardLink::update() {
    // The search never changes the game board, so every notice comes from the
    // window's own thread; a load redraws once at its end.
    if (gui.loading) return;
    gui.updateBoard();
}

GUI::GUI(Board& board, HistoryWriter& record, SearchPool& engine, QWidget* parent)
    : QMainWindow(parent), Tavrin(board), writer(record), theSearch(engine), searchRoot(std::make_unique<Board>()) {
    auto* contentPane = new QWidget(this);
    setCentralWidget(contentPane);
    auto* layout = new QHBoxLayout(contentPane);

    thePanel = new BoardView(contentPane);
    thePanel->dragGestureRecognized = [this](int from, uint64_t& targets) {
        return dragGestureRecognized(from, targets);
    };
    thePanel->dragDropEnd = [this](int from, int to) { dragDropEnd(from, to); };
    auto* boardColumn = new QVBoxLayout;
    boardColumn->addWidget(thePanel, 1);
    reviewMarker = new QLabel(contentPane);
    reviewMarker->setObjectName(QStringLiteral("reviewMarker"));
    reviewMarker->setAlignment(Qt::AlignCenter);
    reviewMarker->setStyleSheet(QStringLiteral("background: #f6ee82; padding: 2px;"));
    reviewMarker->hide();
    boardColumn->addWidget(reviewMarker);
    evalGraph = new EvalGraph(contentPane);
    evalGraph->moveClicked = [this](int ply) { showPly(ply); };
    evalGraph->hide();
    boardColumn->addWidget(evalGraph);
    analysisLine = new QLabel(contentPane);
    analysisLine->setObjectName(QStringLiteral("analysisLine"));
    analysisLine->setWordWrap(true);
    analysisLine->hide();
    boardColumn->addWidget(analysisLine);
    layout->addLayout(boardColumn, 3);

    auto* panes = new QVBoxLayout;
    auto* clocks = new QHBoxLayout;
    whiteClock = new QLabel(contentPane);
    blackClock = new QLabel(contentPane);
    whiteClock->setObjectName(QStringLiteral("whiteClock"));
    blackClock->setObjectName(QStringLiteral("blackClock"));
    for (QLabel* c : {whiteClock, blackClock}) {
        QFont f = c->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        f.setStyleHint(QFont::Monospace);
        c->setFont(f);
        c->setAlignment(Qt::AlignCenter);
        c->hide();
        clocks->addWidget(c);
    }
    panes->addLayout(clocks);
    thePanel2 = new QWidget(contentPane);
    auto* statusLayout = new QVBoxLayout(thePanel2);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(QStringLiteral("GAME STATUS"), thePanel2);
    theText = new QPlainTextEdit(thePanel2);
    theText->setReadOnly(true);
    theText->setObjectName(QStringLiteral("status"));
    statusLayout->addWidget(label);
    statusLayout->addWidget(theText);

    thePanel3 = new QWidget(contentPane);
    auto* historyLayout = new QVBoxLayout(thePanel3);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    label2 = new QLabel(QStringLiteral("MOVE HISTORY"), thePanel3);
    theText2 = new QPlainTextEdit(thePanel3);
    theText2->setReadOnly(true);
    theText2->setObjectName(QStringLiteral("history"));
    historyLayout->addWidget(label2);
    historyLayout->addWidget(theText2);
    theText2->viewport()->installEventFilter(this);
    // The arrow keys step through the game, not through the pane's text.
    theText2->setFocusPolicy(Qt::NoFocus);

    for (QLabel* caption : {label, label2}) {
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
    }
    explainPane = new ExplainPane(contentPane);
    panes->addWidget(thePanel2, 1);
    panes->addWidget(thePanel3, 1);
    panes->addWidget(explainPane, 2);
    layout->addLayout(panes, 2);

    buildMenus();

    choosePromotion = [this](int colour) {
        PromotionDialog dialog(colour, qMax(32, thePanel->squareSize()), this);
        return dialog.exec() == QDialog::Accepted ? dialog.chosenType() : -1;
    };
    askToSave = [this] {
        return QMessageBox::question(this, QStringLiteral("Tavrin"),
                                     QStringLiteral("The game has moves that were not saved. Save them?"),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save);
    };
    showError = [this](const QString& text) { QMessageBox::warning(this, QStringLiteral("Tavrin"), text); };
    askContinueHere = [this] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tavrin"),
                        QStringLiteral("This is an earlier position of the game. Continue the game from here? "
                                       "The later moves are dropped."),
                        QMessageBox::NoButton, this);
        QPushButton* here = box.addButton(QStringLiteral("Continue from here"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Back to the end"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == here;
    };
    askAnalysisTime = [this](int current) {
        bool ok = false;
        const double seconds = QInputDialog::getDouble(this, QStringLiteral("Analyse Game"),
                                                       QStringLiteral("Seconds the engine thinks about each move:"),
                                                       current / 1000.0, 0.1, 600.0, 1, &ok);
        return ok ? static_cast<int>(seconds * 1000) : 0;
    };
    askTimeControl = [this](const QString& current) {
        return QInputDialog::getText(this, QStringLiteral("Custom Clock"),
                                     QStringLiteral("Minutes for the game + seconds added a move:"), QLineEdit::Normal,
                                     current);
    };
    askPlayerName = [this](const QString& current) {
        return QInputDialog::getText(this, QStringLiteral("Player Name"), QStringLiteral("Your name in saved games:"),
                                     QLineEdit::Normal, current);
    };

    // The window sets the searchers it asks for; the console gets back its own.
    savedThreads = theSearch.threadCount();

    resize(960, 640);
    restoreSettings();
    tickSettings();
    thePanel->setFlipped(computerPlayer == Side::WHITE);
    markSaved();

    // The clocks are looked at ten times a second: tenths show under ten seconds.
    clockTimer = new QTimer(this);
    clockTimer->setInterval(100);
    connect(clockTimer, &QTimer::timeout, this, &GUI::clockTick);
    clockTimer->start();
    if (clockLevel()) gameClock.start(Tavrin.turn);
    clockTick();

    Tavrin.addObserver(&link);
    updateBoard();
    afterMove();
}

GUI::~GUI() {
    stopEngine();
    QSettings().setValue(SIZE_KEY, size());
    Tavrin.removeObserver(&link);
    try {
        theSearch.setThreads(savedThreads);
    } catch (const std::exception&) {
        theSearch.setThreads(1);  // fewer threads than the window had: no more memory than now
    }
}

void GUI::buildMenus() {
    menu = menuBar();
    file = menu->addMenu(QStringLiteral("File"));
    edit = menu->addMenu(QStringLiteral("Edit"));
    difficulty = menu->addMenu(QStringLiteral("Difficulty"));
    transTable = menu->addMenu(QStringLiteral("TransTable"));
    options = menu->addMenu(QStringLiteral("Options"));
    view = menu->addMenu(QStringLiteral("View"));

    newGame = file->addAction(QStringLiteral("New Game"));
    newGame->setShortcut(QKeySequence::New);
    load = file->addAction(QStringLiteral("Load Game"));
    load->setShortcut(QKeySequence::Open);
    save = file->addAction(QStringLiteral("Save Game"));
    save->setShortcut(QKeySequence::Save);
    saveAs = file->addAction(QStringLiteral("Save As…"));
    savePgn = file->addAction(QStringLiteral("Save as PGN"));
    // QKeySequence::SaveAs is empty on plain window managers.
    savePgn->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    undo = file->addAction(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    file->addSeparator();
    exit = file->addAction(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence::Quit);

    copyPgn = edit->addAction(QStringLiteral("Copy PGN"));
    copyPgn->setShortcut(QKeySequence::Copy);
    copyFen = edit->addAction(QStringLiteral("Copy FEN"));
    copyFen->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    paste = edit->addAction(QStringLiteral("Paste FEN/PGN"));
    paste->setShortcut(QKeySequence::Paste);
    edit->addSeparator();
    setUpItem = edit->addAction(QStringLiteral("Set Up Position…"));

    ply4 = difficulty->addAction(QStringLiteral("4 Ply"));
    ply5 = difficulty->addAction(QStringLiteral("5 Ply"));
    ply6 = difficulty->addAction(QStringLiteral("6 Ply"));
    ply7 = difficulty->addAction(QStringLiteral("7 Ply"));
    difficulty->addSeparator();
    second1 = difficulty->addAction(QStringLiteral("1 Second"));
    second2 = difficulty->addAction(QStringLiteral("2 Seconds"));
    second5 = difficulty->addAction(QStringLiteral("5 Seconds"));
    second10 = difficulty->addAction(QStringLiteral("10 Seconds"));
    difficulty->addSeparator();
    game1 = difficulty->addAction(QStringLiteral("Game 1+0"));
    game3 = difficulty->addAction(QStringLiteral("Game 3+2"));
    game5 = difficulty->addAction(QStringLiteral("Game 5+3"));
    game10 = difficulty->addAction(QStringLiteral("Game 10+5"));
    game15 = difficulty->addAction(QStringLiteral("Game 15+10"));
    customClock = difficulty->addAction(QStringLiteral("Custom Clock…"));
    difficulty->addSeparator();
    beginner = difficulty->addAction(QStringLiteral("Beginner 1000"));
    casual = difficulty->addAction(QStringLiteral("Casual 1300"));
    club = difficulty->addAction(QStringLiteral("Club 1600"));
    strong = difficulty->addAction(QStringLiteral("Strong 1900"));
    fullStrength = difficulty->addAction(QStringLiteral("Full strength"));
    strengths = {{{beginner, 1000, "Beginner 1000"},
                  {casual, 1300, "Casual 1300"},
                  {club, 1600, "Club 1600"},
                  {strong, 1900, "Strong 1900"},
                  {fullStrength, 0, "Full strength"}}};
    timeControls = {{{game1, 60000, 0},
                     {game3, 180000, 2000},
                     {game5, 300000, 3000},
                     {game10, 600000, 5000},
                     {game15, 900000, 10000}}};
    constexpr int NONE = SearchLimits::NO_TIME_LIMIT, ANY = SearchLimits::NO_DEPTH_LIMIT;
    levels = {{{ply4, 4, NONE, "Search Depth is 4 ply"},
               {ply5, 5, NONE, "Search Depth is 5 ply"},
               {ply6, 6, NONE, "Search Depth is 6 ply"},
               {ply7, 7, NONE, "Search Depth is 7 ply"},
               {second1, ANY, 1000, "Search Time is 1 second"},
               {second2, ANY, 2000, "Search Time is 2 seconds"},
               {second5, ANY, 5000, "Search Time is 5 seconds"},
               {second10, ANY, 10000, "Search Time is 10 seconds"}}};

    mb8 = transTable->addAction(QStringLiteral("8   Megabytes"));
    mb16 = transTable->addAction(QStringLiteral("16  Megabytes"));
    mb32 = transTable->addAction(QStringLiteral("32  Megabytes"));
    mb64 = transTable->addAction(QStringLiteral("64  Megabytes"));
    mb128 = transTable->addAction(QStringLiteral("128 Megabytes"));
    mb256 = transTable->addAction(QStringLiteral("256 Megabytes"));
    tableSizes = {{{mb8, 8}, {mb16, 16}, {mb32, 32}, {mb64, 64}, {mb128, 128}, {mb256, 256}}};

    white = options->addAction(QStringLiteral("Comp plays white"));
    black = options->addAction(QStringLiteral("Comp plays black"));
    options->addSeparator();
    moveNow = options->addAction(QStringLiteral("Move Now"));
    moveNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    moveNow->setEnabled(false);
    hint = options->addAction(QStringLiteral("Hint"));
    hint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    analyse = options->addAction(QStringLiteral("Analyse Game…"));
    analyse->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    options->addSeparator();
    threads1 = options->addAction(QStringLiteral("1 Thread"));
    threads2 = options->addAction(QStringLiteral("2 Threads"));
    threads4 = options->addAction(QStringLiteral("4 Threads"));
    threadsAll = options->addAction(QStringLiteral("All Cores (%1 Threads)").arg(threadsFor(0)));
    threadCounts = {{{threads1, 1}, {threads2, 2}, {threads4, 4}, {threadsAll, 0}}};
    options->addSeparator();
    playerNameItem = options->addAction(QStringLiteral("Player Name…"));

    flip = view->addAction(QStringLiteral("Flip Board"));
    flip->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    flip->setCheckable(true);
    explainItem = view->addAction(QStringLiteral("Why This Score"));
    explainItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    explainItem->setCheckable(true);
    explainItem->setChecked(true);
    view->addSeparator();
    firstPosition = view->addAction(QStringLiteral("First Position"));
    firstPosition->setShortcut(QKeySequence(Qt::Key_Home));
    previousMove = view->addAction(QStringLiteral("Previous Move"));
    previousMove->setShortcut(QKeySequence(Qt::Key_Left));
    nextMove = view->addAction(QStringLiteral("Next Move"));
    nextMove->setShortcut(QKeySequence(Qt::Key_Right));
    lastPosition = view->addAction(QStringLiteral("Last Position"));
    lastPosition->setShortcut(QKeySequence(Qt::Key_End));

    levelGroup = new QActionGroup(this);
    for (const Level& l : levels) levelGroup->addAction(l.item)->setCheckable(true);
    for (const TimeControl& t : timeControls) levelGroup->addAction(t.item)->setCheckable(true);
    levelGroup->addAction(customClock)->setCheckable(true);
    tableGroup = new QActionGroup(this);
    for (const TableSize& t : tableSizes) tableGroup->addAction(t.item)->setCheckable(true);
    sideGroup = new QActionGroup(this);
    for (QAction* a : {white, black}) sideGroup->addAction(a)->setCheckable(true);
    strengthGroup = new QActionGroup(this);
    for (const Strength& st : strengths) strengthGroup->addAction(st.item)->setCheckable(true);
    threadGroup = new QActionGroup(this);
    for (const ThreadCount& t : threadCounts) threadGroup->addAction(t.item)->setCheckable(true);

    // One listener for every item: the bar reports the item that was chosen.
    connect(menu, &QMenuBar::triggered, this, &GUI::actionPerformed);
}

// ---- settings ---------------------------------------------------------------------

void GUI::restoreSettings() {
    QSettings settings;
    const int depth = settings.value(DEPTH_KEY, searchDepth).toInt();
    const int time = settings.value(TIME_KEY, searchTime).toInt();
    for (const Level& l : levels) {
        if (l.depth == depth && l.time == time) {
            searchDepth = depth;
            searchTime = time;
        }
    }
    restoreClock();
    const int side = settings.value(SIDE_KEY, computerPlayer).toInt();
    if (side == Side::WHITE || side == Side::BLACK) computerPlayer = side;
    const int megabytes = settings.value(TABLE_KEY, 0).toInt();
    for (const TableSize& t : tableSizes) {
        const int buckets = TransTable::bucketsForMegabytes(t.megabytes);
        if (t.megabytes != megabytes || buckets == theSearch.shared.HASHSIZE) continue;
        try {
            theSearch.resizeHash(buckets);
        } catch (const std::exception& e) {
            printText(QStringLiteral("hashsize stays as it was: ") + QString::fromLocal8Bit(e.what()));
        }
    }
    const int elo = settings.value(STRENGTH_KEY, 0).toInt();
    for (const Strength& st : strengths) {
        if (st.elo == elo) engineElo = elo;
    }
    const int count = settings.value(THREADS_KEY, 1).toInt();
    for (const ThreadCount& t : threadCounts) {
        if (t.count == count) engineThreads = count;
    }
    const QSize size = settings.value(SIZE_KEY).toSize();
    if (size.isValid()) resize(size);
}

void GUI::tickSettings() {
    for (const Level& l : levels) l.item->setChecked(!clockLevel() && l.depth == searchDepth && l.time == searchTime);
    bool listed = false;
    for (const TimeControl& t : timeControls) {
        const bool on = clockLevel() && t.base == gameClock.base() && t.increment == gameClock.increment();
        t.item->setChecked(on);
        listed |= on;
    }
    customClock->setChecked(clockLevel() && !listed);
    const int megabytes = pendingTable != 0 ? pendingTable : TransTable::megabytesForBuckets(theSearch.shared.HASHSIZE);
    for (const TableSize& t : tableSizes) t.item->setChecked(t.megabytes == megabytes);
    white->setChecked(computerPlayer == Side::WHITE);
    black->setChecked(computerPlayer == Side::BLACK);
    for (const Strength& st : strengths) st.item->setChecked(st.elo == engineElo);
    for (const ThreadCount& t : threadCounts) t.item->setChecked(t.count == engineThreads);
    QString title = QStringLiteral("Tavrin - ") + levelText();
    for (const Strength& st : strengths) {
        if (st.elo == engineElo && engineElo != 0) title += QStringLiteral(", ") + QString::fromLatin1(st.name);
    }
    const int threads = threadsFor(engineThreads);
    if (threads > 1) title += QStringLiteral(", %1 threads").arg(threads);
    setWindowTitle(title);
}

int GUI::threadsFor(int count) {
    if (count > 0) return count;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, SearchLimits::MAX_THREADS);
}

QString GUI::levelText() const {
    if (clockLevel()) {
        const int64_t base = gameClock.base();
        const QString game = base % 60000 == 0 ? QStringLiteral("%1 min").arg(base / 60000)
                                               : QStringLiteral("%1 s").arg(base / 1000.0);
        return game + QStringLiteral(" + %1 s").arg(gameClock.increment() / 1000);
    }
    if (searchTime == SearchLimits::NO_TIME_LIMIT) return QStringLiteral("%1 ply").arg(searchDepth);
    const int seconds = searchTime / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

// ---- the panes --------------------------------------------------------------------------

void GUI::printText(const QString& text) {
    theText->appendPlainText(text);
    theText->verticalScrollBar()->setValue(theText->verticalScrollBar()->maximum());
}

void GUI::updateBoard() {
    // The notation and the set-up position walk the board, which no search
    // reads meanwhile: the board changes only while none runs.
    sanHistory = PgnWriter::sanMoves(Tavrin);
    setUpPosition = FenWriter::setUpFen(Tavrin);
    gameAnalysis.keepPrefix(recordedMoves());
    // A review goes on while its position is still in the game.
    showPly(reviewing() ? reviewPly : Tavrin.recordedPlies());
}

void GUI::tell(const QString& text) {
    printText(text);
    printStanding();
}

int GUI::pliesToTakeBack() const {
    // The side that made the last move is the one not to move now.
    return -Tavrin.turn == -computerPlayer ? 1 : 2;
}

void GUI::refreshItems() {
    undo->setEnabled(Tavrin.recordedPlies() >= pliesToTakeBack());
    moveNow->setEnabled(thinking() || (waitingForPlayer && !gameOff && Tavrin.turn == computerPlayer));
    flip->setChecked(thePanel->isFlipped());
    firstPosition->setEnabled(shownPly() > 0);
    previousMove->setEnabled(shownPly() > 0);
    nextMove->setEnabled(reviewing());
    lastPosition->setEnabled(reviewing());
}

// ---- the person's move ------------------------------------------------------------

bool GUI::dragGestureRecognized(int from, uint64_t& targets) {
    if (reviewing()) return reviewDragGesture(from, targets);
    if (thinking()) {
        tell(QStringLiteral("Tavrin is thinking: wait for its move"));
        return false;
    }
    if (gameOff) {
        tell(QStringLiteral("The game is over: start a new game, load one or undo"));
        return false;
    }
    const int piece = Tavrin.piece_in_square[from];
    const int colourToMove = Tavrin.turn == Side::WHITE ? 0 : 1;
    // While the engine waits after a load, the person may move for it.
    if (Tavrin.turn == computerPlayer && !waitingForPlayer) return false;
    if (piece < 0 || Piece::colour(piece) != colourToMove) return false;

    legalCount = theSearch.main().getLegalMoves(legal.data());
    targets = 0;
    for (int i = 0; i < legalCount; ++i) {
        if (MoveFunctions::getFrom(legal[i]) == from) targets |= uint64_t{1} << MoveFunctions::getTo(legal[i]);
    }
    return true;
}

void GUI::dragDropEnd(int from, int to) {
    if (reviewing()) return reviewDrop(from, to);
    if (to < 0 || to == from || thinking() || gameOff) return;
    int32_t move = 0;
    bool promotion = false;
    for (int i = 0; i < legalCount; ++i) {
        const int32_t m = MoveFunctions::moveOnly(legal[i]);
        if (MoveFunctions::getFrom(m) != from || MoveFunctions::getTo(m) != to) continue;
        move = m;
        promotion = MoveType::isPromotion(MoveFunctions::moveType(m));
        break;
    }
    if (move == 0) return;  // not a legal move: the piece is back on its square
    if (promotion) {
        const int type = choosePromotion(Piece::colour(MoveFunctions::getPiece(move)));
        if (type < 0) return;
        move = MoveFunctions::makeMove(to, from, MoveFunctions::getPiece(move), MoveFunctions::getCapture(move), type,
                                       0);
    }
    // The list was taken when the piece was taken up; a shortcut pressed
    // meanwhile (a new game, a load) may have changed the position under it.
    if (!Tavrin.isLegal(move)) return;
    // Recorded: the move enters the record and the board's notice redraws.
    // A move made after the flag fell, before the clocks were looked at, is too late.
    if (gameClock.flagFell()) return flagFell();
    waitingForPlayer = false;
    Tavrin.makeMove(move, true, true);
    pressClock();
    afterMove();
}

// ---- how the game stands ---------------------------------------------------------------

void GUI::afterMove() {
    if (thinking()) return;
    const QString result = gameResult();
    gameOff = !result.isEmpty();
    if (gameOff) gameClock.stop();
    if (!gameOff && Tavrin.turn == computerPlayer && !waitingForPlayer) {
        startEngine();
    } else {
        printStanding();
    }
    refreshItems();
}

void GUI::printStanding() {
    if (thinking()) {
        // The search's progress goes on on the repeated line.
        if (thinkingLine >= 0) {
            printText(theText->document()->findBlockByNumber(thinkingLine).text());
            thinkingLine = theText->document()->blockCount() - 1;
        }
        return;
    }
    QString text = stateText();
    if (waitingForPlayer && !gameOff && Tavrin.turn == computerPlayer) {
        text += QStringLiteral(" (Tavrin waits: move for it, choose its side again or press Move Now)");
    }
    printText(text);
}

QString GUI::stateText() {
    const QString result = gameResult();
    if (!result.isEmpty()) return result;
    const QString toMove = sideName(Tavrin.turn) + QStringLiteral(" to move");
    return Tavrin.kingAttacked(Tavrin.turn) ? QStringLiteral("Check: ") + toMove : toMove;
}

QString GUI::gameResult() {
    if (!timeResult.isEmpty()) return timeResult;
    std::array<int32_t, Global::MAX_MOVES> moves;
    switch (GameEnd::judge(Tavrin, theSearch.main().getLegalMoves(moves.data()) > 0)) {
        case GameEnd::NONE: return {};
        case GameEnd::WHITE_WINS: return QStringLiteral("Checkmate, White wins");
        case GameEnd::BLACK_WINS: return QStringLiteral("Checkmate, Black wins");
        case GameEnd::STALEMATE: return QStringLiteral("Stalemate, the game is drawn");
        case GameEnd::FIFTY_MOVES: return QStringLiteral("Draw by the fifty-move rule");
        case GameEnd::THREEFOLD_REPETITION: return QStringLiteral("Draw by threefold repetition");
        case GameEnd::INSUFFICIENT_MATERIAL: return QStringLiteral("Draw by insufficient material");
    }
    return {};
}

// ---- menus ----------------------------------------------------------------------------------

void GUI::actionPerformed(QAction* source) {
    for (const Level& l : levels) {
        if (source == l.item) return chooseLevel(l);
    }
    for (const TableSize& t : tableSizes) {
        if (source == t.item) return chooseTableSize(t.megabytes);
    }
    for (const Strength& st : strengths) {
        if (source == st.item) return chooseStrength(st);
    }
    for (const ThreadCount& t : threadCounts) {
        if (source == t.item) return chooseThreads(t.count);
    }
    for (const TimeControl& t : timeControls) {
        if (source == t.item) return chooseTimeControl(t.base, t.increment);
    }
    if (source == customClock) return chooseCustomClock();
    if (source == white || source == black) {
        chooseSide(source == white ? Side::WHITE : Side::BLACK);
    } else if (source == newGame) {
        if (!confirmDiscard()) return;
        stopEngine();
        waitingForPlayer = false;
        currentFile.clear();
        loadedPgn = {};
        timeResult.clear();
        timeToken.clear();
        endReview();
        Tavrin.newGame();
        markSaved();
        gameClock.reset(gameClock.base(), gameClock.increment());
        if (clockLevel()) gameClock.start(Tavrin.turn);
        clockTick();
        printText(QStringLiteral("New game"));
        afterMove();
    } else if (source == undo) {
        takeBack();
    } else if (source == save) {
        saveToGameFile();
    } else if (source == saveAs || source == savePgn) {
        saveThroughDialog(source == savePgn);
    } else if (source == playerNameItem) {
        choosePlayerName();
    } else if (source == load) {
        loadThroughDialog();
    } else if (source == analyse) {
        analyseGame();
    } else if (source == hint) {
        hintChosen();
    } else if (source == moveNow) {
        moveNowChosen();
    } else if (source == copyFen || source == copyPgn) {
        copyToClipboard(source == copyPgn);
    } else if (source == paste) {
        pasteGame(QGuiApplication::clipboard()->text());
    } else if (source == setUpItem) {
        setUpThroughDialog();
    } else if (source == firstPosition) {
        showPly(0);
    } else if (source == previousMove) {
        showPly(shownPly() - 1);
    } else if (source == nextMove) {
        showPly(shownPly() + 1);
    } else if (source == lastPosition) {
        showPly(Tavrin.recordedPlies());
    } else if (source == explainItem) {
        explainPane->setVisible(explainItem->isChecked());
    } else if (source == flip) {
        thePanel->setFlipped(!thePanel->isFlipped());
        refreshItems();
    } else if (source == exit) {
        if (!confirmDiscard()) return;
        stopEngine();
        Q_EMIT exitRequested();
    }
}

void GUI::chooseLevel(const Level& level) {
    // Each setting is written before its message; a search under way keeps the
    // limits it started with.
    const bool change = clockLevel() || level.depth != searchDepth || level.time != searchTime;
    searchDepth = level.depth;
    searchTime = level.time;
    QSettings settings;
    settings.setValue(DEPTH_KEY, searchDepth);
    settings.setValue(TIME_KEY, searchTime);
    // A level of its own for each move: the game is no longer played on clocks.
    gameClock.reset(0, 0);
    rememberClock();
    clockTick();
    tickSettings();
    if (change && thinking()) {
        printText(QString::fromLatin1(level.message));
        tell(QStringLiteral("(from the next search: the search under way keeps its limits)"));
    } else {
        tell(QString::fromLatin1(level.message));
    }
}

void GUI::chooseStrength(const Strength& strength) {
    engineElo = strength.elo;
    QSettings().setValue(STRENGTH_KEY, engineElo);
    tickSettings();
    const QString message = QStringLiteral("Tavrin plays at ") + QString::fromLatin1(strength.name);
    tell(thinking() ? message + QStringLiteral(" from the next search") : message);
}

void GUI::chooseThreads(int count) {
    engineThreads = count;
    QSettings().setValue(THREADS_KEY, engineThreads);
    tickSettings();
    const int threads = threadsFor(count);
    const QString message =
        threads == 1 ? QStringLiteral("Tavrin thinks on 1 thread") : QStringLiteral("Tavrin thinks on %1 threads").arg(threads);
    tell(thinking() ? message + QStringLiteral(" from the next search") : message);
}

void GUI::chooseTableSize(int megabytes) {
    const int buckets = TransTable::bucketsForMegabytes(megabytes);
    const QString message = QStringLiteral("hashsize is %1 megabytes").arg(megabytes);
    if (thinking()) {
        // The table is the running search's: it is replaced before the next one.
        pendingTable = buckets == theSearch.shared.HASHSIZE ? 0 : megabytes;
        QSettings().setValue(TABLE_KEY, megabytes);
        tickSettings();
        tell(message + (pendingTable != 0 ? QStringLiteral(" from the next search") : QString()));
        return;
    }
    pendingTable = 0;
    if (buckets != theSearch.shared.HASHSIZE) {
        try {
            theSearch.resizeHash(buckets);
        } catch (const std::exception& e) {
            tickSettings();
            tell(QStringLiteral("hashsize stays as it was: ") + QString::fromLocal8Bit(e.what()));
            return;
        }
    }
    QSettings().setValue(TABLE_KEY, megabytes);
    tickSettings();
    tell(message);
}

void GUI::chooseSide(int side) {
    const QString message = side == Side::WHITE ? QStringLiteral("Computer plays white")
                                                : QStringLiteral("Computer plays black");
    // Choosing a side, the same one too, ends the wait after a load.
    const bool resume = std::exchange(waitingForPlayer, false);
    if (side == computerPlayer && !resume) {
        tickSettings();
        tell(message);
        return;
    }
    if (side != computerPlayer) {
        // A search for the side the engine gives up is dropped with its move.
        stopEngine();
        computerPlayer = side;
        QSettings().setValue(SIDE_KEY, computerPlayer);
        thePanel->setFlipped(computerPlayer == Side::WHITE);
    }
    tickSettings();
    printText(message);
    afterMove();
}

void GUI::closeEvent(QCloseEvent* event) {
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    stopEngine();
    event->accept();
}
