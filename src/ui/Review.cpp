// Review: the board shows an earlier position of the game, chosen with the
// arrow keys, Home and End or a click on a move in the history pane, while the
// game itself stays as it is. A move made there may continue the game from
// that position.

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "notation/PgnWriter.h"
#include "ui/BoardView.h"
#include "ui/ExplainPane.h"
#include "ui/GUI.h"

// The number of half-moves played to reach the shown position. Outside a review it is the length
// of the record, so callers can use it without asking which mode is on.
int GUI::shownPly() const { return reviewing() ? reviewPly : Tavrin.recordedPlies(); }

// Rebuilds a position by resetting the board to the set-up position and replaying the first ply
// moves of the record. A ply of 0 leaves the set-up position; ply must not exceed the number of
// recorded moves.
void GUI::playOut(Board& board, int ply) const {
    board.acceptFen(setUpPosition);
    for (int i = 0; i < ply; ++i) board.makeMove(Tavrin.recordedMove(i), false, true);
}

// The one way to move through the game: any number is accepted and clamped, so stepping past
// either end is harmless. Reaching the last ply means the game itself is shown, which ends the
// review instead of reviewing its final position.
void GUI::showPly(int ply) {
    const int plies = Tavrin.recordedPlies();
    ply = std::clamp(ply, 0, plies);
    if (ply == plies) {
        endReview();
    } else {
        // The position is played out on a board of the window's own from the
        // record, which the search under way only reads.
        reviewPly = ply;
        if (!reviewBoard) reviewBoard = std::make_unique<Board>();
        playOut(*reviewBoard, ply);
    }
    // The displays are refreshed after the state has changed, because they read shownPly and
    // reviewing to decide what to show.
    showHistory();
    showPosition();
    refreshItems();
}

// Rebuilds the whole text of the pane and, alongside it, moveSpans, where entry i holds the start
// and end of the move of ply i. The highlight below and the click handling in eventFilter both
// depend on these spans matching the text.
void GUI::showHistory() {
    // One move number a line; the shown move marked, as on the board.
    QString record;
    moveSpans.clear();
    const int setUpTurn = Tavrin.setupTurn();
    for (std::size_t i = 0; i < sanHistory.size(); ++i) {
        const int ply = static_cast<int>(i);
        // Even plies belong to the side that moved first. If Black starts, ply 0 is Black's and
        // ply 1 White's, so the text opens with Black's number and three dots and the next move
        // begins a new line.
        const bool whiteMove = (setUpTurn == Side::WHITE) == (ply % 2 == 0);
        const QString number = QString::number(Tavrin.moveNumberOfPly(ply));
        if (whiteMove) {
            if (!record.isEmpty()) record += QLatin1Char('\n');
            record += number + QStringLiteral(". ");
        } else if (i == 0) {
            record += number + QStringLiteral("... ");
        } else {
            record += QLatin1Char(' ');
        }
        // The span starts after the number or space and ends after the glyph, so the number is
        // neither highlighted nor part of the clickable move.
        const int start = record.size();
        record += QString::fromStdString(sanHistory[i]) + QString::fromLatin1(GameAnalysis::glyph(gameAnalysis.mark(ply)));
        moveSpans.emplace_back(start, record.size());
    }
    // A result set by the clock takes precedence over the one derived from the board. An
    // unfinished game, \"*\", shows no result.
    const std::string result = timeToken.empty() ? PgnWriter::result(Tavrin) : timeToken;
    if (!sanHistory.empty() && result != "*") record += QLatin1Char(' ') + QString::fromStdString(result);
    theText2->setPlainText(record);
    QList<QTextEdit::ExtraSelection> marks;
    // The smaller of the two counts keeps the index within moveSpans if fewer moves have been
    // written out than recorded. Ply n is reached by move n, which is span n - 1; at ply 0 nothing
    // is marked.
    const int shown = std::min<int>(shownPly(), static_cast<int>(moveSpans.size()));
    if (shown > 0) {
        QTextEdit::ExtraSelection current;
        current.cursor = QTextCursor(theText2->document());
        current.cursor.setPosition(moveSpans[shown - 1].first);
        current.cursor.setPosition(moveSpans[shown - 1].second, QTextCursor::KeepAnchor);
        current.format.setBackground(QColor(246, 238, 130));
        current.format.setFontWeight(QFont::Bold);
        marks << current;
        // Setting the text cursor is what lets ensureCursorVisible below scroll to the reviewed
        // move; setPlainText has put it back to the start.
        if (reviewing()) theText2->setTextCursor(current.cursor);
    }
    theText2->setExtraSelections(marks);
    if (reviewing()) {
        theText2->ensureCursorVisible();
    } else {
        theText2->verticalScrollBar()->setValue(theText2->verticalScrollBar()->maximum());
    }
}

