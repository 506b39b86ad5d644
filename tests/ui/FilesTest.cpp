// Saving and loading: the window's record and PGN written, read back as they were, PGN from other
// programs, failures that say where and why, the player's name.

#include "WindowFixture.h"

namespace {

TEST_F(Window, SaveWritesTheTagsThenTheRecord) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3"));
    const std::string path = (dir / "game.pgn").string();
    ASSERT_TRUE(saveRecordTo(g, QString::fromStdString(path)));
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 ");

    // Save Game writes to that file again without asking, replacing its content.
    { std::ofstream(path) << "old content that is longer than the game\n"; }
    writer.acceptMoves("b8c6");
    withoutDialog([&] { item(g, "save")->trigger(); });
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
    EXPECT_EQ(lastStatuses(2), QStringList({"Saved the game to " + QString::fromStdString(path), "White to move"}));

    // Save As asks; a cancelled dialog writes nothing.
    QTimer::singleShot(0, [&] { QApplication::activeModalWidget()->close(); });
    writer.acceptMoves("f1c4");
    item(g, "saveAs")->trigger();
    EXPECT_EQ(readFile(path), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \n");
    EXPECT_TRUE(g.game().unsaved());

    // A name typed without an extension gets the format's, ".txt" for the
    // record, and the file is the game's from then on, also for the question
    // before a new game.
    fs::create_directories(dir / "other");
    chooseFile((dir / "other" / "named").string());
    item(g, "saveAs")->trigger();
    const std::string named = (dir / "other" / "named.txt").string();
    EXPECT_EQ(readFile(named), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \nBc4 ");
    EXPECT_EQ(QString::fromStdString(g.game().file.path()), QString::fromStdString(named));
    writer.acceptMoves("g8f6");
    answer = QMessageBox::Save;
    withoutDialog([&] { item(g, "newGame")->trigger(); });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(readFile(named), std::string(TAGS) + "e4 e5 \nNf3 Nc6 \nBc4 Nf6 \n");
    EXPECT_TRUE(QString::fromStdString(g.game().file.path()).isEmpty());  // a new game has no file yet

    // The next dialog opens in the folder used last, also after a restart.
    gui.reset();
    open();
    QString folder;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    item(*gui, "load")->trigger();
    EXPECT_EQ(folder, QString::fromStdString((dir / "other").string()));
}

TEST_F(Window, SaveGameKeepsTheFormatOfTheFileLoaded) {
    // A PGN file from elsewhere is saved again as PGN; the window's own
    // record stays in its own format.
    const std::string pgn = (dir / "from elsewhere.pgn").string();
    { std::ofstream(pgn) << "[Event \"Club\"]\n[White \"Ann\"]\n\n1. e4 e5 *\n"; }
    const std::string own = (dir / "own.pgn").string();
    { std::ofstream(own) << TAGS << "e4 e5 \n"; }
    GUI& g = open();
    g.game().engineSide = 0;
    for (const std::string& path : {pgn, own}) {
        ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
        drag("g1", "f3");
        withoutDialog([&] { item(g, "save")->trigger(); });
        const PgnRead back = PgnReader::read(readFile(path));
        ASSERT_TRUE(back.ok()) << readFile(path);
        EXPECT_EQ(back.game.moves.size(), 3u) << path;
        EXPECT_EQ(back.game.tag("White"), path == pgn ? "Ann" : "") << readFile(path);
    }
    EXPECT_EQ(readFile(own), std::string(TAGS) + "e4 e5 \nNf3 ");
}

TEST_F(Window, SavedGameLoadsBackAsItWas) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 d7d5 e4d5 g8f6 f1b5 c7c6 d5c6 d8d2 b1d2 b7b6 c6c7 c8d7 c7b8n"));
    const std::string path = (dir / "game.pgn").string();
    ASSERT_TRUE(saveRecordTo(g, QString::fromStdString(path)));
    const std::vector<std::string> saved = record();
    const std::array<int, 64> position = board.piece_in_square;
    const QString pane = history(g)->toPlainText();

    item(g, "newGame")->trigger();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    item(g, "load")->trigger();
    EXPECT_EQ(history(g)->toPlainText(), pane);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(view().theLabel[s]->getPiece(), position[s]) << s;
    EXPECT_EQ(record(), saved);
    EXPECT_EQ(saved.back(), "cxb8N ");
}

TEST_F(Window, LoadedGameWaitsForThePlayer) {
    // Black is to move and the engine plays Black, yet it does not move on its
    // own: until Move Now, a side chosen, or the person's move for it.
    const std::string path = (dir / "game.pgn").string();
    { std::ofstream(path) << "1. e4 e5 2. Nf3 *\n"; }
    const QString waiting =
        "Black to move (Tavrin waits: move for it, choose its side again or press Move Now)";
    const struct {
        const char* name;
        std::function<void(GUI&)> act;
    } resumes[] = {
        {"move now", [](GUI& g) { item(g, "moveNow")->trigger(); }},
        {"side", [](GUI& g) { item(g, "black")->trigger(); }},
    };
    for (const auto& r : resumes) {
        GUI& g = open();
        ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
        EXPECT_FALSE(g.play().thinking()) << r.name;
        EXPECT_EQ(lastStatus(), waiting) << r.name;
        EXPECT_TRUE(item(g, "moveNow")->isEnabled()) << r.name;
        item(g, "ply4")->trigger();  // a setting does not end the wait
        EXPECT_FALSE(g.play().thinking()) << r.name;
        EXPECT_EQ(lastStatus(), waiting) << r.name;
        g.game().searchDepth = 2;
        r.act(g);
        EXPECT_TRUE(g.play().thinking()) << r.name;
        waitForEngine();
        EXPECT_EQ(board.recordedPlies(), 4) << r.name;
        EXPECT_EQ(lastStatus(), "White to move") << r.name;
        gui.reset();
    }

    // The person moves for the engine, then for themselves: the engine answers that.
    GUI& g = open();
    ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
    drag("b8", "c6");
    EXPECT_FALSE(g.play().thinking());
    EXPECT_EQ(lastStatus(), "White to move");
    drag("e7", "e6");  // not Black's turn now
    EXPECT_EQ(board.recordedPlies(), 4);
    drag("f1", "b5");
    EXPECT_TRUE(g.play().thinking());
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 6);
}

