// A file of several games in the window: the list to choose from, its filter,
// a bad game reported and the list kept, the game chosen loaded, and Save
// Game asking whether to replace it in its file, which then changes only there.

#include "WindowFixture.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTableView>

#include "ui/GameListDialog.h"

namespace {

const std::string GAMES =
    "[Event \"Spring Open\"]\r\n[White \"Abel, Ruth\"]\r\n[Black \"Brandt, Jonas\"]\r\n[Result \"1-0\"]\r\n\r\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\r\n\r\n"
    "[Event \"Spring Open\"]\r\n[White \"Castell, Mira\"]\r\n[Black \"Abel, Ruth\"]\r\n[Result \"0-1\"]\r\n\r\n"
    "1. e4 e5 2. Qh5 Ke7 3. Qxe5+ Kxe5 0-1\r\n\r\n"
    "{A note between the games}\r\n"
    "[Event \"Rapid Cup\"]\r\n[White \"Dahl, Otto\"]\r\n[Black \"Castell, Mira\"]\r\n[Result \"*\"]\r\n\r\n"
    "1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 *\r\n\r\n"
    "[Event \"Rapid Cup\"]\r\n[White \"Ekberg, Lena\"]\r\n[Black \"Dahl, Otto\"]\r\n[Result \"1/2-1/2\"]\r\n\r\n"
    "1. c4 c5 1/2-1/2\r\n";

class Lists : public Window {
protected:
    // Acts on the game list when it opens; fails when none opens.
    void inTheList(std::function<void(GameListDialog&)> act) {
        QTimer::singleShot(0, [this, act] {
            auto* dialog = qobject_cast<GameListDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no game list";
            listed = true;
            act(*dialog);
        });
    }
    static QTableView& table(GameListDialog& d) { return *d.findChild<QTableView*>("gameList"); }
    static QString cell(GameListDialog& d, int row, int column) {
        return table(d).model()->index(row, column).data().toString();
    }
    static void openRow(GameListDialog& d, int row) {
        table(d).selectRow(row);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    }
    // Waits for the list to have read every game's moves.
    static void waitForMoves(GameListDialog& d) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !d.findChild<QLabel*>("gameCount")->text().contains("reading their moves"); }, 10000));
    }
    std::string path() const { return (dir / "games.pgn").string(); }
    void writeGames(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    bool listed = false;
};

TEST_F(Lists, AFileOfSeveralGamesOffersThemToChooseFromWithAFilter) {
    // The second game has a move that is not legal.
    std::string text = GAMES;
    text.replace(text.find("Kxe5"), 4, "Kxe9");
    writeGames(text);
    GUI& g = Window::open();
    inTheList([&](GameListDialog& d) {
        EXPECT_EQ(table(d).model()->rowCount(), 4);
        EXPECT_EQ(d.windowTitle(), "Games of games.pgn");
        const QStringList first = {"1", "Abel, Ruth", "Brandt, Jonas", "1-0", "", "Spring Open"};
        for (int c = 0; c < first.size(); ++c) EXPECT_EQ(cell(d, 0, c), first[c]);
        waitForMoves(d);
        EXPECT_EQ(cell(d, 0, GameListModel::OPENING), "C70 Ruy Lopez: Morphy Defense");
        EXPECT_EQ(cell(d, 2, GameListModel::OPENING), "E20 Nimzo-Indian Defense");
        EXPECT_EQ(cell(d, 1, GameListModel::OPENING),
                  "cannot be read: line 13: \"Kxe9\" is not a legal move for Black at move 3");
        EXPECT_EQ(d.findChild<QLabel*>("gameCount")->text(), "4 games; 1 cannot be read: game 2");
        // The filter keeps the games with every word, the opening's included.
        auto* filter = d.findChild<QLineEdit*>("gameFilter");
        filter->setText("castell");
        EXPECT_EQ(table(d).model()->rowCount(), 2);
        filter->setText("castell nimzo");
        ASSERT_EQ(table(d).model()->rowCount(), 1);
        EXPECT_EQ(cell(d, 0, GameListModel::NUMBER), "3");
        EXPECT_EQ(d.findChild<QLabel*>("gameCount")->text(), "4 games, 1 shown; 1 cannot be read: game 2");
        // The bad game cannot be chosen: the list says why and stays.
        filter->clear();
        openRow(d, 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.findChild<QLabel*>("gameCount")->text().endsWith(
            "\nGame 2 cannot be read: line 13: \"Kxe9\" is not a legal move for Black at move 3"));
        filter->setText("nimzo");
        openRow(d, 0);
    });
    ASSERT_TRUE(g.files().load(QString::fromStdString(path())));
    EXPECT_TRUE(listed);
    EXPECT_EQ(board.recordedPlies(), 6);
    EXPECT_TRUE(linesStartingWith("Loaded game 3 of 4 from " + QString::fromStdString(path()) + ": 3 moves") == 1);
    EXPECT_EQ(label(g, "opening")->text(), "E20 Nimzo-Indian Defense");
    EXPECT_TRUE(errors.isEmpty());

    // Closed without a game, the game in progress stays.
    inTheList([](GameListDialog& d) { d.reject(); });
    EXPECT_FALSE(g.files().load(QString::fromStdString(path())));
    EXPECT_EQ(board.recordedPlies(), 6);
}

