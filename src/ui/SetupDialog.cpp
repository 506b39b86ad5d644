// Set Up Position: the editor of a position to start a game from.

#include "ui/SetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "board/Board.h"
#include "notation/FenWriter.h"
#include "game/PositionCheck.h"
#include "ui/BoardView.h"
#include "ui/PieceImages.h"

namespace {

// The castling rights in the order FEN writes them.
constexpr char RIGHTS[] = "KQkq";
// The palette's pieces, a row for each colour: king, queen, rook, bishop, knight, pawn.
constexpr int PALETTE_ORDER[6] = {Piece::WKING, Piece::WQUEEN, Piece::WROOK, Piece::WBISHOP, Piece::WKNIGHT, Piece::WPAWN};
constexpr int PALETTE_IMAGE = 40;

}  // namespace

// Creates the widgets, then lets setPosition fill them from the FEN. That call has to come last,
// as it writes to the board, the side buttons, the castling boxes and the en passant list.
SetupDialog::SetupDialog(const std::string& fen, bool flipped, QWidget* parent)
    : QDialog(parent), brush(Piece::WPAWN) {
    setWindowTitle(QStringLiteral("Set Up Position"));
    squares.fill(Piece::NONE);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 1);

    board = new BoardView(this);
    board->setFlipped(flipped);
    board->squarePressed = [this](int square, Qt::MouseButton button) { pressed(square, button); };
    top->addWidget(board, 1);

    auto* column = new QVBoxLayout;
    top->addLayout(column);
    auto* palette = new QGridLayout;
    auto* group = new QButtonGroup(this);
    // The button group is exclusive, so checking one tool releases the others. The piece is
    // captured by value, giving each button its own code, and the one matching the initial brush,
    // the white pawn, starts checked.
    auto addTool = [&](QToolButton* b, int piece) {
        b->setCheckable(true);
        b->setChecked(piece == brush);
        group->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, piece] { brush = piece; });
    };
    for (int colour = 0; colour < 2; ++colour) {
        for (int i = 0; i < 6; ++i) {
            // Black's codes lie six above White's. pieceButtons is indexed by this code, not by
            // the position in the palette, whose columns follow PALETTE_ORDER.
            const int code = PALETTE_ORDER[i] + 6 * colour;
            auto* b = new QToolButton(this);
            b->setIcon(QIcon(PieceImages::render(code, PALETTE_IMAGE)));
            b->setIconSize(QSize(PALETTE_IMAGE, PALETTE_IMAGE));
            b->setToolTip(QString::fromLatin1(Global::pieces[code]));
            pieceButtons[code] = b;
            addTool(b, code);
            palette->addWidget(b, colour, i);
        }
    }
    eraser = new QToolButton(this);
    eraser->setText(QStringLiteral("Eraser"));
    eraser->setToolTip(QStringLiteral("Empties the squares clicked (as a right click does)"));
    addTool(eraser, Piece::NONE);
    palette->addWidget(eraser, 2, 0, 1, 6);
    column->addLayout(palette);

    auto* edits = new QHBoxLayout;
    startPosition = new QPushButton(QStringLiteral("Start position"), this);
    clear = new QPushButton(QStringLiteral("Clear board"), this);
    // Not the dialog's default button: Enter is OK.
    for (QPushButton* b : {startPosition, clear}) {
        b->setAutoDefault(false);
        edits->addWidget(b);
    }
    connect(startPosition, &QPushButton::clicked, this, [this] { setPosition(FenWriter::START); });
    connect(clear, &QPushButton::clicked, this, &SetupDialog::clearBoard);
    column->addLayout(edits);

    auto* side = new QGroupBox(QStringLiteral("Side to move"), this);
    auto* sideLayout = new QHBoxLayout(side);
    whiteToMove = new QRadioButton(QStringLiteral("White"), side);
    blackToMove = new QRadioButton(QStringLiteral("Black"), side);
    sideLayout->addWidget(whiteToMove);
    sideLayout->addWidget(blackToMove);
    column->addWidget(side);

    auto* rights = new QGroupBox(QStringLiteral("Castling"), this);
    auto* rightsLayout = new QGridLayout(rights);
    const char* const names[4] = {"White O-O", "White O-O-O", "Black O-O", "Black O-O-O"};
    for (int i = 0; i < 4; ++i) {
        castling[i] = new QCheckBox(QString::fromLatin1(names[i]), rights);
        rightsLayout->addWidget(castling[i], i / 2, i % 2);
    }
    column->addWidget(rights);

    auto* passant = new QHBoxLayout;
    passantFile = new QComboBox(this);
    passantFile->addItem(QStringLiteral("-"));
    // With \"-\" at index 0, the files a to h take the indices 1 to 8; setPosition and
    // passantSquare rely on this offset.
    for (char file = 'a'; file <= 'h'; ++file) passantFile->addItem(QString(QChar(file)));
    passant->addWidget(new QLabel(QStringLiteral("En passant file:"), this));
    passant->addWidget(passantFile);
    column->addLayout(passant);
    column->addStretch(1);

    problemLine = new QLabel(this);
    problemLine->setObjectName(QStringLiteral("setupProblem"));
    problemLine->setWordWrap(true);
    problemLine->setStyleSheet(QStringLiteral("color: #b00000;"));
    problemLine->hide();
    layout->addWidget(problemLine);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK runs the override of accept, which can refuse to close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupDialog::reject);
    layout->addWidget(buttons);

    setPosition(fen);
    resize(760, 480);
}

