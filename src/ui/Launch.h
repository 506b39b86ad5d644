// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Entry points of the play window for the driver. In a build without Qt the
// window is unavailable and launchWindow returns 1 at once, printing nothing.

#include <string>

class Board;
class HistoryWriter;
class SearchPool;
class ConsoleReader;

// Whether this build has the play window.
bool windowAvailable();

// Opens the play window on the shared board, its record and the engine, loads
// gameFile into it when one is named (a failure is shown in the window), and runs it until the
// window's Exit, its close button, or a console line beginning with "quit"
// (other console lines are ignored while the window is open). Returns 0 then.
// Without a display (none of DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM set) it
// prints one "info string" line and returns 1 without starting Qt.
int launchWindow(Board& board, HistoryWriter& writer, SearchPool& engine, ConsoleReader& reader, int argc, char** argv,
                 const std::string& gameFile = {});
