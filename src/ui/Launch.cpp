// Opening the play window from the console: the application object lives in
// this frame for the window's whole life, and the console keeps being read on
// the window's thread so that "quit" still ends the program.

#include "ui/Launch.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "io/ConsoleReader.h"
#include "ui/GUI.h"
#include "ui/GameFiles.h"
#include "ui/Play.h"

namespace {

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

bool windowAvailable() { return true; }

int launchWindow(Board& board, HistoryWriter& writer, SearchPool& engine, ConsoleReader& reader, int argc, char** argv,
                 const std::string& gameFile) {
    if (!haveDisplay()) {
        std::cout << "info string the play window needs a display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset"
                  << std::endl;
        return 1;
    }
    QApplication app(argc, argv);
    // The settings kept between runs live under this name (QSettings).
    QApplication::setOrganizationName(QStringLiteral("tavrin"));
    QApplication::setApplicationName(QStringLiteral("tavrin"));
    GUI gui(board, writer, engine);
    QObject::connect(&gui, &GUI::exitRequested, &app, [&app] { app.exit(0); });

    // Lines typed while the window is open: "quit" ends the program, the rest
    // has no meaning here. The end of the input leaves the window open.
    QTimer console;
    QObject::connect(&console, &QTimer::timeout, &app, [&] {
        while (const std::optional<std::string> line = reader.poll()) {
            if (line->rfind("quit", 0) == 0) {
                gui.play().stopEngine();
                app.exit(0);
                return;
            }
        }
    });
    console.start(50);

    gui.show();
    // After the window shows: a file of several games asks which one over it.
    if (!gameFile.empty()) gui.files().load(QString::fromLocal8Bit(gameFile.c_str()));
    const int status = app.exec();
    gui.play().stopEngine();
    return status;
}