TEST_F(Lists, SaveGameReplacesTheGameInItsFileAndNothingElse) {
    writeGames(GAMES);
    GUI& g = Window::open();
    g.game().engineSide = 0;
    inTheList([](GameListDialog& d) { openRow(d, 2); });
    ASSERT_TRUE(g.files().load(QString::fromStdString(path())));
    drag("d1", "c2");  // 4. Qc2
    int asked = 0;
    Prompts::SaveInFile answer = Prompts::SaveInFile::CANCEL;
    g.prompts().askReplaceInFile = [&](int number, const QString& file) {
        ++asked;
        EXPECT_EQ(number, 3);
        EXPECT_EQ(file.toStdString(), path());
        return answer;
    };
    // Cancelled, nothing is written.
    EXPECT_FALSE(g.files().saveGame());
    EXPECT_EQ(readFile(path()), GAMES);
    EXPECT_TRUE(g.game().unsaved());

    answer = Prompts::SaveInFile::REPLACE;
    item(g, "save")->trigger();
    const std::string before = GAMES.substr(0, GAMES.find("[Event \"Rapid Cup\"]"));
    const std::string after = GAMES.substr(GAMES.find("\r\n\r\n[Event \"Rapid Cup\"]\r\n[White \"Ekberg"));
    const std::string replaced = readFile(path());
    ASSERT_TRUE(replaced.starts_with(before)) << replaced;
    ASSERT_TRUE(replaced.ends_with(after));
    const std::string game = replaced.substr(before.size(), replaced.size() - before.size() - after.size());
    EXPECT_TRUE(game.starts_with("[Event \"Rapid Cup\"]\r\n")) << game;
    EXPECT_NE(game.find("[ECO \"E32\"]\r\n[Opening \"Nimzo-Indian Defense: Classical Variation\"]\r\n"),
              std::string::npos)
        << game;
    EXPECT_TRUE(game.ends_with("\r\n1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 4. Qc2 *")) << game;
    EXPECT_FALSE(g.game().unsaved());
    EXPECT_EQ(lastStatuses(2)[0], "Replaced game 3 in " + QString::fromStdString(path()));
    // No file of the save is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Again after another move: the game's place holds its new text now.
    drag("e8", "g8");
    item(g, "save")->trigger();
    EXPECT_TRUE(readFile(path()).starts_with(before));
    EXPECT_TRUE(readFile(path()).ends_with("4. Qc2 O-O *" + after));
    EXPECT_EQ(asked, 3);

    // Changed on the disk meanwhile, the file is not touched.
    drag("a2", "a3");
    const std::string changed = "[Event \"Other\"]\n\n1. e4 *\n";
    { std::ofstream(path(), std::ios::binary) << changed; }
    EXPECT_FALSE(g.files().saveGame());
    EXPECT_EQ(readFile(path()), changed);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot replace game 3 in " + QString::fromStdString(path()) +
                                     ": the file has changed since the game was read from it"))
        << errors[0].toStdString();
    EXPECT_TRUE(g.game().unsaved());

    // On its own: Save As, the file of games left alone.
    answer = Prompts::SaveInFile::ON_ITS_OWN;
    const std::string own = (dir / "own.pgn").string();
    chooseFile(own);
    EXPECT_TRUE(g.files().saveGame());
    EXPECT_EQ(readFile(path()), changed);
    EXPECT_TRUE(readFile(own).ends_with("4. Qc2 O-O 5. a3 *\n"));
    // Which is the game's file now, of one game: Save Game asks nothing.
    drag("a7", "a6");
    EXPECT_TRUE(g.files().saveGame());
    EXPECT_EQ(asked, 5);
}

}  // namespace
