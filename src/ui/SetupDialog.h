// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Set Up Position: a board to put pieces on, the side to move, the castling
// rights and an en passant file, written out as FEN. A piece is chosen in the
// palette (or the eraser) and put down with a left click on a square; a right
// click empties the square. OK is refused, with the reason shown, until the
// position is one the board's FEN reader takes as it stands.

#include <QDialog>
#include <QString>
#include <array>
#include <string>

class BoardView;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the position of a FEN the board reads, the board seen from
    // Black's side when flipped.
    SetupDialog(const std::string& fen, bool flipped, QWidget* parent = nullptr);

    // The set-up as FEN, with a fresh clock at move one.
    std::string fen() const;
    // Why the set-up cannot be played, or an empty text when it can.
    QString problem() const;
    // Sets everything from a FEN the board reads.
    void setPosition(const std::string& fen);
    // Empties the board and drops the castling rights and en passant file.
    void clearBoard();

    void accept() override;

    BoardView* board;
    // The palette by piece code, and the eraser.
    std::array<QToolButton*, 12> pieceButtons{};
    QToolButton* eraser;
    QPushButton *startPosition, *clear;
    QRadioButton *whiteToMove, *blackToMove;
    // K, Q, k, q as FEN writes them.
    std::array<QCheckBox*, 4> castling{};
    // "-" or the file of the square a double step just crossed.
    QComboBox* passantFile;
    QLabel* problemLine;
    QDialogButtonBox* buttons;

private:
    void pressed(int square, Qt::MouseButton button);
    void showSquares();
    // The en passant square's name, on the rank the side to move captures
    // onto, or "-".
    std::string passantSquare() const;

    std::array<int, 64> squares{};
    int brush;  // the piece a left click puts down, Piece::NONE for the eraser
};