// Reads the text into a temporary board and takes the controls' values from there, so they show
// what the reader made of the FEN, not the raw text.
void SetupDialog::setPosition(const std::string& text) {
    Board read;
    read.acceptFen(text);
    squares = read.getPiecesInSquare();
    (read.turn == Side::WHITE ? whiteToMove : blackToMove)->setChecked(true);
    // The rights and square as the reader kept them.
    const QStringList fields = QString::fromStdString(read.getFen()).split(QLatin1Char(' '));
    // Field 2 of a FEN holds the castling rights and field 3 the en passant square. A square on
    // the e file gives 'e' - 'a' + 1 = 5, the list's entry for e.
    for (int i = 0; i < 4; ++i) castling[i]->setChecked(fields[2].contains(QLatin1Char(RIGHTS[i])));
    passantFile->setCurrentIndex(fields[3] == QStringLiteral("-") ? 0 : fields[3][0].toLatin1() - 'a' + 1);
    showSquares();
}

// The side to move keeps its setting.
void SetupDialog::clearBoard() {
    squares.fill(Piece::NONE);
    for (QCheckBox* box : castling) box->setChecked(false);
    passantFile->setCurrentIndex(0);
    showSquares();
}

// A left click with the eraser chosen writes Piece::NONE, the same as a right click. Other buttons
// return before anything is redrawn.
void SetupDialog::pressed(int square, Qt::MouseButton button) {
    if (button == Qt::LeftButton) squares[square] = brush;
    else if (button == Qt::RightButton) squares[square] = Piece::NONE;
    else return;
    showSquares();
}

void SetupDialog::showSquares() { board->setPieces(squares); }

// The rank follows from the side to move: with e chosen, White to move gives \"e6\", the square a
// black pawn has just crossed, and Black to move gives \"e3\".
std::string SetupDialog::passantSquare() const {
    const int file = passantFile->currentIndex() - 1;
    if (file < 0) return "-";
    return {static_cast<char>('a' + file), whiteToMove->isChecked() ? '6' : '3'};
}

// Assembles the six FEN fields from the controls. RIGHTS is walked in order, so the letters come
// out in FEN's order whichever boxes were ticked first, and no ticked box gives \"-\". The start
// position ends in \" w KQkq - 0 1\".
std::string SetupDialog::fen() const {
    std::string rights;
    for (int i = 0; i < 4; ++i) {
        if (castling[i]->isChecked()) rights += RIGHTS[i];
    }
    return Board::fenPlacement(squares) + (whiteToMove->isChecked() ? " w " : " b ") +
           (rights.empty() ? "-" : rights) + ' ' + passantSquare() + " 0 1";
}

// Tests the very text that fen hands out, computed anew on each call, so the verdict applies to
// the position the caller will get.
QString SetupDialog::problem() const { return QString::fromStdString(PositionCheck::problem(fen())); }

// Closes the dialog only if no problem is found. Otherwise the base class is not called, so exec
// keeps running and the person can correct the position.
void SetupDialog::accept() {
    const QString why = problem();
    if (why.isEmpty()) return QDialog::accept();
    problemLine->setText(QStringLiteral("Cannot start from this position: ") + why);
    problemLine->show();
}
