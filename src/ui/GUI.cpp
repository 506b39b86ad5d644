#include "ui/GUI.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>
#include <fstream>

#include "board/GameEnd.h"
#include "ui/BoardView.h"
#include "ui/PromotionDialog.h"

namespace {

QString trimmed(const std::string& entry) { return QString::fromStdString(entry).trimmed(); }

}  // namespace

void GUI::BoardLink::update() {
    // A notice from the worker (the search playing its move) is not drawn: the
    // board belongs to the worker until the window has joined it.
    if (QThread::currentThread() != gui.thread() || gui.loading) return;
    gui.updateBoard();
}

GUI::GUI(Board& board, HistoryWriter& record, Engine& engine, std::ostream& output, QWidget* parent)
    : QMainWindow(parent), Tavrin(board), writer(record), theSearch(engine), out(output) {
    setWindowTitle(QStringLiteral("Tavrin"));

    auto* contentPane = new QWidget(this);
    setCentralWidget(contentPane);
    auto* layout = new QHBoxLayout(contentPane);

    thePanel = new BoardView(contentPane);
    thePanel->dragGestureRecognized = [this](int from, uint64_t& targets) {
        return dragGestureRecognized(from, targets);
    };
    thePanel->dragDropEnd = [this](int from, int to) { dragDropEnd(from, to); };
    layout->addWidget(thePanel, 3);

    auto* panes = new QVBoxLayout;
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

    for (QLabel* caption : {label, label2}) {
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
    }
    panes->addWidget(thePanel2, 1);
    panes->addWidget(thePanel3, 1);
    layout->addLayout(panes, 2);

    buildMenus();

    choosePromotion = [this](int colour) {
        PromotionDialog dialog(colour, qMax(32, thePanel->squareSize()), this);
        return dialog.exec() == QDialog::Accepted ? dialog.chosenType() : -1;
    };

    // Window searches report nothing on the console and are stopped by the
    // window alone; the console's lines are the window's to read meanwhile.
    savedOnInfo = std::move(theSearch.onInfo);
    theSearch.onInfo = nullptr;
    savedInput = theSearch.input;
    theSearch.input = &stopFlag;

    Tavrin.addObserver(&link);
    resize(960, 640);
    updateBoard();
    afterMove();
}

GUI::~GUI() {
    stopEngine(false);
    Tavrin.removeObserver(&link);
    theSearch.input = savedInput;
    theSearch.onInfo = std::move(savedOnInfo);
}

