#include "ui/PromotionDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "board/MoveFunctions.h"
#include "ui/PieceImages.h"

PromotionDialog::PromotionDialog(int colour, int size, QWidget* parent) : QDialog(parent), group(new QButtonGroup(this)) {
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
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setCheckable(true);
        b->setText(tr(c.text));
        b->setToolTip(tr(c.text));
        b->setIcon(QIcon(PieceImages::render(colour * 6 + c.kind, size)));
        b->setIconSize(QSize(size, size));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        group->addButton(b, c.type);
        row->addWidget(b);
    }
    group->setExclusive(true);
    group->button(MoveType::PROMOTE_QUEEN)->setChecked(true);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

int PromotionDialog::chosenType() const {
    const int id = group->checkedId();
    return id < 0 ? MoveType::PROMOTE_QUEEN : id;
}
