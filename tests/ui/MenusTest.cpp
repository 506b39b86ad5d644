// The menus and the panes: what the window has when it opens, what each setting item sets and says,
// and the engine taking the side it is given.

#include "WindowFixture.h"

// Fontconfig keeps a cache for the life of the process; the leak checker of
// the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// Pins the window as it opens, with nothing triggered yet. Texts are compared letter for letter
// and in order, so renaming, adding or moving a menu item means changing the lists here as well.
TEST_F(Window, HasItsPanesMenusAndStartValues) {
    GUI& g = open(false);
    EXPECT_EQ(g.windowTitle(), "Tavrin - 4 ply");
    EXPECT_EQ(label(g, "statusCaption")->text(), "GAME STATUS");
    EXPECT_EQ(label(g, "historyCaption")->text(), "MOVE HISTORY");
    // The engine holds Black and White moves first, so nobody is thinking at this point; the check
    // further down that "moveNow" is disabled rests on this.
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
    EXPECT_EQ(g.game().searchDepth, 4);
    EXPECT_EQ(g.game().searchTime, 9999999);

    QStringList titles;
    for (QAction* a : g.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Difficulty", "TransTable", "Options", "View"}));

    // Separators are left out, so a menu can be regrouped without touching the expected lists; the
    // order of the real items still counts.
    auto items = [](QMenu* m) {
        QStringList texts;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    };
    EXPECT_EQ(items(menu(g, "file")),
              QStringList({"New Game", "Load Game", "Save Game", "Save As…", "Save as PGN", "Undo", "Exit"}));
    EXPECT_EQ(items(menu(g, "edit")), QStringList({"Copy PGN", "Copy FEN", "Paste FEN/PGN", "Set Up Position…"}));
    EXPECT_EQ(items(menu(g, "difficulty")),
              QStringList({"4 Ply", "5 Ply", "6 Ply", "7 Ply", "1 Second", "2 Seconds", "5 Seconds", "10 Seconds",
                           "Game 1+0", "Game 3+2", "Game 5+3", "Game 10+5", "Game 15+10", "Custom Clock…",
                           "Beginner 1000", "Casual 1300", "Club 1600", "Strong 1900", "Full strength"}));
    // The padding is part of the text: each number is filled to three places before the space, so
    // 8 is followed by three spaces and 128 by one.
    EXPECT_EQ(items(menu(g, "transtable")), QStringList({"8   Megabytes", "16  Megabytes", "32  Megabytes", "64  Megabytes",
                                                "128 Megabytes", "256 Megabytes"}));
    // The "All Cores" text depends on the machine, so it is worked out here.
    // hardware_concurrency() may return 0 when the count is unknown, and the clamp turns that into
    // 1; 8 gives "All Cores (8 Threads)", and anything above 256 is shown as 256.
    EXPECT_EQ(items(menu(g, "options")),
              QStringList({"Comp plays white", "Comp plays black", "Move Now", "Hint", "Analyse Game…", "1 Thread", "2 Threads", "4 Threads",
                           QStringLiteral("All Cores (%1 Threads)")
                               .arg(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 256)),
                           "Player Name…"}));
    EXPECT_EQ(items(menu(g, "view")),
              QStringList({"Flip Board", "Why This Score", "First Position", "Previous Move", "Next Move", "Last Position"}));
    // Compared through Qt's standard keys, whose actual keys differ between platforms, so the test
    // holds on each of them.
    EXPECT_EQ(item(g, "newGame")->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(item(g, "undo")->shortcut(), QKeySequence(QKeySequence::Undo));
    // Spelt out: the platform's Save As key is empty on plain window managers.
    EXPECT_EQ(item(g, "savePgn")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* a : {item(g, "moveNow"), item(g, "flip")}) EXPECT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_FALSE(item(g, "moveNow")->isEnabled());  // nothing to hurry while nobody thinks

    // The settings' items are ticked one to a group, the setting in force.
    const struct {
        QActionGroup* group;
        QAction* ticked;
        // The size of the whole group. The level group's 14 matches 4 ply, 4 seconds, 5 game
        // clocks and the custom clock; the Difficulty menu lists 19 items, so five lie outside the
        // group and can't untick a level.
        int items;
    } groups[] = {{group(g, "levelGroup"), item(g, "ply4"), 14}, {group(g, "tableGroup"), item(g, "mb8"), 6}, {group(g, "sideGroup"), item(g, "black"), 2}};
    for (const auto& c : groups) {
        EXPECT_TRUE(c.group->isExclusive());
        EXPECT_EQ(c.group->actions().size(), c.items);
        for (QAction* a : c.group->actions()) EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
        EXPECT_EQ(c.group->checkedAction(), c.ticked);
    }
    EXPECT_EQ(lastStatus(), "White to move");

    // The start position, each label carrying its piece.
    for (int s = 0; s < 64; ++s) {
        // The view is indexed by the same square numbers as Board::init, 0 to 63.
        EXPECT_EQ(view().theLabel[s]->getPiece(), Board::init[s]) << s;
        EXPECT_EQ(view().Pos[s]->getIndex(), s);
    }
    EXPECT_EQ(view().theLabel[sq("e1")]->accessibleName(), "wKing");
    EXPECT_EQ(view().theLabel[sq("d8")]->accessibleName(), "bQueen");
}

// Triggers each item and checks the value, the log, the tick and, for levels, the title.
TEST_F(Window, SettingItemsSetTheirValueThenReport) {
    GUI& g = open();
    const struct {
        const char* item;
        // The ply items set a depth and keep the time at 9999999; the seconds items set a time in
        // milliseconds, so 2 seconds is 2000, with the depth at 49.
        int depth, time;
        const char* message;
    } cases[] = {
        {"ply5", 5, 9999999, "Search Depth is 5 ply"},   {"ply6", 6, 9999999, "Search Depth is 6 ply"},
        {"ply7", 7, 9999999, "Search Depth is 7 ply"},   {"ply4", 4, 9999999, "Search Depth is 4 ply"},
        {"second1", 49, 1000, "Search Time is 1 second"}, {"second2", 49, 2000, "Search Time is 2 seconds"},
        {"second5", 49, 5000, "Search Time is 5 seconds"},
        {"second10", 49, 10000, "Search Time is 10 seconds"},
    };
    for (const auto& c : cases) {
        item(g, c.item)->trigger();
        EXPECT_EQ(g.game().searchDepth, c.depth) << c.message;
        EXPECT_EQ(g.game().searchTime, c.time) << c.message;
        // A setting logs its message and then whose turn it is, so the log still ends with the
        // state of the game.
        EXPECT_EQ(lastStatuses(2), QStringList({c.message, "White to move"}));
        EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, c.item)) << c.message;
        // This follows whatever levelText() returns; the check after the loop pins one title in
        // full, that of the last case.
        EXPECT_EQ(g.windowTitle(), "Tavrin - " + QString::fromStdString(g.game().levelText()));
    }
    EXPECT_EQ(g.windowTitle(), "Tavrin - 10 seconds");

    const struct {
        const char* item;
        // A bucket takes 32 bytes: 16 megabytes are 16777216 bytes, which makes 524288 buckets.
        int buckets;
        const char* message;
    } hashes[] = {
        {"mb16", 524288, "hashsize is 16 megabytes"},    {"mb32", 1048576, "hashsize is 32 megabytes"},
        {"mb64", 2097152, "hashsize is 64 megabytes"},   {"mb128", 4194304, "hashsize is 128 megabytes"},
        {"mb256", 8388608, "hashsize is 256 megabytes"}, {"mb8", 262144, "hashsize is 8 megabytes"},
    };
    for (const auto& h : hashes) {
        item(g, h.item)->trigger();
        EXPECT_EQ(engine.shared.HASHSIZE, h.buckets) << h.message;
        // The size on record and the size of the table itself have to agree after each change.
        EXPECT_EQ(engine.shared.HashTable->getSize(), h.buckets) << h.message;
        EXPECT_EQ(lastStatuses(2), QStringList({h.message, "White to move"}));
        EXPECT_EQ(group(g, "tableGroup")->checkedAction(), item(g, h.item)) << h.message;
    }
    // The size in force again: the table and what it holds stay.
    const TransTable* table = engine.shared.HashTable.get();
    item(g, "mb8")->trigger();
    EXPECT_EQ(engine.shared.HashTable.get(), table);
    EXPECT_EQ(lastStatuses(2), QStringList({"hashsize is 8 megabytes", "White to move"}));
}

