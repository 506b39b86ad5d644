#pragma once
// What a game in PGN carries beside its tags and moves: comments, annotation
// glyphs, variations and a result the final position does not show. The reader
// keeps them so that a game read and written again loses none of them.

#include <string>
#include <vector>

struct PgnNotes {
    // Comments before the first move, as PGN text ("{...}").
    std::string before;
    // after[i]: the PGN text after move i, its elements separated by blanks:
    // glyphs ("$1"), comments ("{...}") and variations ("(...)"). Moves past
    // its end have none.
    std::vector<std::string> after;
    // The result when the final position does not tell it (a resignation, a
    // loss on time); empty when it is judged from the position.
    std::string result;
};
