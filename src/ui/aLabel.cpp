#include "ui/aLabel.h"

#include "board/Global.h"

aLabel::aLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // The board widget does all the mouse work; a label must not take events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

aLabel::aLabel(int piece, const QPixmap& image, QWidget* parent) : aLabel(parent) { setPiece(piece, image); }

void aLabel::setPiece(int code, const QPixmap& image) {
    piece = code;
    if (code < 0) {
        clear();
        setAccessibleName(QString());
    } else {
        setPixmap(image);
        setAccessibleName(QString::fromLatin1(Global::pieces[code]));
    }
}
