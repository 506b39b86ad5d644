/*
 * Turns engine scores, kept from White's side, into a loss and a mark per move, then into text or
 * PGN notes. Move i lies between positions[i] and positions[i + 1], so judging it needs both
 * scores, and start sizes the arrays to match. Counts, descriptions and PGN output all go through
 * mark, which puts a mark read from a file before a computed one. addTo and takeFrom carry the
 * verdict into a game's notes and back.
 */
#include "game/GameAnalysis.h"

#include <algorithm>
#include <cstdio>

#include "notation/PgnAnalysis.h"

void GameAnalysis::start(const std::vector<int32_t>& gameMoves, bool whiteFirst) {
    moves = gameMoves;
    positions.assign(moves.size() + 1, Position{});
    // Sides alternate from the first mover: with Black first, position 0 gives false == true, so
    // Black, and position 1 gives White.
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i].whiteToMove = whiteFirst == (i % 2 == 0);
    given.assign(moves.size(), std::nullopt);
}

int GameAnalysis::doneCount() const {
    return static_cast<int>(std::count_if(positions.begin(), positions.end(), [](const Position& p) { return p.done; }));
}

void GameAnalysis::keepPrefix(const std::vector<int32_t>& gameMoves) {
    std::size_t same = 0;
    while (same < moves.size() && same < gameMoves.size() && moves[same] == gameMoves[same]) ++same;
    // A game that merely grew keeps its whole analysis, which then covers fewer moves than the
    // game has.
    if (same == moves.size()) return;
    moves.resize(same);
    // The position before the first differing move is common to both games, so its score, best
    // move and line stay valid.
    positions.resize(same + 1);
    given.resize(same);
    if (same == 0 && !positions[0].done) *this = {};
}

bool GameAnalysis::judged(int ply) const {
    return ply >= 0 && ply < static_cast<int>(moves.size()) && positions[ply].done && positions[ply + 1].done;
}

int GameAnalysis::loss(int ply) const {
    const Position& before = positions[ply];
    // The engine's own move counts as no loss even if the two searches scored the positions
    // differently.
    if (before.best == moves[ply]) return 0;
    const int sign = before.whiteToMove ? 1 : -1;
    // The sign turns White's score into the mover's: for Black, 41 before and 887 after give -1 *
    // (41 - 887) = 846 lost. The result is negative when the score improved for the mover.
    return sign * (before.white - positions[ply + 1].white);
}

GameAnalysis::Mark GameAnalysis::mark(int ply) const {
    // A given NONE also ends the search here, so a move the file left unmarked is not marked
    // afterwards from its scores.
    if (ply >= 0 && ply < static_cast<int>(given.size()) && given[ply]) return *given[ply];
    if (!judged(ply)) return NONE;
    const int sign = positions[ply].whiteToMove ? 1 : -1;
    const int before = sign * positions[ply].white, after = sign * positions[ply + 1].white;
    // Both scores must be past the limit on the same side: 900 to 550 gets no mark though 350 were
    // lost, while 900 to 400 is a blunder.
    if ((before > DECIDED && after > DECIDED) || (before < -DECIDED && after < -DECIDED)) return NONE;
    const int lost = loss(ply);
    return lost >= BLUNDER ? BLUNDER_MARK : lost >= MISTAKE ? MISTAKE_MARK : lost >= INACCURACY ? INACCURACY_MARK : NONE;
}

const char* GameAnalysis::glyph(Mark mark) {
    switch (mark) {
        case BLUNDER_MARK: return "??";
        case MISTAKE_MARK: return "?";
        case INACCURACY_MARK: return "?!";
        case NONE: break;
    }
    return "";
}

const char* GameAnalysis::nag(Mark mark) {
    switch (mark) {
        case BLUNDER_MARK: return "$4";
        case MISTAKE_MARK: return "$2";
        case INACCURACY_MARK: return "$6";
        case NONE: break;
    }
    return "";
}

std::vector<int> GameAnalysis::counts() const {
    std::vector<int> n(4, 0);
    // The mark serves as the index, so the four slots must follow the order of the Mark values.
    for (int ply = 0; ply < static_cast<int>(moves.size()); ++ply) ++n[mark(ply)];
    return n;
}

