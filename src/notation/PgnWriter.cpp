#include "notation/PgnWriter.h"

#include <vector>

#include "board/Board.h"
#include "board/GameEnd.h"
#include "notation/FenWriter.h"
#include "notation/SanWriter.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::size_t MAX_LINE = 79;

std::string tag(const char* name, const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return std::string("[") + name + " \"" + escaped + "\"]\n";
}

// Adds the words to lines of at most MAX_LINE characters.
class LineFiller {
public:
    void add(const std::string& word) {
        if (!line.empty() && line.size() + 1 + word.size() > MAX_LINE) {
            text += line + '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    std::string finish() { return line.empty() ? text : text + line + '\n'; }

private:
    std::string text, line;
};

}  // namespace

std::string PgnWriter::result(Board& board) {
    switch (GameEnd::judge(board, board.hasLegalMove())) {
        case GameEnd::WHITE_WINS: return "1-0";
        case GameEnd::BLACK_WINS: return "0-1";
        case GameEnd::NONE: return "*";
        default: return "1/2-1/2";
    }
}

std::string PgnWriter::write(Board& board, const PgnTags& tags) {
    const int plies = board.recordedPlies();
    std::vector<int32_t> moves(plies);
    for (int i = 0; i < plies; ++i) moves[i] = board.recordedMove(i);
    for (int i = plies - 1; i >= 0; --i) board.unMake(moves[i], false, false);

    const std::string setup = FenWriter::fen(board);
    LineFiller movetext;
    for (int i = 0; i < plies; ++i) {
        const bool white = board.turn == Side::WHITE;
        std::string word;
        if (white || i == 0) word = std::to_string(board.fullMoveNumber()) + (white ? ". " : "... ");
        word += SanWriter::san(board, moves[i]);
        movetext.add(word);
        board.makeMove(moves[i], false, false);
    }
    const std::string outcome = result(board);
    movetext.add(outcome);

    std::string text = tag("Event", tags.event) + tag("Site", tags.site) + tag("Date", tags.date) +
                       tag("Round", tags.round) + tag("White", tags.white) + tag("Black", tags.black) +
                       tag("Result", outcome);
    if (setup != START_FEN) text += tag("SetUp", "1") + tag("FEN", setup);
    return text + '\n' + movetext.finish();
}
