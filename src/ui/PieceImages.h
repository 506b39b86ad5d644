// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Piece images drawn at run time from the chess glyphs of the DejaVu Sans font:
// the solid glyph as a silhouette, filled light for White and dark for Black and
// outlined in the other colour, so that both read on either square colour.

#include <QPixmap>
#include <QString>

namespace PieceImages {
// The image of piece code (0-11) for a square of size pixels; its name is
// Global::pieces[code].
QPixmap render(int code, int size);
// Whether the glyph font is present: without it each image is a lettered disc.
bool haveGlyphs();
}  // namespace PieceImages