TEST_F(Window, EngineTakesTheSideItIsGivenAndTheBoardTurns) {
    GUI& g = open();
    // Copies from before the turn. Qt's y grows downwards, so the larger y is nearer the bottom.
    const QRect a1 = view().Pos[sq("a1")]->geometry(), h8 = view().Pos[sq("h8")]->geometry();
    EXPECT_GT(a1.y(), h8.y());  // White at the bottom

    item(g, "white")->trigger();
    EXPECT_EQ(g.game().engineSide, Side::WHITE);
    EXPECT_TRUE(statusLines().contains("Computer plays white"));
    EXPECT_TRUE(view().isFlipped());
    EXPECT_LT(view().Pos[sq("a1")]->geometry().y(), view().Pos[sq("h8")]->geometry().y());
    // White is to move: the engine moves now.
    EXPECT_TRUE(g.play().thinking());
    // The move is played only once the search has ended, so the plies and the log are read after
    // this wait.
    waitForEngine();
    // Asserted, not just expected, because entry(0) below needs a first ply.
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "best move is " + entry(0));
    EXPECT_EQ(lastStatus(), "Black to move");
    EXPECT_EQ(group(g, "sideGroup")->checkedAction(), item(g, "white"));

    item(g, "black")->trigger();
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
    EXPECT_FALSE(view().isFlipped());
    // Black is to move now, so the engine moves again, as Black.
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 2);
    // One move for each side: it is the person's turn again, so the engine stops here.
    EXPECT_EQ(board.turn, Side::WHITE);
}

TEST_F(Window, ExitAsksTheOwnerToEndTheLoop) {
    GUI& g = open();
    // A spy records only what is emitted after it is made, so it comes before the trigger. The
    // item emits the signal once and leaves ending the loop to whoever listens.
    QSignalSpy spy(&g, &GUI::exitRequested);
    item(g, "exit")->trigger();
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