// Draws the reviewed board or the game's own, with last move, check, explanation and analysis.
// While reviewing, reviewBoard must already be filled, as showPly does before calling this.
void GUI::showPosition() {
    Board& shown = reviewing() ? *reviewBoard : Tavrin;
    thePanel->setPieces(shown.piece_in_square);
    const int ply = shownPly();
    if (ply > 0) {
        // The reviewed position is a prefix of the same record, so its last move is found at ply -
        // 1 in either mode.
        const int32_t last = Tavrin.recordedMove(ply - 1);
        thePanel->setLastMove(MoveFunctions::getFrom(last), MoveFunctions::getTo(last));
    } else {
        thePanel->setLastMove(-1, -1);
    }
    const int king = shown.turn == Side::WHITE ? Piece::WKING : Piece::BKING;
    thePanel->setCheck(shown.kingAttacked(shown.turn) ? Board::getPos(shown.pieceBoard[king]) : -1);
    explainPane->explain(shown);
    showAnalysis();
    if (reviewing()) {
        const int plies = Tavrin.recordedPlies();
        QString text = QStringLiteral("Reviewing move %1 of %2").arg(reviewPly).arg(plies);
        if (reviewPly == 0) text = QStringLiteral("Reviewing the start position (move 0 of %1)").arg(plies);
        reviewMarker->setText(text + QStringLiteral(": End returns to the game"));
        reviewMarker->show();
    } else {
        reviewMarker->hide();
    }
}

// Turns a left click in the history pane into a jump to that move. Returning true swallows every
// mouse press there, so the text widget never starts a selection or moves its cursor by itself.
bool GUI::eventFilter(QObject* watched, QEvent* event) {
    if (watched == theText2->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const int at = theText2->cursorForPosition(mouse->position().toPoint()).position();
        for (std::size_t i = 0; i < moveSpans.size(); ++i) {
            // Both ends count as a hit, since a click on the right half of the last letter gives
            // the position behind it. Spans never touch: in \"1. e4 e5\" they are 3 to 5 and 6 to
            // 8.
            if (at >= moveSpans[i].first && at <= moveSpans[i].second) {
                showPly(static_cast<int>(i) + 1);
                break;
            }
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns false if the square is empty or holds a piece of the side not to move. Otherwise targets
// gets one bit for each legal destination, bit 28 for square 28, and may stay 0 for a piece that
// cannot move.
bool GUI::reviewDragGesture(int from, uint64_t& targets) {
    // Any piece of the side to move there: the move asks first whether the
    // game goes on from there.
    const int piece = reviewBoard->piece_in_square[from];
    if (piece < 0 || Piece::colour(piece) != (reviewBoard->turn == Side::WHITE ? 0 : 1)) return false;
    targets = 0;
    for (int to = 0; to < 64; ++to) {
        if (to != from && reviewBoard->isLegal(MoveFunctions::makeMove(*reviewBoard, to, from)))
            targets |= uint64_t{1} << to;
    }
    return true;
}

// Checks the drop on the review board, asks for a promotion piece and then whether to continue
// from here. Nothing in the game changes until both answers are in, so cancelling the promotion
// leaves the review open.
void GUI::reviewDrop(int from, int to) {
    if (to < 0 || to == from) return;
    int32_t move = MoveFunctions::makeMove(*reviewBoard, to, from);
    if (!reviewBoard->isLegal(move)) return;
    if (MoveType::isPromotion(MoveFunctions::moveType(move))) {
        const int type = choosePromotion(Piece::colour(MoveFunctions::getPiece(move)));
        if (type < 0) return;
        // The move is encoded again with the chosen type, while squares, piece and capture stay as
        // they were.
        move = MoveFunctions::makeMove(to, from, MoveFunctions::getPiece(move), MoveFunctions::getCapture(move), type,
                                       0);
    }
    if (!askContinueHere()) {
        showPly(Tavrin.recordedPlies());
        return;
    }
    // Both numbers are read before the review ends and the record is cut: with 40 plies recorded
    // and ply 30 shown, 10 are dropped.
    const int ply = reviewPly;
    const int dropped = Tavrin.recordedPlies() - ply;
    // The engine is stopped before the take-back because a running search reads the record that
    // takeBackTo shortens.
    stopEngine();
    endReview();
    takeBackTo(ply);
    printText(QStringLiteral("The game goes on from move %1: %2 later %3 dropped")
                  .arg(ply)
                  .arg(dropped)
                  .arg(dropped == 1 ? QStringLiteral("move") : QStringLiteral("moves")));
    stopClocksAfterTakeBack();
    waitingForPlayer = false;
    // The move was encoded on the review board but fits the game's board, which now stands at the
    // same ply.
    Tavrin.makeMove(move, true, true);
    afterMove();
}
