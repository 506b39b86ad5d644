/*
 * Puts a game's end into words from two sources: a fallen flag, whose text and PGN token
 * flagFell() stores together until clear(), and the board's rules, which text() judges afresh at
 * each call.
 */
#include "game/GameResult.h"

#include "board/Board.h"
#include "board/GameEnd.h"

namespace {
std::string sideName(int side) { return side == Side::WHITE ? "White" : "Black"; }
}  // namespace

void GameResult::flagFell(const Board& board, int side) {
    // Sides are -1 for White and +1 for Black, so the sign change gives the opponent.
    const int other = -side;
    const bool draw = !GameEnd::canMate(board, other);
    timeText = draw ? "Draw: " + sideName(side) + "'s time ran out and " + sideName(other) + " cannot mate"
                    : sideName(side) + " lost on time";
    // White's points stand first: White's flag falling against a side able to mate gives "0-1".
    token = draw ? "1/2-1/2" : side == Side::WHITE ? "0-1" : "1-0";
}

void GameResult::clear() {
    timeText.clear();
    token.clear();
}

std::string GameResult::text(Board& board) const {
    // A stored flag outranks the board, even one showing mate.
    if (!timeText.empty()) return timeText;
    switch (GameEnd::judge(board, board.hasLegalMove())) {
        case GameEnd::NONE: return {};
        case GameEnd::WHITE_WINS: return "Checkmate, White wins";
        case GameEnd::BLACK_WINS: return "Checkmate, Black wins";
        case GameEnd::STALEMATE: return "Stalemate, the game is drawn";
        case GameEnd::FIFTY_MOVES: return "Draw by the fifty-move rule";
        case GameEnd::THREEFOLD_REPETITION: return "Draw by threefold repetition";
        case GameEnd::INSUFFICIENT_MATERIAL: return "Draw by insufficient material";
    }
    return {};
}
