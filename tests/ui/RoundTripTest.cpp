// The player's round trip: a PGN game from another program, with tags,
// comments, glyphs and a variation, opened in the window, played on, saved
// with Save Game, Save As and Save as PGN, and reopened, loses nothing; each
// file is read by chess.js, an independent reader, to the same position and
// comments (skipped, saying so, without node and chess.js).

#include "WindowFixture.h"

namespace {

const fs::path PEER = TAVRIN_PGN_PEER;

std::string peerMissing() {
    if (std::system("node --version >/dev/null 2>&1") != 0) return "node is not installed";
    if (!fs::exists(PEER.parent_path() / "node_modules" / "chess.js" / "package.json"))
        return "chess.js is not installed in " + PEER.parent_path().string() + " (scripts/setup.sh installs it)";
    return {};
}

using RoundTrip = Window;

TEST_F(RoundTrip, AGameFromElsewherePlayedOnAndSavedEachWayLosesNothing) {
    const std::string source = (dir / "club.pgn").string();
    { std::ofstream(source) << "[Event \"Club\"]\n[Site \"Leeds\"]\n[Date \"2024.03.09\"]\n[Round \"4\"]\n"
                               "[White \"Ann\"]\n[Black \"Bob\"]\n[Result \"*\"]\n[TimeControl \"-\"]\n"
                               "[Annotator \"Cy\"]\n\n{Notes by Cy} 1. e4 {the king's pawn} e5 2. Nf3 $1 "
                               "(2. f4 exf4 3. Nf3) Nc6 $6 {develops} 3. Bb5 a6 *\n"; }
    GUI& g = open();
    g.game().engineSide = 0;  // the person moves both sides
    ASSERT_TRUE(g.files().load(QString::fromStdString(source)));
    drag("b5", "a4");
    drag("g8", "f6");
    const std::string fen = FenWriter::fen(board);

    const std::string as = (dir / "as.pgn").string(), pgn = (dir / "pgn.pgn").string();
    withoutDialog([&] { item(g, "save")->trigger(); });  // to the file it came from, in its format
    chooseFile(as);
    item(g, "saveAs")->trigger();
    chooseFile(pgn);
    item(g, "savePgn")->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(QString::fromStdString(g.game().file.path()), QString::fromStdString(pgn));

    const std::string written = readFile(source);
    std::string flat = written;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (const char* part : {"[Event \"Club\"]", "[White \"Ann\"]", "[Black \"Bob\"]", "[Annotator \"Cy\"]",
                             "{Notes by Cy} 1. e4 {the king's pawn} 1... e5 2. Nf3 $1 (2. f4 exf4 3. Nf3)",
                             "2... Nc6 $6 {develops} 3. Bb5 a6 4. Ba4 Nf6 *"})
        EXPECT_NE(flat.find(part), std::string::npos) << part << "\n" << written;
    for (const std::string& path : {as, pgn}) EXPECT_EQ(readFile(path), written) << path;

    // Reopened, each file is the game as it was, and saved again the same.
    for (const std::string& path : {source, as, pgn}) {
        ASSERT_TRUE(g.files().load(QString::fromStdString(path))) << path;
        EXPECT_EQ(FenWriter::fen(board), fen) << path;
        EXPECT_EQ(g.files().pgn(), written) << path;
    }

    // Saved As under the record's name, the record is written, as named.
    const std::string record = (dir / "moves.txt").string();
    chooseFile(record);
    item(g, "saveAs")->trigger();
    EXPECT_EQ(readFile(record).rfind("[Event \"\"]\n", 0), 0u) << readFile(record);

    const std::string missing = peerMissing();
    if (!missing.empty()) GTEST_SKIP() << "chess.js peer not available: " << missing;
    const fs::path peerDir = dir / "peer";
    fs::create_directories(peerDir);
    for (const std::string& path : {source, as, pgn}) {
        const std::string name = fs::path(path).stem().string();
        fs::copy_file(path, peerDir / (name + ".pgn"));
        std::ofstream(peerDir / (name + ".fen")) << fen << "\n";
        std::ofstream(peerDir / (name + ".clk")) << "-\nNotes by Cy\nthe king's pawn\ndevelops\n";
    }
    const std::string command = "node '" + PEER.string() + "' read '" + peerDir.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    for (int c; (c = std::fgetc(pipe)) != EOF;) output.push_back(static_cast<char>(c));
    EXPECT_EQ(::pclose(pipe), 0) << output;
    EXPECT_NE(output.find("chess.js read 3 games"), std::string::npos) << output;
}

}  // namespace
