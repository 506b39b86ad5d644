// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play window's test fixture: a fresh board, record and engine for each
// test, the window opened on them with its dialogs answered by the test, and
// the mouse and status helpers the window tests share. Settings live in a
// folder of the test run's own.

#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include <QAction>
#include <QActionGroup>
#include <QDate>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QAbstractButton>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include "board/Board.h"
#include "io/ConsoleReader.h"
#include "notation/FenWriter.h"
#include "notation/HistoryWriter.h"
#include "notation/PgnReader.h"
#include "search/SearchPool.h"
#include "ui/BoardView.h"
#include "search/TimeBudget.h"
#include "game/Game.h"
#include "ui/AnalysisRun.h"
#include "ui/EngineRunner.h"
#include "ui/EvalGraph.h"
#include "ui/ExplainPane.h"
#include "ui/GUI.h"
#include "ui/GameFiles.h"
#include "ui/Launch.h"
#include "ui/PieceImages.h"
#include "ui/Play.h"
#include "ui/PromotionDialog.h"
#include "ui/Prompts.h"


// Readable failure messages for Qt's strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// One fixture for every file of the window's tests: the same class in each.
namespace fs = std::filesystem;

inline int sq(const char* name) { return HistoryWriter::getNumericPosition(name); }

// The window's parts, found by their object names.
template <class T>
inline T* part(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
inline QAction* item(QWidget& g, const char* name) { return part<QAction>(g, name); }
inline QActionGroup* group(QWidget& g, const char* name) { return part<QActionGroup>(g, name); }
inline QMenu* menu(QWidget& g, const char* name) { return part<QMenu>(g, name); }
inline QLabel* label(QWidget& g, const char* name) { return part<QLabel>(g, name); }
inline QPlainTextEdit* history(QWidget& g) { return part<QPlainTextEdit>(g, "history"); }
inline QPlainTextEdit* statusLog(QWidget& g) { return part<QPlainTextEdit>(g, "status"); }
inline EvalGraph* graph(QWidget& g) { return part<EvalGraph>(g, "evalGraph"); }
inline ExplainPane* explainPane(QWidget& g) { return g.findChild<ExplainPane*>(); }
inline bool saveRecordTo(GUI& g, const QString& path) { return g.files().save(path, GameFormat::RECORD); }
inline bool savePgnTo(GUI& g, const QString& path) { return g.files().save(path, GameFormat::PGN); }
// Shows the position after ply plies, as a click on its move does.
inline void showPly(GUI& g, int ply) {
    item(g, "firstPosition")->trigger();
    for (int i = 0; i < ply; ++i) item(g, "nextMove")->trigger();
}

inline constexpr const char* TAGS =
    "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n"
    "[White \"\"]\n[Black \"\"]\n[TimeControl \"\"]\n[Result \"\"]\n";

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Settings of the runs under test live in a folder of their own, never the
// user's; it goes when the process ends.
inline const std::filesystem::path& settingsFolder() {
    static const struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tavrin_ui_settings_" + std::to_string(::getpid()));
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    return folder.path;
}

inline void useTemporarySettings() {
    QStandardPaths::setTestModeEnabled(true);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settingsFolder().string()));
}

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One application for the process; the launch tests run in a child
        // process of their own, where none exists.
        if (QApplication::instance() == nullptr) {
            // The offscreen platform says at every window that it cannot pass
            // size hints on; nothing else it says is dropped.
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (text.contains(QLatin1String("propagateSizeHints"))) return;
                std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << std::endl;
            });
            static int argc = 1;
            static char name[] = "tavrin_ui_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            QApplication::setOrganizationName(QStringLiteral("tavrin"));
            QApplication::setApplicationName(QStringLiteral("tavrin_ui_tests"));
        }
        useTemporarySettings();
    }

    void SetUp() override {
        QSettings().clear();  // every test starts from the start values
        board.newGame();
        dir = std::filesystem::temp_directory_path() /
              ("tavrin_ui_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        gui.reset();
        QSettings().clear();
        std::filesystem::remove_all(dir);
    }

    // Opens the window on the board as it stands, the engine searching 2 plies.
    // The question about unsaved moves answers `answer`; failures shown in a
    // message box are collected in errors.
    GUI& open(bool shallow = true) {
        gui = std::make_unique<GUI>(board, writer, engine);
        if (shallow) gui->game().searchDepth = 2;
        gui->prompts().askToSave = [this] {
            ++questions;
            return answer;
        };
        gui->prompts().showError = [this](const QString& text) { errors << text; };
        gui->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(gui.get()));
        return *gui;
    }
    BoardView& view() { return *part<BoardView>(*gui, "board"); }

    // A drag as the widget receives it.
    void drag(const char* from, const char* to) {
        QTest::mousePress(&view(), Qt::LeftButton, {}, view().squareCentre(sq(from)));
        QTest::mouseMove(&view(), view().squareCentre(sq(to)));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, view().squareCentre(sq(to)));
    }
    void click(const char* square) { QTest::mouseClick(&view(), Qt::LeftButton, {}, view().squareCentre(sq(square))); }
    // A drag sent to the window, which finds the widget under the cursor.
    void dragThroughWindow(const char* from, const char* to) {
        QWindow* w = gui->windowHandle();
        const QPoint a = view().mapTo(gui.get(), view().squareCentre(sq(from)));
        const QPoint b = view().mapTo(gui.get(), view().squareCentre(sq(to)));
        QTest::mousePress(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, (a + b) / 2);
        QTest::mouseMove(w, b);
        QTest::mouseRelease(w, Qt::LeftButton, {}, b);
    }
    void waitForEngine() { ASSERT_TRUE(QTest::qWaitFor([&] { return !gui->play().thinking(); }, 60000)); }
    // Starts a search that will not end by itself: the engine plays White.
    void startLongSearch() {
        gui->game().searchDepth = 40;
        item(*gui, "white")->trigger();
        ASSERT_TRUE(gui->play().thinking());
    }
    // Runs act and fails when a dialog opens meanwhile (and closes it).
    void withoutDialog(const std::function<void()>& act) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        act();
        QApplication::processEvents();  // the check runs now if nothing opened
        EXPECT_FALSE(opened) << "a dialog opened";
    }
    // Answers the next file dialog with path.
    void chooseFile(const std::string& path) {
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    QStringList statusLines() const { return statusLog(*gui)->toPlainText().split('\n'); }
    QString lastStatus() const { return statusLines().last(); }
    // The last n status lines.
    QStringList lastStatuses(int n) const { return statusLines().mid(statusLines().size() - n); }
    int linesStartingWith(const QString& prefix) const {
        int n = 0;
        for (const QString& line : statusLines()) n += line.startsWith(prefix);
        return n;
    }
    std::vector<std::string> record() const { return writer.getHistory(); }
    QString entry(int i) const { return QString::fromStdString(record()[i]).trimmed(); }

    Board board;
    HistoryWriter writer{board};
    SearchPool engine{board};
    std::unique_ptr<GUI> gui;
    std::filesystem::path dir;
    QMessageBox::StandardButton answer = QMessageBox::Discard;
    int questions = 0;
    QStringList errors;
};
