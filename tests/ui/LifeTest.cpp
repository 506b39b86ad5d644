// The window's life beside the engine's worker, the pieces' images and their scale, and the
// README's picture.

#include "WindowFixture.h"

namespace {

TEST_F(Window, ClosingWhileTheEngineThinksIsSafe) {
    board.acceptFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    GUI& g = open();
    item(g, "ply7")->trigger();
    item(g, "white")->trigger();
    ASSERT_TRUE(g.play().thinking());
    g.close();
    EXPECT_FALSE(g.play().thinking());
    gui.reset();
    // The engine is usable again by its owner.
    SearchRequest request;
    request.depth = 2;
    EXPECT_NE(engine.search(request), 0);
}

TEST_F(Window, PiecesScaleWithTheWindow) {
    GUI& g = open();
    EXPECT_TRUE(PieceImages::haveGlyphs());
    g.resize(700, 480);
    QApplication::processEvents();
    const int small = view().squareSize();
    g.resize(1400, 1000);
    QApplication::processEvents();
    const int large = view().squareSize();
    EXPECT_GT(large, small);
    EXPECT_EQ(view().theLabel[sq("e1")]->pixmap().size(), QSize(large, large));
    EXPECT_EQ(view().Pos[sq("e1")]->size(), QSize(large, large));
}

TEST_F(Window, PieceImagesShowBothColours) {
    // A white piece is mostly light inside, a black one dark, each with an
    // outline of the other colour.
    for (int code = 0; code < 12; ++code) {
        const QImage image = PieceImages::render(code, 64).toImage();
        int light = 0, dark = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 200) continue;
                (c.lightness() > 128 ? light : dark)++;
            }
        EXPECT_GT(light + dark, 400) << Global::pieces[code];
        if (code < 6) {
            EXPECT_GT(light, dark) << Global::pieces[code];
            EXPECT_GT(dark, 0) << Global::pieces[code];
        } else {
            EXPECT_GT(dark, light) << Global::pieces[code];
            EXPECT_GT(light, 0) << Global::pieces[code];
        }
    }
}

TEST_F(Window, WindowWithTheKingInCheckAndTheEngineThinking) {
    // 7. Qf3+ of the fried liver: Black, the engine, is in check and thinks
    // on its clock of a 5 + 3 game, for about ten seconds.
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 f3g5 d7d5 e4d5 f6d5 g5f7 e8f7 d1f3"));
    QSettings().setValue("engine/clockBase", 300000);
    QSettings().setValue("engine/clockIncrement", 3000);
    GUI& g = open(false);
    g.resize(980, 660);
    ASSERT_TRUE(g.play().thinking());
    EXPECT_EQ(g.windowTitle(), "Tavrin - 5 min + 3 s");
    EXPECT_EQ(g.game().clock.running(), Side::BLACK);
    EXPECT_TRUE(label(g, "blackClock")->isVisible());
    // Several info lines may come in at once: any depth from 5 on will do.
    const QRegularExpression deep("^Check: Tavrin is thinking \\.\\.\\. depth ([5-9]|\\d\\d+), ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep.match(lastStatus()).hasMatch(); }, 20000))
        << lastStatus().toStdString();
    EXPECT_TRUE(view().Pos[sq("f7")]->isCheck());
    EXPECT_TRUE(view().Pos[sq("f3")]->isLastMove());
    EXPECT_TRUE(history(g)->toPlainText().endsWith("6. Nxf7 Kxf7\n7. Qf3+"));
    const QImage shot = g.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Under a real display, TAVRIN_SCREENSHOT=docs/screenshot.png refreshes
    // the picture in the README, and TAVRIN_MENU_SCREENSHOT takes the
    // Difficulty menu open, its setting ticked.
    if (const char* path = std::getenv("TAVRIN_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(path));
    }
    if (const char* path = std::getenv("TAVRIN_MENU_SCREENSHOT")) {
        menu(g, "difficulty")->popup(g.mapToGlobal(g.menuBar()->actionGeometry(menu(g, "difficulty")->menuAction()).bottomLeft()));
        QTest::qWait(500);
        EXPECT_TRUE(g.screen()->grabWindow(0).copy(g.frameGeometry()).save(path));
        menu(g, "difficulty")->hide();
    }
    item(g, "moveNow")->trigger();
    waitForEngine();
}

}  // namespace
