// Review: stepping through the game by keys and clicks, which leaves the game
// as it is, and continuing the game from an earlier position.

#include "WindowFixture.h"

namespace {

class Review : public Window {
protected:
    // The game 1. e4 d6 2. Bb5+ c6 3. Ba4, the engine playing neither side.
    GUI& openOnGame() {
        GUI& g = open();
        g.game().engineSide = 0;
        EXPECT_TRUE(writer.acceptMoves("e2e4 d7d6 f1b5 c7c6 b5a4"));
        fen = board.getFen();
        return g;
    }
    void key(Qt::Key k) { QTest::keyClick(gui.get(), k); }
    // Clicks the first occurrence of text in the history pane.
    void clickMove(const QString& text) {
        const int at = history(*gui)->toPlainText().indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        QTextCursor cursor(history(*gui)->document());
        cursor.setPosition(at + 1);
        QTest::mouseClick(history(*gui)->viewport(), Qt::LeftButton, {}, history(*gui)->cursorRect(cursor).center());
    }
    QString marked() const {
        const auto marks = history(*gui)->extraSelections();
        return marks.size() == 1 ? marks[0].cursor.selectedText() : QString();
    }
    int shownPiece(const char* square) { return view().theLabel[sq(square)]->getPiece(); }
    // The game board and its record are as they were before the review.
    void expectGameUntouched() {
        EXPECT_EQ(board.getFen(), fen);
        EXPECT_EQ(board.recordedPlies(), 5);
        EXPECT_EQ(entry(4), "Ba4");
    }
    std::string fen;
};

TEST_F(Review, KeysAndClicksShowEarlierPositionsAndLeaveTheGameAlone) {
    GUI& g = openOnGame();
    EXPECT_FALSE(g.game().reviewing());
    // The bar under the board says how the game stands, or what is reviewed.
    EXPECT_EQ(label(g, "standing")->text(), "Black to move");

    key(Qt::Key_Left);  // after 2... c6
    EXPECT_EQ(g.game().shownPly(), 4);
    EXPECT_EQ(shownPiece("b5"), Piece::WBISHOP);
    EXPECT_EQ(shownPiece("a4"), Piece::NONE);
    EXPECT_TRUE(view().Pos[sq("c6")]->isLastMove());
    EXPECT_EQ(marked(), "c6");
    EXPECT_EQ(label(g, "standing")->text(), "Reviewing move 2 of 3, Black: End returns to the game");
    expectGameUntouched();

    key(Qt::Key_Left);  // after 2. Bb5+: the check is marked
    EXPECT_TRUE(view().Pos[sq("e8")]->isCheck());
    EXPECT_EQ(marked(), "Bb5+");

    key(Qt::Key_Home);
    EXPECT_EQ(g.game().shownPly(), 0);
    EXPECT_EQ(shownPiece("e2"), Piece::WPAWN);
    EXPECT_EQ(shownPiece("f1"), Piece::WBISHOP);
    EXPECT_FALSE(view().Pos[sq("e8")]->isCheck());
    EXPECT_EQ(marked(), "");
    key(Qt::Key_Left);  // nothing before the start
    EXPECT_EQ(g.game().shownPly(), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(g.game().shownPly(), 1);
    EXPECT_EQ(shownPiece("e4"), Piece::WPAWN);
    EXPECT_EQ(shownPiece("d7"), Piece::BPAWN);

    clickMove("d6");
    EXPECT_EQ(g.game().shownPly(), 2);
    EXPECT_EQ(shownPiece("d6"), Piece::BPAWN);
    EXPECT_EQ(marked(), "d6");
    clickMove("Ba4");  // the last move is the game itself
    EXPECT_FALSE(g.game().reviewing());
    EXPECT_EQ(label(g, "standing")->text(), "Black to move");

    clickMove("c6");
    key(Qt::Key_End);
    EXPECT_FALSE(g.game().reviewing());
    EXPECT_EQ(shownPiece("a4"), Piece::WBISHOP);
    EXPECT_TRUE(view().Pos[sq("a4")]->isLastMove());
    EXPECT_EQ(marked(), "Ba4");
    expectGameUntouched();
}

TEST_F(Review, MovingInAnEarlierPositionAsksWhetherToContinueFromThere) {
    GUI& g = openOnGame();
    int asked = 0;
    bool continueHere = false;
    g.prompts().askContinueHere = [&] {
        ++asked;
        return continueHere;
    };
    clickMove("d6");
    ASSERT_EQ(g.game().shownPly(), 2);
    // Only the moves of that position may be made.
    drag("d2", "d5");
    EXPECT_EQ(asked, 0);

    // Back to the end: nothing changes.
    drag("d2", "d4");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(g.game().reviewing());
    expectGameUntouched();
    EXPECT_EQ(shownPiece("a4"), Piece::WBISHOP);

    // Continue from here: the later moves are dropped, the move is played and
    // the engine, to move now, answers.
    g.game().engineSide = Side::BLACK;
    continueHere = true;
    clickMove("d6");
    drag("d2", "d4");
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(g.game().reviewing());
    EXPECT_TRUE(statusLines().contains("The game goes on after 1... d6: 2 later moves dropped"));
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 4);
    EXPECT_EQ(entry(0), "e4");
    EXPECT_EQ(entry(1), "d6");
    EXPECT_EQ(entry(2), "d4");
    EXPECT_EQ(shownPiece("d4"), Piece::WPAWN);
    EXPECT_EQ(shownPiece("f1"), Piece::WBISHOP);
}

TEST_F(Review, TheEnginesMoveKeepsTheReviewAndUndoEndsIt) {
    GUI& g = open();
    drag("e2", "e4");
    ASSERT_TRUE(g.play().thinking());
    key(Qt::Key_Home);  // while the engine thinks
    EXPECT_EQ(g.game().shownPly(), 0);
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 2);
    EXPECT_TRUE(g.game().reviewing());
    EXPECT_EQ(label(g, "standing")->text(), "Reviewing the start position: End returns to the game");
    EXPECT_EQ(shownPiece("e2"), Piece::WPAWN);
    item(g, "undo")->trigger();
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_FALSE(g.game().reviewing());
}

}  // namespace
