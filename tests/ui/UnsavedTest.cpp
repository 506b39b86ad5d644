// Moves not saved are not dropped without asking: before a new game, a load, Exit and the close
// button.

#include "WindowFixture.h"

namespace {

TEST_F(Window, UnsavedMovesAreNotDroppedWithoutAsking) {
    GUI& g = open();
    item(g, "newGame")->trigger();  // nothing played: nothing to ask
    EXPECT_EQ(questions, 0);
    drag("e2", "e4");
    waitForEngine();

    answer = QMessageBox::Cancel;
    item(g, "newGame")->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(board.recordedPlies(), 2);
    QSignalSpy exits(&g, &GUI::exitRequested);
    item(g, "exit")->trigger();
    EXPECT_EQ(exits.count(), 0);
    EXPECT_FALSE(g.close());  // the close button asks too
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(questions, 3);

    // Save: the file is written, then the new game starts.
    answer = QMessageBox::Save;
    const std::string path = (dir / "kept.txt").string();
    chooseFile(path);
    item(g, "newGame")->trigger();
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(board.recordedPlies(), 0);
    const PgnRead kept = PgnReader::read(readFile(path));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.game.moves.size(), 2u);

    // Saved, then loaded: nothing new to ask about.
    g.files().load(QString::fromStdString(path));
    item(g, "newGame")->trigger();
    EXPECT_EQ(questions, 4);

    answer = QMessageBox::Discard;
    drag("d2", "d4");
    waitForEngine();
    item(g, "exit")->trigger();
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(questions, 5);
}

TEST_F(Window, TheQuestionAboutUnsavedMovesIsAMessageBox) {
    // The window as it comes, with its own question.
    gui = std::make_unique<GUI>(board, writer, engine);
    GUI& g = *gui;
    g.show();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    item(g, "newGame")->trigger();
    EXPECT_EQ(asked, "The game has moves that were not saved. Save them?");
    EXPECT_EQ(board.recordedPlies(), 2);
}

}  // namespace
