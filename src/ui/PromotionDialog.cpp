/*
 * Asks for a promotion piece with a row of four picture buttons, each of which stores its move
 * type in chosen and accepts the dialog, above a Cancel button that rejects it. Since chosen
 * starts as the queen and cancelling leaves it so, only the dialog's result tells a cancel from a
 * queen.
 */
#include "ui/PromotionDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "board/MoveFunctions.h"
#include "ui/PieceImages.h"

PromotionDialog::PromotionDialog(int colour, int size, QWidget* parent)
    : QDialog(parent), chosen(MoveType::PROMOTE_QUEEN) {
    setWindowTitle(tr("Promote to"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const struct {
        int kind, type;
        const char* name;
        const char* text;
    } choices[] = {{Piece::QUEEN, MoveType::PROMOTE_QUEEN, "promoteQueen", "Queen"},
                   {Piece::ROOK, MoveType::PROMOTE_ROOK, "promoteRook", "Rook"},
                   {Piece::BISHOP, MoveType::PROMOTE_BISHOP, "promoteBishop", "Bishop"},
                   {Piece::KNIGHT, MoveType::PROMOTE_KNIGHT, "promoteKnight", "Knight"}};
    for (const auto& c : choices) {
        // The piece code is six per colour plus the kind, so colour 1 adds 6.
        auto* b = new QPushButton(QIcon(PieceImages::render(colour * 6 + c.kind, size)), QString(), this);
        b->setObjectName(QString::fromLatin1(c.name));
        // The button shows no text, so the tooltip and accessible name carry the piece's name.
        b->setToolTip(tr(c.text));
        b->setAccessibleName(tr(c.text));
        b->setIconSize(QSize(size, size));
        b->setDefault(c.type == MoveType::PROMOTE_QUEEN);
        // Copied by value because choices is gone once the constructor returns, before a click.
        const int type = c.type;
        connect(b, &QPushButton::clicked, this, [this, type] {
            chosen = type;
            accept();
        });
        row->addWidget(b);
    }
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Cancel button must not take Enter from the queen.
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    layout->addWidget(buttons);
}
