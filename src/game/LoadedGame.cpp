/*
 * Decides what of a loaded PGN survives in the PGN written for the game now on the board. Tags are
 * copied whatever was played since, while notes last only as far as the moves still match the
 * loaded ones.
 */
#include "game/LoadedGame.h"

bool LoadedGame::isWindowRecord(const PgnGame& game) {
    if (game.tags.empty()) return false;
    for (const auto& [name, value] : game.tags) {
        // A set-up position's tags may hold values, as the record needs them to start elsewhere.
        if (!value.empty() && name != "SetUp" && name != "FEN") return false;
    }
    const PgnNotes& n = game.notes;
    for (const std::string& after : n.after) {
        if (!after.empty()) return false;
    }
    return n.before.empty() && n.result.empty();
}

bool LoadedGame::tagsAndNotes(const std::vector<int32_t>& moves, PgnTags& tags, PgnNotes& notes) const {
    for (const auto& [name, value] : game.tags) {
        if (name == "Event") tags.event = value;
        else if (name == "Site") tags.site = value;
        else if (name == "Date") tags.date = value;
        else if (name == "Round") tags.round = value;
        else if (name == "White") tags.white = value;
        else if (name == "Black") tags.black = value;
        else if (name != "Result" && name != "SetUp" && name != "FEN") tags.more.emplace_back(name, value);
    }
    // The notes of the moves as loaded, up to the first move taken back.
    std::size_t same = 0;
    while (same < moves.size() && same < game.moves.size() && moves[same] == game.moves[same]) ++same;
    notes.before = game.notes.before;
    // If the seventh of ten loaded moves was replaced, same is 6 and at most six notes are kept;
    // the list of notes may be shorter than the moves.
    const std::size_t noted = std::min(same, game.notes.after.size());
    notes.after.assign(game.notes.after.begin(), game.notes.after.begin() + static_cast<std::ptrdiff_t>(noted));
    // One move more or fewer than loaded is enough to drop the result.
    if (same == moves.size() && same == game.moves.size()) notes.result = game.notes.result;
    return !game.tags.empty();
}
