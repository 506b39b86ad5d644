// The play window in a build without Qt: the driver tells the user instead.

#include "ui/Launch.h"

bool windowAvailable() { return false; }

int launchWindow(Board&, HistoryWriter&, SearchPool&, ConsoleReader&, int, char**, const std::string&) { return 1; }
