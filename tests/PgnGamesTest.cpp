// The games reader: the games of a PGN stream one at a time, each with its
// tags, its text as it stands and its place, a bad game given with its fault
// and never hiding the games after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "notation/PgnGames.h"
#include "notation/PgnReader.h"

namespace {

std::vector<PgnGameText> gamesOf(const std::string& text) {
    std::istringstream in(text);
    PgnGames games(in);
    std::vector<PgnGameText> out;
    PgnGameText game;
    while (games.next(game)) out.push_back(game);
    EXPECT_FALSE(games.failed());
    EXPECT_TRUE(game.text.empty() && game.tags.empty()) << "the end clears the game";
    return out;
}

// Every game's text stands at its offset, on its line, numbered in turn.
void expectInPlace(const std::string& file, const std::vector<PgnGameText>& games) {
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PgnGameText& g = games[i];
        EXPECT_EQ(g.number, static_cast<int>(i) + 1);
        ASSERT_LE(g.offset + g.text.size(), file.size());
        EXPECT_EQ(file.substr(g.offset, g.text.size()), g.text) << "game " << g.number;
        const auto before = file.begin() + static_cast<std::ptrdiff_t>(g.offset);
        const int line = 1 + static_cast<int>(std::count(file.begin(), before, '\n'));
        EXPECT_EQ(g.line, line) << "game " << g.number;
    }
}

TEST(PgnGames, GivesEachGameWithItsTagsTextAndPlace) {
    const std::string file =
        "\xEF\xBB\xBF[Event \"First\"]\r\n[White \"A \\\"B\\\" C\"]\r\n\r\n1. e4 e5 {a [bracket] and ; in it}\r\n"
        "2. Nf3 (2. f4 {in a variation} exf4) 1-0\r\n\r\n"
        "%an escaped line [Event \"not a tag\"]\n"
        "[Event \"Second\"]\n[Round \"2\"]\n\n1. d4 d5 ; [Site \"in a comment\"]\n2. c4 *\n"
        "{ a comment after the result belongs to no game } 1/2-1/2\n\n"
        "1. c4 e5 0-1\n"  // no tags
        "{ a comment before the tags belongs to no game }\n[Event \"Fourth, no result\"]\n1. e4\n"
        "[Event \"Fifth, only tags\"]\n[Result \"*\"]\n\n\n"
        "[Event \"Sixth\"]\n1. Nf3 d5";
    const std::vector<PgnGameText> games = gamesOf(file);
    ASSERT_EQ(games.size(), 6u);
    expectInPlace(file, games);
    const struct {
        const char* event;
        const char* first;
        const char* last;
    } expected[] = {
        {"First", "[Event", "exf4) 1-0"},      {"Second", "[Event", "2. c4 *"}, {"", "1. c4", "e5 0-1"},
        {"Fourth, no result", "[Event", "1. e4"}, {"Fifth, only tags", "[Event", "[Result \"*\"]"},
        {"Sixth", "[Event", "1. Nf3 d5"},
    };
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PgnGameText& g = games[i];
        EXPECT_TRUE(g.ok()) << g.number << ": " << g.error;
        EXPECT_EQ(g.tag("Event"), expected[i].event);
        EXPECT_EQ(g.text.rfind(expected[i].first, 0), 0u) << g.text;
        EXPECT_TRUE(g.text.ends_with(expected[i].last)) << g.text;
    }
    EXPECT_EQ(games[0].offset, 3u);  // after the byte order mark
    EXPECT_EQ(games[0].tag("White"), "A \"B\" C");
    EXPECT_EQ(games[1].tags, (std::vector<std::pair<std::string, std::string>>{{"Event", "Second"}, {"Round", "2"}}));

    // PgnReader reads each game's text as that game alone.
    const std::vector<std::vector<const char*>> firstMoves = {{"e4", "e5", "Nf3"}, {"d4", "d5", "c4"}, {"c4", "e5"},
                                                              {"e4"}, {}, {"Nf3", "d5"}};
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PgnRead read = PgnReader::read(games[i].text);
        ASSERT_TRUE(read.ok()) << games[i].text << "\n" << read.error;
        EXPECT_EQ(read.game.tags, games[i].tags);
        EXPECT_EQ(read.game.moves.size(), firstMoves[i].size()) << games[i].text;
    }
}