void GUI::buildMenus() {
    menu = menuBar();
    file = menu->addMenu(QStringLiteral("File"));
    difficulty = menu->addMenu(QStringLiteral("Difficulty"));
    transTable = menu->addMenu(QStringLiteral("TransTable"));
    options = menu->addMenu(QStringLiteral("Options"));

    newGame = file->addAction(QStringLiteral("New Game"));
    newGame->setShortcut(QKeySequence::New);
    load = file->addAction(QStringLiteral("Load Game"));
    load->setShortcut(QKeySequence::Open);
    save = file->addAction(QStringLiteral("Save Game"));
    save->setShortcut(QKeySequence::Save);
    file->addSeparator();
    undo = file->addAction(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    file->addSeparator();
    exit = file->addAction(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence::Quit);

    ply4 = difficulty->addAction(QStringLiteral("4 Ply"));
    ply5 = difficulty->addAction(QStringLiteral("5 Ply"));
    ply6 = difficulty->addAction(QStringLiteral("6 Ply"));
    ply7 = difficulty->addAction(QStringLiteral("7 Ply"));
    difficulty->addSeparator();
    second1 = difficulty->addAction(QStringLiteral("1 Second"));
    second2 = difficulty->addAction(QStringLiteral("2 Seconds"));
    second5 = difficulty->addAction(QStringLiteral("5 Seconds"));
    second10 = difficulty->addAction(QStringLiteral("10 Seconds"));

    mb8 = transTable->addAction(QStringLiteral("8   Megabytes"));
    mb16 = transTable->addAction(QStringLiteral("16  Megabytes"));
    mb32 = transTable->addAction(QStringLiteral("32  Megabytes"));
    mb64 = transTable->addAction(QStringLiteral("64  Megabytes"));
    mb128 = transTable->addAction(QStringLiteral("128 Megabytes"));
    mb256 = transTable->addAction(QStringLiteral("256 Megabytes"));

    white = options->addAction(QStringLiteral("Comp plays white"));
    black = options->addAction(QStringLiteral("Comp plays black"));

    // One listener for every item: the bar reports the item that was chosen.
    connect(menu, &QMenuBar::triggered, this, &GUI::actionPerformed);
}

void GUI::printText(const QString& text) {
    theText->appendPlainText(text);
    theText->verticalScrollBar()->setValue(theText->verticalScrollBar()->maximum());
}

void GUI::updateBoard() {
    QString record;
    for (const std::string& entry : writer.getHistory()) {
        record += QString::fromStdString(entry);
        record += QLatin1Char(' ');
    }
    theText2->setPlainText(record);
    theText2->verticalScrollBar()->setValue(theText2->verticalScrollBar()->maximum());

    thePanel->setPieces(Tavrin.piece_in_square);
    thePanel->setFlipped(computerPlayer == Side::WHITE);
    const int plies = Tavrin.recordedPlies();
    if (plies > 0) {
        const int32_t last = Tavrin.recordedMove(plies - 1);
        thePanel->setLastMove(MoveFunctions::getFrom(last), MoveFunctions::getTo(last));
    } else {
        thePanel->setLastMove(-1, -1);
    }
}

// ---- the person's move ------------------------------------------------------------

bool GUI::dragGestureRecognized(int from, uint64_t& targets) {
    if (thinking()) {
        printText(QStringLiteral("Tavrin is thinking: wait for its move"));
        return false;
    }
    if (gameOff) {
        printText(QStringLiteral("The game is over: start a new game, load one or undo"));
        return false;
    }
    const int piece = Tavrin.piece_in_square[from];
    const int colourToMove = Tavrin.turn == Side::WHITE ? 0 : 1;
    if (Tavrin.turn == computerPlayer || piece < 0 || Piece::colour(piece) != colourToMove) return false;

    legalCount = theSearch.getLegalMoves(legal.data());
    targets = 0;
    for (int i = 0; i < legalCount; ++i) {
        if (MoveFunctions::getFrom(legal[i]) == from) targets |= uint64_t{1} << MoveFunctions::getTo(legal[i]);
    }
    return true;
}

void GUI::dragDropEnd(int from, int to) {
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
    // The list was taken when the drag began; a shortcut pressed meanwhile
    // (a new game, a load) may have changed the position under it.
    if (!Tavrin.isLegal(move)) return;
    if (Tavrin.pliesLeft() < 1) {
        printText(QStringLiteral("The game is too long to go on"));
        return;
    }
    // Recorded: the move enters the record and the board's notice redraws.
    Tavrin.makeMove(move, true, true);
    afterMove();
}

// ---- the engine's reply -------------------------------------------------------------

void GUI::afterMove() {
    if (gameOff) return;
    const QString result = gameResult();
    if (!result.isEmpty()) {
        gameOff = true;
        printText(result);
        return;
    }
    if (Tavrin.turn == computerPlayer && !thinking()) startEngine();
}

void GUI::startEngine() {
    if (Tavrin.pliesLeft() < 1) {
        printText(QStringLiteral("The game is too long to go on"));
        gameOff = true;
        return;
    }
    printText(QStringLiteral("Tavrin is thinking ..."));
    stopFlag.raised = false;
    pliesAtSearch = Tavrin.recordedPlies();
    const int id = ++searchId;
    const int depth = searchDepth, time = searchTime;
    // The search plays its move on the board on the worker (with the record
    // flag, as every game move is played); the window takes the board back when
    // it has joined the worker in engineFinished.
    worker = std::thread([this, id, depth, time] {
        theSearch.search(false, depth, time);
        QMetaObject::invokeMethod(this, [this, id] { engineFinished(id); }, Qt::QueuedConnection);
    });
}

void GUI::engineFinished(int id) {
    // A search that was stopped and joined already has been dealt with.
    if (id != searchId || !worker.joinable()) return;
    worker.join();
    updateBoard();
    if (Tavrin.recordedPlies() > pliesAtSearch) {
        printText(QStringLiteral("best move is ") + trimmed(writer.getHistory().back()));
    }
    afterMove();
}

void GUI::stopEngine(bool takeBackMove) {
    if (!worker.joinable()) return;
    stopFlag.raised = true;
    worker.join();
    ++searchId;  // its queued finish is stale now
    if (takeBackMove && Tavrin.recordedPlies() > pliesAtSearch) {
        const int32_t played = Tavrin.recordedMove(Tavrin.recordedPlies() - 1);
        Tavrin.unMake(played, true, true);
    }
    updateBoard();
}

// ---- game end ---------------------------------------------------------------------------

QString GUI::gameResult() {
    std::array<int32_t, Global::MAX_MOVES> moves;
    switch (GameEnd::judge(Tavrin, theSearch.getLegalMoves(moves.data()) > 0)) {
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
    const struct {
        QAction* item;
        int depth;
        const char* message;
    } depths[] = {{ply4, 4, "Search Depth is 4 ply"},
                  {ply5, 5, "Search Depth is 5 ply"},
                  {ply6, 6, "Search Depth is 6 ply"},
                  {ply7, 7, "Search Depth is 7 ply"}};
    for (const auto& d : depths) {
        if (source == d.item) {
            searchTime = SearchLimits::NO_TIME_LIMIT;
            searchDepth = d.depth;
            printText(QString::fromLatin1(d.message));
            return;
        }
    }
    const struct {
        QAction* item;
        int time;
        const char* message;
    } times[] = {{second1, 1000, "Search Time is 1 second"},
                 {second2, 2000, "Search Time is 2 seconds"},
                 {second5, 5000, "Search Time is 5 seconds"},
                 {second10, 10000, "Search Time is 10 seconds"}};
    for (const auto& t : times) {
        if (source == t.item) {
            searchTime = t.time;
            searchDepth = SearchLimits::NO_DEPTH_LIMIT;
            printText(QString::fromLatin1(t.message));
            return;
        }
    }
    const struct {
        QAction* item;
        int megabytes;
    } sizes[] = {{mb8, 8}, {mb16, 16}, {mb32, 32}, {mb64, 64}, {mb128, 128}, {mb256, 256}};
    for (const auto& s : sizes) {
        if (source == s.item) {
            setHash(s.megabytes, SearchLimits::hashBucketsForMegabytes(s.megabytes));
            return;
        }
    }

    if (source == white || source == black) {
        // A search for the side the engine gives up is dropped with its move.
        stopEngine(true);
        computerPlayer = source == white ? Side::WHITE : Side::BLACK;
        updateBoard();
        printText(source == white ? QStringLiteral("Computer plays white") : QStringLiteral("Computer plays black"));
        afterMove();
    } else if (source == newGame) {
        stopEngine(false);
        gameOff = false;
        Tavrin.newGame();
        afterMove();
    } else if (source == undo) {
        out << "undo\n" << std::flush;
        takeBack();
    } else if (source == save) {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Game"), QStringLiteral("."),
                                                          QString(), nullptr, QFileDialog::DontUseNativeDialog);
        if (!path.isEmpty()) saveGame(path);
    } else if (source == load) {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load Game"), QStringLiteral("."),
                                                          QString(), nullptr, QFileDialog::DontUseNativeDialog);
        if (!path.isEmpty()) loadGame(path);
    } else if (source == exit) {
        stopEngine(false);
        Q_EMIT exitRequested();
    }
}

