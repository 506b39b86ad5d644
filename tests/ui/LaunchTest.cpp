// Opening the window from the console: refused without a display, closed by "quit", and opened on a
// game file.

#include "WindowFixture.h"

namespace {

TEST(Launch, WithoutADisplayItSaysSoAndReturns) {
    ASSERT_TRUE(windowAvailable());
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }
    Board board;
    HistoryWriter writer(board);
    SearchPool engine(board);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ConsoleReader reader(fds[0]);
    char name[] = "tavrin";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStdout();
    const int status = launchWindow(board, writer, engine, reader, 1, argv);
    const std::string printed = testing::internal::GetCapturedStdout();
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
    }
    ::close(fds[1]);
    EXPECT_NE(status, 0);
    EXPECT_EQ(printed.rfind("info string ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// Opens the window (with a game file when one is named) with console lines
// waiting; 0 when "quit" closed it, the other lines did nothing and the board
// holds the plies expected.
int launchAndQuit(const std::string& gameFile, int plies) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    useTemporarySettings();
    Board board;
    HistoryWriter writer(board);
    board.newGame();
    SearchPool engine(board);
    int fds[2];
    if (::pipe(fds) != 0) return 3;
    ConsoleReader reader(fds[0]);
    const char lines[] = "uci\ngo depth 3\nquit\n";
    if (::write(fds[1], lines, sizeof lines - 1) != static_cast<ssize_t>(sizeof lines - 1)) return 4;
    char name[] = "tavrin";
    char* argv[] = {name, nullptr};
    const int status = launchWindow(board, writer, engine, reader, 1, argv, gameFile);
    // The caller ends the process at once: what this process made goes now (a
    // death test's child writes its own game file too).
    std::filesystem::remove_all(settingsFolder());
    if (!gameFile.empty()) std::filesystem::remove(gameFile);
    return status == 0 && board.recordedPlies() == plies ? 0 : 5;
}

TEST(Launch, QuitOnTheConsoleClosesTheWindow) {
    // In a process of its own: the window makes the application object.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(launchAndQuit("", 0)), ::testing::ExitedWithCode(0), "");
}

TEST(Launch, OpensTheGameFileItIsGiven) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tavrin_launch_" + std::to_string(::getpid()) + ".pgn")).string();
    { std::ofstream(path) << "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n"; }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(launchAndQuit(path, 4)), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove(path);
}

}  // namespace
