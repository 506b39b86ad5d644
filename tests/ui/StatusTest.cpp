// What the status pane says: after a stopped search, while the engine thinks, at a check or a mate,
// and the history pane beside it.

#include "WindowFixture.h"

namespace {

TEST_F(Window, StoppedSearchesLeaveAStatusThatSaysWhatHappened) {
    const std::string saved = (dir / "saved.pgn").string();
    { std::ofstream(saved) << "1. e4 e5 *\n"; }
    const struct {
        const char* name;
        std::function<void(GUI&)> act;
        QStringList last;  // the last status lines
    } cases[] = {
        {"new game", [](GUI& g) { item(g, "newGame")->trigger(); }, {"New game", "White to move"}},
        {"undo", [](GUI& g) { item(g, "undo")->trigger(); }, {"Took back e4", "White to move"}},
        {"load", [&](GUI& g) { g.files().load(QString::fromStdString(saved)); },
         {"Loaded " + QString::fromStdString(saved) + ": 1 move", "White to move"}},
        {"side", [](GUI& g) { item(g, "white")->trigger(); }, {"Computer plays white", "Black to move"}},
    };
    for (const auto& c : cases) {
        board.newGame();
        GUI& g = open();
        g.game().searchDepth = 40;  // a search that does not end by itself
        drag("e2", "e4");
        ASSERT_TRUE(g.play().thinking());
        c.act(g);
        EXPECT_FALSE(g.play().thinking()) << c.name;
        EXPECT_EQ(statusLines().mid(statusLines().size() - c.last.size()), c.last) << c.name;
        gui.reset();
    }
}

TEST_F(Window, SettingsChosenDuringASearchApplyFromTheNextOne) {
    GUI& g = open();
    startLongSearch();
    const TransTable* table = engine.shared.HashTable.get();
    const int search = g.runner().current();
    // The current side again: nothing changes, the search goes on, and its
    // line follows the message.
    item(g, "white")->trigger();
    EXPECT_TRUE(g.play().thinking());
    EXPECT_EQ(g.runner().current(), search);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "Computer plays white");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();

    item(g, "ply5")->trigger();
    EXPECT_TRUE(g.play().thinking());
    EXPECT_EQ(g.game().searchDepth, 5);
    EXPECT_EQ(statusLines().at(statusLines().size() - 2),
              "(from the next search: the search under way keeps its limits)");
    item(g, "mb32")->trigger();
    EXPECT_TRUE(g.play().thinking());
    EXPECT_EQ(engine.shared.HashTable.get(), table);  // the running search keeps its table
    EXPECT_EQ(statusLines().at(statusLines().size() - 2), "hashsize is 32 megabytes from the next search");
    EXPECT_TRUE(lastStatus().startsWith("Tavrin is thinking ...")) << lastStatus().toStdString();
    EXPECT_EQ(group(g, "tableGroup")->checkedAction(), item(g, "mb32"));
    EXPECT_EQ(g.runner().current(), search);
    // What the search thinks goes on showing on the last line, not the first.
    const QString first = statusLines().filter("Tavrin is thinking").first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastStatus().contains("depth"); }, 20000));
    EXPECT_EQ(statusLines().filter("Tavrin is thinking").first(), first);

    // The next search: 5 plies and the new table.
    item(g, "moveNow")->trigger();
    waitForEngine();
    drag("e7", "e5");
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(engine.shared.HASHSIZE, 1048576);
    waitForEngine();
    const QString last = statusLines().filter("Tavrin is thinking").last();
    EXPECT_TRUE(last.startsWith("Tavrin is thinking ... depth 5, ")) << last.toStdString();
}

TEST_F(Window, CheckIsMarkedOnTheBoardAndInTheStatus) {
    board.acceptFen("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2");
    GUI& g = open();
    g.game().engineSide = 0;  // the person moves both sides
    drag("f1", "b5");
    EXPECT_EQ(lastStatus(), "Check: Black to move");
    EXPECT_TRUE(view().Pos[sq("e8")]->isCheck());
    for (int s = 0; s < 64; ++s) EXPECT_EQ(view().Pos[s]->isCheck(), s == sq("e8")) << s;
    drag("c7", "c6");
    EXPECT_EQ(lastStatus(), "White to move");
    EXPECT_FALSE(view().Pos[sq("e8")]->isCheck());
}

TEST_F(Window, EnginesMateIsMarkedAndAnnounced) {
    // Black to move mates on the back rank; the engine plays Black.
    board.acceptFen("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    GUI& g = open();
    waitForEngine();
    ASSERT_EQ(board.recordedPlies(), 1);
    EXPECT_EQ(entry(0), "Ra1");
    // Said as the history writes it.
    EXPECT_TRUE(statusLines().contains("best move is Ra1#")) << statusLines().join('\n').toStdString();
    EXPECT_EQ(lastStatus(), "Checkmate, Black wins");
    EXPECT_TRUE(g.game().over);
    EXPECT_TRUE(view().Pos[sq("g1")]->isCheck());
}

TEST_F(Window, HistoryShowsMoveNumbersAndMarksTheCurrentMove) {
    GUI& g = open();
    g.game().engineSide = 0;
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5\n2. Nf3");
    auto current = [&] {
        const auto marks = history(g)->extraSelections();
        return marks.size() == 1 ? marks[0].cursor.selectedText() : QString();
    };
    EXPECT_EQ(current(), "Nf3");
    drag("b8", "c6");
    EXPECT_EQ(history(g)->toPlainText(), "1. e4 e5\n2. Nf3 Nc6");
    EXPECT_EQ(current(), "Nc6");

    // Black first, from a set-up position's number.
    board.acceptFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 12");
    EXPECT_TRUE(history(g)->toPlainText().isEmpty());
    EXPECT_EQ(current(), "");
    ASSERT_TRUE(writer.acceptMoves("e8d7 a1a7 d7e6"));
    EXPECT_EQ(history(g)->toPlainText(), "12... Kd7\n13. Ra7+ Ke6");
    EXPECT_EQ(current(), "Ke6");
}

TEST_F(Window, HistoryIsInStandardNotationWithTheResult) {
    // The pane writes checks, mates and promotions as other programs do, and
    // the result once the game is over; the record keeps its own notation.
    const struct {
        const char* fen;
        const char* moves;
        const char* pane;
        const char* entry;  // the record's last entry
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "1. Ra8# 1-0", "Ra8"},
        {"5r2/6P1/7k/8/8/8/8/K7 w - - 0 1", "g7f8q", "1. gxf8=Q+", "gxf8Q"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", "1. Kxd2 1/2-1/2", "Kxd2"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "4. Qxf7# 1-0", "Qxf7"},
        {FenWriter::START, "f2f3 e7e5 g2g4 d8h4", "1. f3 e5\n2. g4 Qh4# 0-1", "Qh4"},
    };
    for (const auto& c : cases) {
        board.acceptFen(c.fen);
        GUI& g = open();
        g.game().engineSide = 0;
        ASSERT_TRUE(writer.acceptMoves(c.moves)) << c.moves;
        EXPECT_EQ(history(g)->toPlainText(), c.pane);
        EXPECT_EQ(entry(board.recordedPlies() - 1), c.entry);
        // The mark is on the last move, not on the result.
        const auto marks = history(g)->extraSelections();
        ASSERT_EQ(marks.size(), 1);
        EXPECT_FALSE(marks[0].cursor.selectedText().contains('-')) << marks[0].cursor.selectedText().toStdString();
        gui.reset();
    }
}

}  // namespace