void GUI::setHash(int megabytes, int buckets) {
    // The table is the search's: the search is stopped before it is replaced.
    stopEngine(true);
    try {
        theSearch.resizeHash(buckets);
        printText(QStringLiteral("hashsize is %1 megabytes").arg(megabytes));
    } catch (const std::exception& e) {
        printText(QStringLiteral("hashsize stays as it was: ") + QString::fromLocal8Bit(e.what()));
    }
    afterMove();
}

void GUI::takeBack() {
    // Takes back the person's last move and the engine's reply to it, so that
    // the person is to move again. A search under way is dropped first, with
    // the move it played.
    stopEngine(true);
    const int person = -computerPlayer;
    const int plies = Tavrin.recordedPlies();
    // The side that made the last move is the one not to move now.
    const int lastMover = -Tavrin.turn;
    const int count = lastMover == person ? 1 : 2;
    if (plies < count) return;  // nothing of the person's to take back
    for (int i = 0; i < count; ++i) {
        Tavrin.unMake(Tavrin.recordedMove(Tavrin.recordedPlies() - 1), true, true);
    }
    gameOff = false;
    afterMove();
}

// ---- files -------------------------------------------------------------------------------------

bool GUI::saveGame(const QString& path) {
    std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    for (const char* tag : {"Event", "Site", "Date", "Round", "White", "Black", "TimeControl", "Result"}) {
        file << '[' << tag << " \"\"]\n";
    }
    for (const std::string& entry : writer.getHistory()) file << entry;
    file.close();
    return !file.fail();
}

void GUI::loadGame(const QString& path) {
    stopEngine(false);
    loading = true;
    const HistoryWriter::LoadResult result = writer.loadGame(path.toStdString());
    loading = false;
    if (!result.opened) {
        printText(QStringLiteral("File Initialization Failed"));
        return;
    }
    updateBoard();
    if (result.badLine != 0) {
        printText(QStringLiteral("Cannot read line %1 of the game, \"%2\": loaded up to it")
                      .arg(result.badLine)
                      .arg(QString::fromStdString(result.badText)));
    }
    gameOff = false;
    afterMove();
}

void GUI::closeEvent(QCloseEvent* event) {
    stopEngine(false);
    event->accept();
}
