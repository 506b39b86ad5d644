// Copy and paste: the shown position as FEN, the game as PGN, and pasted FEN
// or PGN, which replaces the game only when all of it reads.

#include <QClipboard>
#include <QGuiApplication>

#include "WindowFixture.h"

namespace {

// Drives the window's copy and paste actions through the real clipboard and judges them by the
// board, the status lines and the PGN that follow. Text travels from the clipboard through the
// triggered menu item into the game, so a test must open the window before it calls pasteText,
// which reaches the item through gui. Copying must leave the game alone, a good paste must replace
// it, and a bad one must leave it untouched.
class Clipboard : public Window {
protected:
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    void pasteText(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        item(*gui, "paste")->trigger();
    }
};

TEST_F(Clipboard, CopiesTheShownPositionAsFenAndTheGameAsPgn) {
    GUI& g = open();
    // With no side given to the engine, no reply adds to the three plies counted at the end.
    g.game().engineSide = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    item(g, "copyFen")->trigger();
    EXPECT_EQ(clipboard(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    // Under review, the position on the board.
    showPly(g, 1);
    item(g, "copyFen")->trigger();
    // The en passant field is a dash even after the double step e2e4, as no black pawn stands on
    // d4 or f4 to take on e3.
    EXPECT_EQ(clipboard(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");

    item(g, "copyPgn")->trigger();
    const QString pgn = clipboard();
    EXPECT_TRUE(pgn.startsWith("[Event ")) << pgn.toStdString();
    // All three plies are written although the board shows only the first.
    EXPECT_TRUE(pgn.contains("1. e4 e5 2. Nf3 *")) << pgn.toStdString();
    const PgnRead back = PgnReader::read(pgn.toStdString());
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.game.moves.size(), 3u);
    EXPECT_EQ(board.recordedPlies(), 3);
}

TEST_F(Clipboard, PastedFenOrPgnReplacesTheGame) {
    GUI& g = open();
    drag("e2", "e4");
    waitForEngine();
    // Set before the paste, because the question comes up while the paste item is being triggered.
    answer = QMessageBox::Discard;

    // The space in front and the newline behind must not spoil the reading.
    pasteText(" 4k3/8/8/8/8/8/8/R3K3 w Q - 0 40\n");
    EXPECT_EQ(questions, 1);  // the game's moves were not saved
    EXPECT_EQ(board.getFen(), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 40");
    EXPECT_EQ(board.recordedPlies(), 0);
    EXPECT_TRUE(statusLines().contains("Pasted a position"));
    EXPECT_TRUE(g.game().waiting);

    pasteText("[White \"Ann\"]\n\n1. d4 d5 2. c4 {the gambit} e6 *");
    // Four plies, d4 d5 c4 e6, which the status line counts as 2 moves.
    EXPECT_EQ(board.recordedPlies(), 4);
    EXPECT_EQ(entry(3), "e6");
    EXPECT_EQ(view().theLabel[sq("c4")]->getPiece(), Piece::WPAWN);
    EXPECT_TRUE(statusLines().contains("Pasted a game: 2 moves"));
    // The pasted game belongs to no file.
    EXPECT_TRUE(QString::fromStdString(g.game().file.path()).isEmpty());
    // The pasted game's tags and comments are kept for its PGN.
    const std::string pgn = g.files().pgn();
    EXPECT_NE(pgn.find("[White \"Ann\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("{the gambit}"), std::string::npos) << pgn;
}

TEST_F(Clipboard, APasteThatDoesNotReadSaysWhyAndChangesNothing) {
    GUI& g = open();
    g.game().engineSide = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    const std::string fen = board.getFen();
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"", "Cannot paste: the clipboard holds no text"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
         "Cannot paste the position: rank 1 has 7 squares, not 8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq - 0 1",
         "Cannot paste the position: each side needs exactly one king"},
        // The bad letter is named, and the editor's rules hold.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
         "Cannot paste the position: rank 1: 'X' is not a piece letter or a digit"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
         "Cannot paste the position: e3 cannot be the en passant square"},
        {"1. e4 e5 2. Ke3", "Cannot paste the game: line 1:"},
        {"hello there", "Cannot paste the game: line 1:"},
    };
    for (const auto& b : bad) {
        pasteText(QString::fromLatin1(b.text));
        EXPECT_EQ(board.getFen(), fen) << b.text;
        EXPECT_EQ(board.recordedPlies(), 2) << b.text;
        // The reason is the last status line but one, so another line follows it.
        const QString said = statusLines().at(statusLines().size() - 2);
        // Only the start is compared, so the PGN cases can stop at the line number.
        EXPECT_TRUE(said.startsWith(QString::fromLatin1(b.why))) << b.text << ": " << said.toStdString();
        EXPECT_TRUE(said.endsWith("the game in progress is kept") || *b.text == 0) << said.toStdString();
    }
    // Two moves stand unsaved, yet a text that does not read is refused without asking about them.
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5");
}

}  // namespace