TEST(PgnGames, ABadGameIsGivenWithItsFaultAndTheGamesAfterItStillCome) {
    const struct {
        const char* bad;
        int line;  // of the bad game's fault, the bad game starting on line 4
        const char* error;
    } cases[] = {
        {"[Event x]\n1. e4 *", 4, "cannot read the tag"},
        {"[Event \"x]\n1. e4 *", 4, "the tag's value is not closed"},
        {"[Event \"x\" \n1. e4 *", 4, "the tag is not closed with \"]\""},
        // A comment not closed ends at the next game's tags, not at the end of the file.
        {"[Event \"x\"]\n1. e4 {never closed\n2. d4\n", 5, "the comment opened here is not closed"},
        {"[Event \"x\"]\n1. e4 (1. d4 d5\n", 5, "the variation opened here is not closed"},
        {"[Event \"x\"]\n1. e4 e5 ) *", 5, "a \")\" closes no variation"},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("[Event \"good 1\"]\n\n1. e4 *\n") + c.bad +
                                 "\n\n[Event \"good 3\"]\n[Site \"s\"]\n\n1. d4 d5 *\n";
        const std::vector<PgnGameText> games = gamesOf(file);
        ASSERT_EQ(games.size(), 3u) << file;
        expectInPlace(file, games);
        EXPECT_TRUE(games[0].ok() && games[2].ok()) << file;
        EXPECT_EQ(games[2].tag("Event"), "good 3") << file;
        EXPECT_EQ(games[2].tag("Site"), "s") << file;
        EXPECT_EQ(games[1].error, c.error) << file;
        EXPECT_EQ(games[1].errorLine, c.line) << file;
        // The reader, given the bad game's text, says so too.
        EXPECT_FALSE(PgnReader::read(games[1].text).ok()) << games[1].text;
    }
    // A comment not closed at the end of the stream runs to its end.
    const std::vector<PgnGameText> last = gamesOf("[Event \"a\"]\n1. e4 *\n[Event \"b\"]\n1. d4 {open\n\n");
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].error, "the comment opened here is not closed");
    EXPECT_EQ(last[1].text, "[Event \"b\"]\n1. d4 {open");
}

TEST(PgnGames, TextWithoutAGameGivesNone) {
    for (const char* text : {"", "\n\r\n  ", "%only an escape\n", "{just a comment} *", "\xEF\xBB\xBF"}) {
        EXPECT_TRUE(gamesOf(text).empty()) << text;
    }
}

TEST(PgnGames, AStreamOfManyGamesReadsAcrossItsBlocks) {
    // About 400 kB: the reader's blocks end inside tags, moves, comments and
    // the lines it looks ahead at, at every kind of place.
    std::string file;
    for (int i = 0; i < 3000; ++i) {
        file += "[Event \"game " + std::to_string(i) + "\"]\n[White \"" + std::string(i % 37, 'w') + "\"]\n\n";
        file += "1. e4 e5 2. Nf3 " + std::string(i % 13, ' ') + "Nc6";
        if (i % 7 == 3) file += " {not closed" + std::string(i % 29, '.') + "\n";
        else file += " {closed}" + std::string(i % 5 == 0 ? " 1-0" : "");
        file += i % 3 == 0 ? "\r\n\r\n" : "\n\n";
    }
    const std::vector<PgnGameText> games = gamesOf(file);
    ASSERT_EQ(games.size(), 3000u);
    expectInPlace(file, games);
    for (int i = 0; i < 3000; ++i) {
        const PgnGameText& g = games[static_cast<std::size_t>(i)];
        EXPECT_EQ(g.tag("Event"), "game " + std::to_string(i));
        EXPECT_EQ(g.tag("White"), std::string(i % 37, 'w'));
        EXPECT_EQ(g.ok(), i % 7 != 3) << i;
    }
}

// A stream whose device fails once it has given its bytes, a few at a time.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string bytes) : bytes(std::move(bytes)) {}

protected:
    int_type underflow() override {
        if (given == bytes.size()) throw std::runtime_error("the disk went away");
        const std::size_t n = std::min<std::size_t>(1000, bytes.size() - given);
        setg(bytes.data() + given, bytes.data() + given, bytes.data() + given + n);
        given += n;
        return traits_type::to_int_type(bytes[given - n]);
    }

private:
    std::string bytes;
    std::size_t given = 0;
};

TEST(PgnGames, AStreamThatFailsEndsTheGamesAndSaysSo) {
    std::string file;
    for (int i = 0; i < 2000; ++i) file += "[Event \"" + std::to_string(i) + "\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n\n";
    FailingBuffer buffer(file);
    std::istream in(&buffer);
    PgnGames games(in);
    PgnGameText game;
    int n = 0;
    while (games.next(game)) {
        // The games before the failure, whole and in order; none after it.
        ASSERT_EQ(game.tag("Event"), std::to_string(n)) << "a game out of order";
        EXPECT_TRUE(game.text.ends_with("Nc6 *"));
        ++n;
    }
    EXPECT_TRUE(games.failed());
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 2000);
}

}  // namespace
