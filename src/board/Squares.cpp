/*
 * Builds the 64 names once, during static initialisation, and finds a square's number by searching
 * that same list, so both directions agree.
 */
#include "board/Squares.h"

#include "board/Global.h"

namespace {

std::array<std::string, 64> makeBoardString() {
    std::array<std::string, 64> names;
    for (int s = 0; s < 64; ++s) {
        // Square 12 is file 4, rank 1: "e2".
        names[s] = {static_cast<char>('a' + Global::fileOf(s)), static_cast<char>('1' + Global::rankOf(s))};
    }
    return names;
}

}  // namespace

const std::array<std::string, 64> Squares::boardString = makeBoardString();

int Squares::getNumericPosition(std::string_view name) {
    for (int s = 0; s < 64; ++s) {
        if (boardString[s] == name) return s;
    }
    return -1;
}
