/*
 * Draws a board of 64 square panels and turns mouse input into moves, by dragging or by two
 * clicks. The position is the array shown, a piece code for each square or -1 for none.
 * layoutSquares derives the panels' places from the widget's size and the flip, and the arrows and
 * mouse tests then read those panels. The view does not change the position itself: it reports a
 * move through dragDropEnd and waits for setPieces.
 */
#include "ui/BoardView.h"

#include <QMouseEvent>
#include <algorithm>

#include "board/Global.h"
#include "ui/PieceImages.h"

BoardView::BoardView(QWidget* parent) : QWidget(parent), floating(new aLabel(this)) {
    shown.fill(-1);
    for (int s = 0; s < 64; ++s) {
        Pos[s] = new cPanel(s, this);
        theLabel[s] = Pos[s]->label();
    }
    for (int i = 0; i < BEST_MOVES; ++i) {
        // Green, the best the boldest.
        bestViews[i] = new MoveArrow(this);
        // The opacity falls by 50 with each rank: 190 for the best move, 140 for the second.
        bestViews[i]->setColour(QColor(20, 150, 60, 190 - 50 * i));
        bestViews[i]->hide();
    }
    arrowView = new MoveArrow(this);
    arrowView->hide();
    floating->hide();
    floating->raise();
    setMinimumSize(minimumSizeHint());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Renders the twelve pieces at the current square size, so it must run again whenever side
// changes, before showImages.
void BoardView::getImages() {
    for (int code = 0; code < 12; ++code) Pieces[code] = PieceImages::render(code, side);
}

void BoardView::setPieces(const std::array<int, 64>& pieces) {
    // A new position: a piece chosen in the old one is let go, and a move
    // suggested there no longer applies.
    if (pieces != shown) {
        clearSelection();
        setArrow(-1, -1);
        setBestMoves({});
    }
    shown = pieces;
    showImages();
}

void BoardView::showImages() {
    for (int s = 0; s < 64; ++s) {
        const int p = shown[s];
        theLabel[s]->setPiece(p, p >= 0 ? Pieces[p] : QPixmap());
    }
}

// The square size stays the same, so only the places and coordinates change and no image is
// rendered again.
void BoardView::setFlipped(bool f) {
    if (f == flipped) return;
    flipped = f;
    layoutSquares();
}

// Squares outside 0 to 63 match no panel, so passing -1 twice removes the mark.
void BoardView::setLastMove(int from, int to) {
    for (int s = 0; s < 64; ++s) Pos[s]->setLastMove(s == from || s == to);
}

void BoardView::setArrow(int from, int to) {
    arrowFrom = from;
    arrowTo = to;
    placeArrow();
}

// A negative end means no arrow. The arrow widget covers the whole board, with its ends given as
// centres of panels.
void BoardView::placeArrow() {
    if (arrowFrom < 0 || arrowTo < 0) {
        arrowView->hide();
        return;
    }
    arrowView->setGeometry(rect());
    arrowView->setEnds(squareCentre(arrowFrom), squareCentre(arrowTo), side);
    arrowView->show();
    arrowView->raise();
    floating->raise();
}

void BoardView::setBestMoves(const std::vector<std::pair<int, int>>& moves) {
    best.assign(moves.begin(), moves.begin() + std::min<std::size_t>(moves.size(), BEST_MOVES));
    placeBestMoves();
}

// Raised from the last to the first, so the best move's arrow lies above the others where they
// cross.
void BoardView::placeBestMoves() {
    for (int i = 0; i < BEST_MOVES; ++i) {
        MoveArrow* view = bestViews[i];
        if (i >= static_cast<int>(best.size())) {
            view->hide();
            continue;
        }
        view->setGeometry(rect());
        view->setEnds(squareCentre(best[i].first), squareCentre(best[i].second), side);
        view->show();
    }
    // The hint and a dragged piece stay on top.
    for (int i = BEST_MOVES; i-- > 0;) bestViews[i]->raise();
    if (arrowView->isVisible()) arrowView->raise();
    floating->raise();
}

void BoardView::setCheck(int square) {
    for (int s = 0; s < 64; ++s) Pos[s]->setCheck(s == square);
}

void BoardView::resizeEvent(QResizeEvent*) { layoutSquares(); }

// Fits the largest board of whole-pixel squares into the widget and centres it. At 640 by 500,
// side is 62, the board 496 wide and the origin (72, 2). The minimum of 1 keeps the images from
// having no size.
void BoardView::layoutSquares() {
    const int newSide = qMax(1, qMin(width(), height()) / 8);
    const bool rescale = newSide != side;
    side = newSide;
    origin = QPoint((width() - 8 * side) / 2, (height() - 8 * side) / 2);
    // Rendering is the costly part, so it is skipped when a resize leaves the square size
    // unchanged.
    if (rescale) {
        getImages();
        showImages();
        floating->resize(side, side);
        if (dragFrom >= 0) floating->setPiece(shown[dragFrom], Pieces[shown[dragFrom]]);
    }
    for (int s = 0; s < 64; ++s) {
        const int file = Global::fileOf(s), rank = Global::rankOf(s);
        // Rows count from the top. Square e2 has file 4 and rank 1: column 4, row 6, or column 3,
        // row 1 when flipped.
        const int col = flipped ? 7 - file : file;
        const int row = flipped ? rank : 7 - rank;
        Pos[s]->setGeometry(origin.x() + col * side, origin.y() + row * side, side, side);
        // Letters along the bottom row, digits along the left column.
        Pos[s]->setCoordinates(row == 7 ? QString(QChar('a' + file)) : QString(),
                               col == 0 ? QString(QChar('1' + rank)) : QString());
    }
    // Placed after the panels, since the arrows take their ends from the panels' new centres.
    placeBestMoves();
    placeArrow();
}

int BoardView::squareAt(const QPoint& point) const {
    // The panel that holds the point is the square: the same test a drop target
    // makes, so that a drop lands where the person sees it.
    for (int s = 0; s < 64; ++s) {
        if (Pos[s]->geometry().contains(point)) return Pos[s]->getIndex();
    }
    return -1;
}

QPoint BoardView::squareCentre(int square) const { return Pos[square]->geometry().center(); }

// Bit s of targets marks square s. The panel is also told whether a piece stands there.
void BoardView::showTargets(uint64_t targets) {
    for (int s = 0; s < 64; ++s) Pos[s]->setTarget(((targets >> s) & 1) != 0, shown[s] >= 0);
}

void BoardView::clearSelection() {
    if (selected >= 0) Pos[selected]->setSelected(false);
    selected = -1;
    selectedTargets = 0;
    showTargets(0);
}

// With squarePressed set, a press is just reported and nothing is dragged. Otherwise a press
// either completes a move to a target of the chosen piece or picks up the piece under it.
void BoardView::mousePressEvent(QMouseEvent* event) {
    if (squarePressed) {
        const int square = squareAt(event->position().toPoint());
        if (square >= 0) squarePressed(square, event->button());
        return;
    }
    if (event->button() != Qt::LeftButton || dragFrom >= 0) return;
    const int from = squareAt(event->position().toPoint());
    if (selected >= 0 && from >= 0 && ((selectedTargets >> from) & 1) != 0) {
        // Copied because clearSelection resets selected to -1 before the move is reported.
        const int chosen = selected;
        clearSelection();
        if (dragDropEnd) dragDropEnd(chosen, from);
        return;
    }
    // Noted before the selection is cleared: the release needs it to tell a first click, which
    // keeps the piece chosen, from a second, which lets it go.
    chosenBefore = from >= 0 && from == selected;
    clearSelection();
    if (from < 0 || shown[from] < 0) return;
    uint64_t targets = 0;
    // The handler may refuse the piece, and otherwise fills in its target squares. Without a
    // handler the drag starts with no targets marked.
    if (dragGestureRecognized && !dragGestureRecognized(from, targets)) return;
    dragFrom = from;
    selected = from;
    selectedTargets = targets;
    Pos[from]->setSelected(true);
    showTargets(targets);
    floating->setPiece(shown[from], Pieces[shown[from]]);
    // The square is blanked while the floating copy, centred under the pointer, stands for the
    // piece; shown still holds it.
    theLabel[from]->setPiece(-1, QPixmap());
    floating->move(event->position().toPoint() - QPoint(side / 2, side / 2));
    floating->show();
    floating->raise();
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom < 0) return;
    floating->move(event->position().toPoint() - QPoint(side / 2, side / 2));
}

// Needs a drag in progress, as dragFrom indexes the arrays here. The selection is left alone for
// the caller to decide on.
void BoardView::endDrag() {
    floating->hide();
    // Back on its square: a legal drop redraws the board right after.
    theLabel[dragFrom]->setPiece(shown[dragFrom], Pieces[shown[dragFrom]]);
    dragFrom = -1;
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragFrom < 0) return;
    // Kept because endDrag resets dragFrom.
    const int from = dragFrom;
    const int to = squareAt(event->position().toPoint());
    endDrag();
    // Released where it was taken up: a click, which chooses the piece, or lets
    // it go when it was chosen already.
    if (to == from && !chosenBefore) return;
    clearSelection();
    // A piece let go outside the board is reported too, with -1 as its destination. Released on
    // its own square, it reports no move.
    if (to != from && dragDropEnd) dragDropEnd(from, to);
}