TEST_F(Window, GameFromASetUpPositionSavesAndLoadsBack) {
    // The promotion's record entry "b8N" reads only from the set-up position.
    const std::string source = (dir / "setup.pgn").string();
    { std::ofstream(source) << "[SetUp \"1\"]\n[FEN \"7k/1P6/8/8/8/8/6K1/8 w - - 0 1\"]\n\n*\n"; }
    GUI& g = open();
    ASSERT_TRUE(g.files().load(QString::fromStdString(source)));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<PromotionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("promoteKnight")->click();
    });
    drag("b7", "b8");
    ASSERT_EQ(board.recordedPlies(), 1);  // a knight cannot mate: the game is drawn
    const std::string fen = FenWriter::fen(board);
    const std::vector<std::string> played = record();

    // Saved through the question before a new game, to the file it came from
    // (which holds nothing the window's format leaves out), it loads back as
    // the game that was saved; saved again through the menu, it is the same file.
    answer = QMessageBox::Save;
    withoutDialog([&] { item(g, "newGame")->trigger(); });
    ASSERT_EQ(questions, 1);
    const std::string text = readFile(source);
    EXPECT_EQ(text, "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"\"]\n[Black \"\"]\n"
                    "[SetUp \"1\"]\n[FEN \"7k/1P6/8/8/8/8/6K1/8 w - - 0 1\"]\nb8N ");
    ASSERT_TRUE(g.files().load(QString::fromStdString(source))) << statusLines().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(FenWriter::fen(board), fen);
    EXPECT_EQ(record(), played);

    const std::string path = (dir / "saved.txt").string();
    chooseFile(path);
    item(g, "saveAs")->trigger();
    EXPECT_EQ(readFile(path), text);
}

