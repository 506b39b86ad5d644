#include "ui/GameAnalysis.h"

#include "notation/PgnAnalysis.h"

void GameAnalysis::start(const std::vector<int32_t>& gameMoves) {
    moves = gameMoves;
    positions.assign(moves.size() + 1, Position{});
}

void GameAnalysis::keepPrefix(const std::vector<int32_t>& gameMoves) {
    std::size_t same = 0;
    while (same < moves.size() && same < gameMoves.size() && moves[same] == gameMoves[same]) ++same;
    if (same == moves.size()) return;
    moves.resize(same);
    positions.resize(same + 1);
    if (same == 0 && !positions[0].done) *this = {};
}

bool GameAnalysis::judged(int ply) const {
    return ply >= 0 && ply < static_cast<int>(moves.size()) && positions[ply].done && positions[ply + 1].done;
}

int GameAnalysis::loss(int ply) const {
    const Position& before = positions[ply];
    if (before.best == moves[ply]) return 0;
    const int sign = before.whiteToMove ? 1 : -1;
    return sign * (before.white - positions[ply + 1].white);
}

GameAnalysis::Mark GameAnalysis::mark(int ply) const {
    if (!judged(ply)) return NONE;
    const int sign = positions[ply].whiteToMove ? 1 : -1;
    const int before = sign * positions[ply].white, after = sign * positions[ply + 1].white;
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
    for (int ply = 0; ply < static_cast<int>(moves.size()); ++ply) ++n[mark(ply)];
    return n;
}

void GameAnalysis::addTo(PgnNotes& notes) const {
    if (notes.after.size() < moves.size()) notes.after.resize(moves.size());
    for (int ply = 0; ply < static_cast<int>(moves.size()); ++ply) {
        const Position& after = positions[ply + 1];
        if (!after.done) continue;
        const Mark m = mark(ply);
        // The end of the game by mate says itself in the move's "#".
        const bool mated = after.best == 0 && PgnAnalysis::isMate(after.white);
        PgnAnalysis::addTo(notes.after[ply], nag(m), mated ? std::string() : PgnAnalysis::evalCommand(after.white),
                           m != NONE ? positions[ply].line : std::string());
    }
}
