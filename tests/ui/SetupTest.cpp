// Set Up Position: pieces put down from the palette, the side to move, the
// castling rights and the en passant file reaching the FEN; a position the
// board cannot play refused in the dialog with the game kept; a legal one
// started as a game the engine plays on.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QRadioButton>

#include "WindowFixture.h"
#include "ui/SetupDialog.h"

namespace {

class Setup : public Window {
protected:
    // Opens the editor from the Edit menu and runs edit on it; the editor is
    // cancelled afterwards if edit left it open.
    void inEditor(const std::function<void(SetupDialog&)>& edit) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<SetupDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            ran = true;
            edit(*d);
            if (d->isVisible()) d->reject();
        });
        item(*gui, "setUp")->trigger();
        EXPECT_TRUE(ran);
    }
    // Puts pieces down as "Ke1 ra8": the palette's piece, then a click on the square.
    static void place(SetupDialog& d, const std::string& pieces) {
        std::istringstream words(pieces);
        for (std::string w; words >> w;) {
            int code = 0;
            while (Board::fenLetter(code) != w[0]) ++code;
            d.pieceButtons[code]->click();
            QTest::mouseClick(d.board, Qt::LeftButton, {}, d.board->squareCentre(sq(w.c_str() + 1)));
        }
    }
    // Side, castling rights as FEN letters and the en passant file ('-' for none).
    static void choose(SetupDialog& d, char side, const std::string& rights, char passant) {
        (side == 'w' ? d.whiteToMove : d.blackToMove)->setChecked(true);
        for (int i = 0; i < 4; ++i) d.castling[i]->setChecked(rights.find("KQkq"[i]) != std::string::npos);
        d.passantFile->setCurrentIndex(passant == '-' ? 0 : passant - 'a' + 1);
    }
    static void pressOk(SetupDialog& d) { d.buttons->button(QDialogButtonBox::Ok)->click(); }
};

TEST_F(Setup, AnIllegalSetUpIsRefusedWithItsReasonAndTheGameIsKept) {
    GUI& g = open();
    g.game().engineSide = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    const std::string fen = board.getFen();
    const struct {
        const char* pieces;
        char side;
        const char* rights;
        char passant;
        const char* why;
    } bad[] = {
        {"Ke1 Kd1 ke8", 'w', "", '-', "each side needs exactly one king"},
        {"Ke1", 'w', "", '-', "each side needs exactly one king"},
        {"Ke1 ke8 Pa8", 'w', "", '-', "a pawn stands on the first or last rank"},
        {"Ke1 ke8 ph1", 'b', "", '-', "a pawn stands on the first or last rank"},
        {"Ke1 ke8 Qe7", 'w', "", '-', "the side not to move is in check"},
        {"Ke1 ke8 Rh1", 'w', "KQ", '-', "White cannot castle queen side"},
        {"Kd1 ke8 Ra1 Rh1", 'w', "K", '-', "White cannot castle king side"},
        {"Ke1 ke8 ra8", 'b', "kq", '-', "Black cannot castle king side"},
        {"Ke1 ke8 pd5", 'w', "", 'e', "e6 cannot be the en passant square"},
    };
    inEditor([&](SetupDialog& d) {
        for (const auto& b : bad) {
            d.clearBoard();
            place(d, b.pieces);
            choose(d, b.side, b.rights, b.passant);
            pressOk(d);
            EXPECT_TRUE(d.isVisible()) << b.pieces;
            EXPECT_TRUE(d.problemLine->isVisible()) << b.pieces;
            const QString said = d.problemLine->text();
            EXPECT_TRUE(said.startsWith(QStringLiteral("Cannot start from this position: ") + b.why))
                << d.fen() << ": " << said.toStdString();
        }
    });
    EXPECT_EQ(board.getFen(), fen);
    EXPECT_EQ(board.recordedPlies(), 2);
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5");
    EXPECT_EQ(questions, 0);
}

TEST_F(Setup, PaletteSideAndRightsReachTheFenAndTheGameStartsFromIt) {
    GUI& g = open();
    g.game().engineSide = Side::BLACK;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    const std::string shown = g.files().shownFen();
    const std::string expected = "4k2r/3p4/8/8/4P3/8/8/R3K2R b KQk e3 0 1";
    inEditor([&](SetupDialog& d) {
        // The editor opens on the position shown, with a fresh clock at move
        // one; the buttons set the others.
        EXPECT_EQ(d.fen(), shown.substr(0, shown.rfind(" 1 2")) + " 0 1");
        d.startPosition->click();
        EXPECT_EQ(d.fen(), FenWriter::START);
        d.clear->click();
        EXPECT_EQ(d.fen(), "8/8/8/8/8/8/8/8 w - - 0 1");

        place(d, "Ke1 Ra1 Rh1 Pe4 ke8 rh8 pd7 Nc3 qb5");
        // A right click empties a square, as the eraser does.
        QTest::mouseClick(d.board, Qt::RightButton, {}, d.board->squareCentre(sq("c3")));
        d.eraser->click();
        QTest::mouseClick(d.board, Qt::LeftButton, {}, d.board->squareCentre(sq("b5")));
        choose(d, 'b', "KQk", 'e');
        EXPECT_EQ(d.fen(), expected);
        EXPECT_EQ(d.problem(), QString());
        pressOk(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(questions, 1);  // the game's moves were not saved
    EXPECT_EQ(board.getFen(), expected);
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_TRUE(statusLines().contains("Set up a position"));
    EXPECT_EQ(view().theLabel[sq("e4")]->getPiece(), Piece::WPAWN);

    // Black to move, the engine's side: it waits as after a paste, and moves
    // when told to.
    EXPECT_FALSE(g.play().thinking());
    item(g, "moveNow")->trigger();
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(board.turn, Side::WHITE);
}

}  // namespace
