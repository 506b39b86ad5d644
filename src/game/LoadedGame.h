// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PGN game taken up last (loaded or pasted), whose tags and notes its PGN
// keeps: the tags as they came, and the comments, glyphs and variations of
// the moves not taken back since (with its result while no move changed).
// None for a new game or one read from the window's own record.

#include <cstdint>
#include <vector>

#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"

class LoadedGame {
public:
    // The window's own record: tags, all empty but the set-up position's, and
    // nothing beside the moves. Saved again in it, such a game loses nothing.
    static bool isWindowRecord(const PgnGame& game);

        void take(PgnGame taken) { game = std::move(taken); }
    void clear() { game = {}; }

    // The loaded notes for the game with these moves now, and its tags (the
    // writer gives the result and the set-up position); false, with the tags
    // left as they were, when the game taken up had none.
    bool tagsAndNotes(const std::vector<int32_t>& moves, PgnTags& tags, PgnNotes& notes) const;

private:
    PgnGame game;
};
