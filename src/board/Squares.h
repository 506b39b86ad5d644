// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Square names: the file letter "a".."h" then the rank digit "1".."8", so that
// square 0 is a1, 7 is h1 and 63 is h8. FEN set-up reads them, the notation
// writes and reads them.

#include <array>
#include <string>
#include <string_view>

namespace Squares {

// Square names "a1" ... "h8" by square number.
extern const std::array<std::string, 64> boardString;

// Square named exactly by name, or -1.
int getNumericPosition(std::string_view name);

}  // namespace Squares