std::string GameAnalysis::scoreText(int white) {
    char text[32];
    if (PgnAnalysis::isMate(white)) {
        // The distance from MATE is the number of moves to mate: MATE - 3 gives "+M3", and either
        // end of the scale gives 0, which is checkmate.
        const int moves = white > 0 ? PgnAnalysis::MATE - white : PgnAnalysis::MATE + white;
        if (moves == 0) return "checkmate";
        std::snprintf(text, sizeof text, "%cM%d", white > 0 ? '+' : '-', moves);
    } else {
        std::snprintf(text, sizeof text, "%+.2f", white / 100.0);
    }
    return text;
}

std::string GameAnalysis::describe(int ply, const std::string& san) const {
    if (ply < 0 || ply >= static_cast<int>(moves.size())) return {};
    const Position& before = positions[ply];
    const Position& after = positions[ply + 1];
    const Mark m = mark(ply);
    if (!after.done && m == NONE) return {};
    std::string text = san + glyph(m);
    if (after.done) text += ' ' + scoreText(after.white);
    // A best of 0 means not known, so it must not be compared with the move.
    if (before.best != 0 && before.best == moves[ply]) return text + ": the engine's move";
    // The line with its score where the score before the move is known, and
    // only when it is better than the move played; a file's line for a mark.
    const bool better = judged(ply) ? loss(ply) > 0 : m != NONE;
    if (before.line.empty() || !better) return text;
    // Strips the parentheses around the stored variation, which must therefore be there whenever
    // the line is not empty.
    const std::string line = before.line.substr(1, before.line.size() - 2);
    // Without a score before the move there is neither a loss nor a score for the line to show, as
    // for the first move of an analysis taken from a file.
    if (!before.done) return text + "; better " + line;
    if (!PgnAnalysis::isMate(before.white) && !PgnAnalysis::isMate(after.white)) {
        char lost[32];
        std::snprintf(lost, sizeof lost, ", lost %.2f", loss(ply) / 100.0);
        text += lost;
    }
    return text + "; better " + line + ' ' + scoreText(before.white);
}

void GameAnalysis::addTo(PgnNotes& notes) const {
    if (notes.after.size() < moves.size()) notes.after.resize(moves.size());
    for (int ply = 0; ply < static_cast<int>(moves.size()); ++ply) {
        const Position& after = positions[ply + 1];
        const Mark m = mark(ply);
        if (!after.done && m == NONE) continue;
        // The end of the game by mate says itself in the move's "#".
        const bool mated = after.done && scoreText(after.white) == "checkmate";
        const std::string command = !after.done || mated ? std::string() : PgnAnalysis::evalCommand(after.white);
        // The better line belongs to the position before the move, since it replaces the move,
        // while the score is that of the position after it.
        PgnAnalysis::addTo(notes.after[ply], nag(m), command, m != NONE ? positions[ply].line : std::string());
    }
}

bool GameAnalysis::takeFrom(const std::vector<int32_t>& gameMoves, bool whiteFirst, PgnNotes& notes) {
    GameAnalysis found;
    found.start(gameMoves, whiteFirst);
    bool any = false;
    // Works on copies, so that this analysis and the notes stay as they were when no move carries
    // a verdict.
    PgnNotes rest = notes;
    for (std::size_t ply = 0; ply < gameMoves.size() && ply < rest.after.size(); ++ply) {
        const std::optional<PgnAnalysis::Verdict> v = PgnAnalysis::takeFrom(rest.after[ply]);
        if (!v) continue;
        any = true;
        // A score in the notes of a move is that of the position after it, so positions[0] never
        // gets one here and the first move is not judged by scores.
        Position& after = found.positions[ply + 1];
        after.done = true;
        after.white = v->white;
        const Mark m = v->glyph == "$4" ? BLUNDER_MARK : v->glyph == "$2" ? MISTAKE_MARK : v->glyph == "$6" ? INACCURACY_MARK : NONE;
        found.given[ply] = m;
        if (m != NONE) found.positions[ply].line = v->variation;
    }
    if (!any) return false;
    *this = std::move(found);
    notes = std::move(rest);
    return true;
}