TEST_F(Window, FailedLoadKeepsTheGameInProgress) {
    GUI& g = open();
    drag("e2", "e4");
    waitForEngine();
    item(g, "ply5")->trigger();
    g.game().searchDepth = 2;
    const std::vector<std::string> before = record();
    const std::string fen = FenWriter::fen(board);
    const QString pane = history(g)->toPlainText();

    const std::string corrupt = (dir / "corrupt.pgn").string();
    { std::ofstream(corrupt) << TAGS << "1. d4 d5\n2. c4+ e6\n3. Nc3 Qx9\n4. Nf3\n"; }
    const std::string binary = (dir / "binary.pgn").string();
    { std::ofstream(binary, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }
    const struct {
        std::string path;
        QString message;
    } cases[] = {
        {(dir / "missing.pgn").string(),
         "File Initialization Failed: cannot read " + QString::fromStdString((dir / "missing.pgn").string()) +
             ": No such file or directory"},
        {dir.string(), "File Initialization Failed: cannot read " + QString::fromStdString(dir.string()) +
                           ": it is a folder"},
        {corrupt, "Cannot load " + QString::fromStdString(corrupt) +
                      ": line 11: \"Qx9\" is not a legal move for Black at move 3; the game in progress is kept"},
        {binary, "Cannot load " + QString::fromStdString(binary) + ": line 1: "},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_FALSE(g.files().load(QString::fromStdString(c.path)));
        EXPECT_TRUE(statusLines().at(statusLines().size() - 2).startsWith(c.message))
            << statusLines().join('\n').toStdString();
        EXPECT_EQ(lastStatus(), "White to move");
        ASSERT_EQ(errors.size(), 1) << c.path;
        EXPECT_TRUE(errors[0].startsWith(c.message));
        // Board, record, side and settings as they were.
        EXPECT_EQ(record(), before) << c.path;
        EXPECT_EQ(FenWriter::fen(board), fen) << c.path;
        EXPECT_EQ(history(g)->toPlainText(), pane);
        EXPECT_EQ(g.game().engineSide, Side::BLACK);
        EXPECT_EQ(group(g, "levelGroup")->checkedAction(), item(g, "ply5"));
        EXPECT_FALSE(g.play().thinking());
    }

    // A search under way goes on undisturbed.
    drag("d2", "d4");
    ASSERT_TRUE(g.play().thinking());
    EXPECT_FALSE(g.files().load(QString::fromStdString(corrupt)));
    EXPECT_TRUE(g.play().thinking());
    waitForEngine();
    EXPECT_EQ(board.recordedPlies(), 4);
}

TEST_F(Window, LoadReadsPgnFromOtherPrograms) {
    // Several moves a line, comments, glyphs, a variation, Windows line ends,
    // and a set-up position.
    const struct {
        const char* text;
        const char* fen;
        const char* state;
    } cases[] = {
        {"[Event \"Casual\"]\r\n[Result \"*\"]\r\n\r\n1. e4 e5 2. Nf3 {develops} Nc6 3. Bb5 $1 (3. Bc4 Bc5) a6!?\r\n"
         "4. Bxc6 dxc6 5. O-O f6 *\r\n",
         "r1bqkbnr/1pp3pp/p1p2p2/4p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 0 6", "White to move"},
        {"[SetUp \"1\"]\n[FEN \"7k/P7/8/8/8/8/8/4K2R b K - 3 30\"]\n\n30... Kg8 31. a8=Q+ Kg7 32. O-O Kh6 *\n",
         "Q7/8/7k/8/8/8/8/5RK1 w - - 3 33", "White to move"},
        {"1. f3 e5 2. g4 Qh4# 0-1\n", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         "Checkmate, Black wins"},
    };
    GUI& g = open();
    for (const auto& c : cases) {
        const std::string path = (dir / "game.pgn").string();
        { std::ofstream(path, std::ios::binary) << c.text; }
        chooseFile(path);
        item(g, "load")->trigger();
        EXPECT_EQ(FenWriter::fen(board), c.fen) << c.text;
        EXPECT_EQ(lastStatus(), c.state) << c.text;
        EXPECT_FALSE(g.play().thinking());
        EXPECT_FALSE(g.game().unsaved());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(g.game().over);
    EXPECT_EQ(g.game().engineSide, Side::BLACK);
}

TEST_F(Window, FailedSaveSaysWhereAndWhy) {
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5"));
    // Root writes anywhere chmod forbids, so the paths are ones nobody can write.
    const std::string paths[] = {(dir / "no such folder" / "game.pgn").string(), dir.string(),
                                 "/proc/tavrin-game.pgn"};
    for (bool pgn : {false, true}) {
        for (const std::string& p : paths) {
            errors.clear();
            const QString path = QString::fromStdString(p);
            EXPECT_FALSE(pgn ? savePgnTo(g, path) : saveRecordTo(g, path)) << p;
            const QString prefix = "Cannot save the game to " + path + ": ";
            const QString message = lastStatuses(2)[0];
            EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
            EXPECT_GT(message.size(), prefix.size() + 3) << "no reason given";
            EXPECT_EQ(lastStatus(), "White to move");
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0], message);
            EXPECT_TRUE(g.game().unsaved());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(Window, SaveAsPgnWritesStandardPgn) {
    GUI& g = open();
    item(g, "ply6")->trigger();
    ASSERT_TRUE(writer.acceptMoves("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 f3g5 d7d5 e4d5 f6d5 g5f7 e8f7 d1f3"));
    const std::string path = (dir / "game.pgn").string();
    chooseFile(path);
    item(g, "savePgn")->trigger();
    const std::string text = readFile(path);
    const std::string date = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
    for (const std::string& line : {std::string("[Event \"Casual game\"]\n[Site \""), "\"]\n[Date \"" + date + "\"]\n",
                                    std::string("[Round \"-\"]\n[White \"Player\"]\n[Black \"Tavrin (6 ply)\"]\n"
                                                "[Result \"*\"]\n[ECO \"C57\"]\n"
                                                "[Opening \"Italian Game: Two Knights Defense, Fried Liver Attack\"]\n\n"
                                                "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Ng5 d5 5. exd5 Nxd5 6. Nxf7 Kxf7 7. "
                                                "Qf3+ *\n")}) {
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    EXPECT_EQ(lastStatuses(2), QStringList({"Saved the game to " + QString::fromStdString(path), "Check: Black to move"}));
    EXPECT_FALSE(g.game().unsaved());
    // The board is the game's as before.
    EXPECT_EQ(board.recordedPlies(), 13);
    EXPECT_TRUE(board.kingAttacked(Side::BLACK));
}

TEST_F(Window, SaveAsPgnKeepsWhatTheLoadedGameCarried) {
    // Black resigned: the result is the file's, not the position's.
    const std::string tags =
        "[Event \"Club championship\"]\n[Site \"Leeds\"]\n[Date \"2024.03.09\"]\n[Round \"4\"]\n"
        "[White \"Ann\"]\n[Black \"Bob\"]\n";
    const std::string more = "[Annotator \"Cy\"]\n";
    const std::string path = (dir / "club.pgn").string();
    { std::ofstream(path) << tags << "[Result \"1-0\"]\n[ECO \"C60\"]\n" << more
                          << "\n{Notes by Cy} 1. e4 {the king's pawn} e5 2. Nf3 $1 (2. f4 exf4) Nc6 3. Bb5 1-0\n"; }
    const struct {
        const char* name;
        std::function<void()> change;
        const char* result;
        // The opening as the window names the moves, in place of the file's tag.
        const char* opening;
        std::string movetext;
    } cases[] = {
        {"unchanged", [] {}, "1-0", "[ECO \"C60\"]\n[Opening \"Ruy Lopez\"]\n",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nc6\n3. Bb5 1-0\n"},
        {"a move added", [&] { drag("a7", "a6"); }, "*", "[ECO \"C70\"]\n[Opening \"Ruy Lopez: Morphy Defense\"]\n",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nc6\n3. Bb5 a6 *\n"},
        {"moves taken back and others played",
         [&] {
             item(*gui, "undo")->trigger();
             drag("g8", "f6");
         },
         "*", "[ECO \"C42\"]\n[Opening \"Petrov's Defense\"]\n",
         "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nf6 *\n"},
    };
    for (const auto& c : cases) {
        GUI& g = open();
        g.game().engineSide = 0;  // the person moves both sides
        ASSERT_TRUE(g.files().load(QString::fromStdString(path)));
        c.change();
        const std::string saved = (dir / "saved.pgn").string();
        chooseFile(saved);
        item(g, "savePgn")->trigger();
        EXPECT_EQ(readFile(saved), tags + "[Result \"" + c.result + "\"]\n" + c.opening + more + "\n" + c.movetext)
            << c.name;
        gui.reset();
    }
}

TEST_F(Window, PlayerNameIsAskedRememberedAndSaved) {
    GUI& g = open();
    QString shown;
    g.prompts().askPlayerName = [&](const QString& current) {
        shown = current;
        return QStringLiteral(" Dana ");
    };
    item(g, "playerName")->trigger();
    EXPECT_EQ(shown, "Player");
    EXPECT_EQ(lastStatuses(2), QStringList({"Player name is Dana", "White to move"}));
    g.prompts().askPlayerName = [](const QString&) { return QString(); };  // cancelled: the name stays
    item(g, "playerName")->trigger();
    gui.reset();

    open();
    EXPECT_EQ(GameFiles::playerName(), "Dana");
    ASSERT_TRUE(writer.acceptMoves("e2e4"));
    const std::string path = (dir / "named.pgn").string();
    ASSERT_TRUE(savePgnTo(*gui, QString::fromStdString(path)));
    const PgnRead back = PgnReader::read(readFile(path));
    EXPECT_EQ(back.game.tag("White"), "Dana");
    EXPECT_EQ(back.game.tag("Black"), "Tavrin (2 ply)");
}

}  // namespace

namespace {

// The save dialog offers the game's format first, with its extension: the
// record's for a new game, PGN's for a game from PGN; Save as PGN offers PGN alone.
TEST_F(Window, TheSaveDialogOffersTheGamesFormatFirst) {
    const std::string pgn = (dir / "club.pgn").string();
    { std::ofstream(pgn) << "[Event \"Club\"]\n\n1. e4 e5 *\n"; }
    GUI& g = open();
    ASSERT_TRUE(writer.acceptMoves("e2e4"));
    const struct {
        const char* item;
        bool loaded;
        QStringList filters;
        const char* suffix;
    } cases[] = {
        {"save", false, {"Tavrin records (*.txt)", "PGN files (*.pgn)", "All files (*)"}, "txt"},
        {"saveAs", true, {"PGN files (*.pgn)", "Tavrin records (*.txt)", "All files (*)"}, "pgn"},
        {"savePgn", false, {"PGN files (*.pgn)", "All files (*)"}, "pgn"},
    };
    for (const auto& c : cases) {
        if (c.loaded) {
            ASSERT_TRUE(g.files().load(QString::fromStdString(pgn)));
        }
        QStringList filters;
        QString suffix;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            dialog->reject();
        });
        item(g, c.item)->trigger();
        EXPECT_EQ(filters, c.filters) << c.item;
        EXPECT_EQ(suffix, c.suffix) << c.item;
    }
}

}  // namespace
