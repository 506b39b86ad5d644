/*
 * Turns fixed tables of choices into menu rows, and carries each choice into the game or the
 * engine runner and into QSettings. A row's action calls one of the choose methods, which changes
 * the live value, stores it and reports it to the person. restore reads the stored values back at
 * the start, and tick compares the live values with the same tables to find the rows in force. A
 * level and a clock exclude each other: choosing a level sets the clock to zero, and choosing a
 * clock lifts the depth limit.
 */
#include "ui/Levels.h"

#include <QAction>
#include <QSettings>
#include <QWidget>

#include "game/Game.h"
#include "ui/EngineRunner.h"
#include "ui/Play.h"
#include "ui/Prompts.h"

namespace {

// The keys of the settings kept between runs.
const QString DEPTH_KEY = QStringLiteral("engine/depth");
const QString TIME_KEY = QStringLiteral("engine/time");
const QString SIDE_KEY = QStringLiteral("engine/side");
const QString TABLE_KEY = QStringLiteral("engine/tableMegabytes");
const QString STRENGTH_KEY = QStringLiteral("engine/elo");
const QString THREADS_KEY = QStringLiteral("engine/threads");
// Both are kept in milliseconds; a base of 0 means the game is not on clocks.
const QString CLOCK_BASE_KEY = QStringLiteral("engine/clockBase");
const QString CLOCK_INCREMENT_KEY = QStringLiteral("engine/clockIncrement");
const QString SIZE_KEY = QStringLiteral("window/size");

constexpr int NONE = SearchLimits::NO_TIME_LIMIT, ANY = SearchLimits::NO_DEPTH_LIMIT;
// A level limits either the depth or the time of a move (in milliseconds) and leaves the other
// open. The name identifies the row both in items and in tick, so the two must agree. The rows'
// actions hold references into these tables, which therefore have to last as long as the program.
const struct Level {
    const char* name;
    const char* text;
    int depth, time;
    const char* message;
} LEVELS[] = {{"ply4", "4 Ply", 4, NONE, "Search Depth is 4 ply"},
              {"ply5", "5 Ply", 5, NONE, "Search Depth is 5 ply"},
              {"ply6", "6 Ply", 6, NONE, "Search Depth is 6 ply"},
              {"ply7", "7 Ply", 7, NONE, "Search Depth is 7 ply"},
              {"second1", "1 Second", ANY, 1000, "Search Time is 1 second"},
              {"second2", "2 Seconds", ANY, 2000, "Search Time is 2 seconds"},
              {"second5", "5 Seconds", ANY, 5000, "Search Time is 5 seconds"},
              {"second10", "10 Seconds", ANY, 10000, "Search Time is 10 seconds"}};
// Base and increment are in milliseconds: "Game 3+2" is 3 minutes, 180000, and 2 seconds a move,
// 2000.
const struct TimeControl {
    const char* name;
    const char* text;
    int64_t base, increment;
} TIME_CONTROLS[] = {{"game1", "Game 1+0", 60000, 0},
                     {"game3", "Game 3+2", 180000, 2000},
                     {"game5", "Game 5+3", 300000, 3000},
                     {"game10", "Game 10+5", 600000, 5000},
                     {"game15", "Game 15+10", 900000, 10000}};
// Matched to STRENGTHS by index, so both need the same order, and every strength needs a name
// here.
const char* const STRENGTH_NAMES[] = {"beginner", "casual", "club", "strong", "fullStrength"};
const struct TableSize {
    const char* name;
    const char* text;
    int megabytes;
} TABLES[] = {{"mb8", "8   Megabytes", 8},    {"mb16", "16  Megabytes", 16},   {"mb32", "32  Megabytes", 32},
              {"mb64", "64  Megabytes", 64},  {"mb128", "128 Megabytes", 128}, {"mb256", "256 Megabytes", 256}};
// A count of 0 stands for all cores; EngineRunner::threadsFor turns it into a number of threads.
const struct ThreadCount {
    const char* name;
    int count;
} THREADS[] = {{"threads1", 1}, {"threads2", 2}, {"threads4", 4}, {"threadsAll", 0}};

QString latin(const char* text) { return QString::fromLatin1(text); }

}  // namespace

Levels::Levels(Game& g, EngineRunner& r, Play& p, Prompts& q) : game(g), runner(r), play(p), prompts(q) {}

// The menu's name picks the table, and an unknown name gives no rows. The rows of "Threads" are
// the exception in that they are placed in the "Options" menu.
std::vector<Menus::Item> Levels::items(const QString& menu) {
    std::vector<Menus::Item> rows;
    if (menu == QStringLiteral("Difficulty")) {
        for (const Level& l : LEVELS) {
            rows.push_back({menu, latin(l.name), latin(l.text), {}, QStringLiteral("levelGroup"), true,
                            [this, &l] { chooseLevel(l.depth, l.time, l.message); }});
            // Separators follow the last depth level and the last time level, found by their
            // values: a new last row in either part of LEVELS needs this test changed too.
            if (l.depth == 7 || l.time == 10000) rows.push_back(Menus::separator(menu));
        }
        for (const TimeControl& t : TIME_CONTROLS) {
            rows.push_back({menu, latin(t.name), latin(t.text), {}, QStringLiteral("levelGroup"), true,
                            [this, &t] { chooseTimeControl(t.base, t.increment); }});
        }
        // Shares the group of the levels and time controls, since one choice among all of them is
        // in force.
        rows.push_back({menu, QStringLiteral("customClock"), QStringLiteral("Custom Clock…"), {},
                        QStringLiteral("levelGroup"), true, [this] { chooseCustomClock(); }});
        rows.push_back(Menus::separator(menu));
        for (std::size_t i = 0; i < std::size(STRENGTHS); ++i) {
            const Strength& s = STRENGTHS[i];
            rows.push_back({menu, latin(STRENGTH_NAMES[i]), latin(s.name), {}, QStringLiteral("strengthGroup"), true,
                            [this, &s] { chooseStrength(s.elo); }});
        }
    } else if (menu == QStringLiteral("TransTable")) {
        for (const TableSize& t : TABLES) {
            rows.push_back({menu, latin(t.name), latin(t.text), {}, QStringLiteral("tableGroup"), true,
                            [this, &t] { chooseTable(t.megabytes); }});
        }
    } else if (menu == QStringLiteral("Threads")) {
        for (const ThreadCount& t : THREADS) {
            const QString text = t.count == 1   ? QStringLiteral("1 Thread")
                                 : t.count > 0 ? QStringLiteral("%1 Threads").arg(t.count)
                                               : QStringLiteral("All Cores (%1 Threads)").arg(EngineRunner::threadsFor(0));
            rows.push_back({QStringLiteral("Options"), latin(t.name), text, {}, QStringLiteral("threadGroup"), true,
                            [this, &t] { chooseThreads(t.count); }});
        }
    }
    return rows;
}

// Sets the values directly instead of through the choose methods, so nothing is written back and
// no choice is announced. Stored values are checked before use, and one that fits no table row
// leaves the present setting alone.
void Levels::restore(QWidget& window) {
    QSettings settings;
    const int depth = settings.value(DEPTH_KEY, game.searchDepth).toInt();
    const int time = settings.value(TIME_KEY, game.searchTime).toInt();
    // Depth and time must match the same row: a stored pair such as 6 and 1000 is ignored as a
    // whole.
    for (const Level& l : LEVELS) {
        if (l.depth == depth && l.time == time) {
            game.searchDepth = depth;
            game.searchTime = time;
        }
    }
    const qlonglong base = settings.value(CLOCK_BASE_KEY, 0).toLongLong();
    const qlonglong increment = settings.value(CLOCK_INCREMENT_KEY, 0).toLongLong();
    // Must come after the level: choosing a clock does not store a depth, so a stored "6 Ply" may
    // have just been taken up and its limit has to be lifted again. Any positive base is accepted,
    // not just the listed ones, because a custom clock is stored here as well.
    if (base > 0 && increment >= 0) {
        game.clock.reset(base, increment);
        game.searchDepth = SearchLimits::NO_DEPTH_LIMIT;
    }
    const int side = settings.value(SIDE_KEY, game.engineSide).toInt();
    if (side == Side::WHITE || side == Side::BLACK) game.engineSide = side;
    // The fallback of 0 matches no row, so without a stored size the runner keeps the table it
    // has.
    const int megabytes = settings.value(TABLE_KEY, 0).toInt();
    for (const TableSize& t : TABLES) {
        if (t.megabytes != megabytes) continue;
        std::string error;
        runner.chooseTable(megabytes, error);
        if (!error.empty()) play.tell(QStringLiteral("hashsize stays as it was: ") + QString::fromStdString(error));
    }
    const int elo = settings.value(STRENGTH_KEY, 0).toInt();
    for (const Strength& s : STRENGTHS) {
        if (s.elo == elo) game.elo = elo;
    }
    const int count = settings.value(THREADS_KEY, 1).toInt();
    for (const ThreadCount& t : THREADS) {
        if (t.count == count) runner.chooseThreads(count);
    }
    // Without a stored size this is an invalid QSize, and the window keeps its own.
    const QSize size = settings.value(SIZE_KEY).toSize();
    if (size.isValid()) window.resize(size);
}

void Levels::rememberSize(const QWidget& window) const { QSettings().setValue(SIZE_KEY, window.size()); }

void Levels::tick(const Menus& menus, QWidget& window) const {
    const bool clocked = game.clocked();
    for (const Level& l : LEVELS)
        menus.tick(latin(l.name), !clocked && l.depth == game.searchDepth && l.time == game.searchTime);
    // The custom row is ticked when no listed control matches. A custom clock of 180000 and 2000
    // therefore ticks "Game 3+2" instead.
    bool listed = false;
    for (const TimeControl& t : TIME_CONTROLS) {
        const bool on = clocked && t.base == game.clock.base() && t.increment == game.clock.increment();
        menus.tick(latin(t.name), on);
        listed |= on;
    }
    menus.tick(QStringLiteral("customClock"), clocked && !listed);
    for (const TableSize& t : TABLES) menus.tick(latin(t.name), t.megabytes == runner.tableMegabytes());
    menus.tick(QStringLiteral("white"), game.engineSide == Side::WHITE);
    menus.tick(QStringLiteral("black"), game.engineSide == Side::BLACK);
    for (std::size_t i = 0; i < std::size(STRENGTHS); ++i)
        menus.tick(latin(STRENGTH_NAMES[i]), STRENGTHS[i].elo == game.elo);
    // The tick compares the choice itself, where 0 is all cores, while the title below shows the
    // number of threads it comes to.
    for (const ThreadCount& t : THREADS) menus.tick(latin(t.name), t.count == runner.threadsChosen());
    QString title = QStringLiteral("Tavrin - ") + QString::fromStdString(game.levelText());
    if (game.elo != 0) title += QStringLiteral(", ") + latin(Game::strengthName(game.elo));
    const int threads = EngineRunner::threadsFor(runner.threadsChosen());
    if (threads > 1) title += QStringLiteral(", %1 threads").arg(threads);
    window.setWindowTitle(title);
}

void Levels::chooseLevel(int depth, int time, const char* message) {
    // Each setting is written before its message; a search under way keeps the
    // limits it started with.
    const bool change = game.clocked() || depth != game.searchDepth || time != game.searchTime;
    // The comparison above needs the old values, so it has to stay ahead of these writes. Choosing
    // the level already in force during a search then gives the plain message.
    game.searchDepth = depth;
    game.searchTime = time;
    QSettings settings;
    settings.setValue(DEPTH_KEY, depth);
    settings.setValue(TIME_KEY, time);
    // A level of its own for each move: the game is no longer played on clocks.
    game.clock.reset(0, 0);
    // Reads the clock just set to zero; the stored base of 0 keeps restore from bringing the old
    // clock back over this level.
    rememberClock();
    if (change && play.thinking()) {
        play.print(latin(message));
        return play.tell(QStringLiteral("(from the next search: the search under way keeps its limits)"));
    }
    play.tell(latin(message));
}

void Levels::chooseTimeControl(int64_t base, int64_t increment) {
    // A search under way keeps its limits; the clocks start full for the game
    // in progress, which no longer waits after a load. They run at once once
    // the game has a move, and on White's first move before.
    game.clock.reset(base, increment);
    // Changed for the running game but not stored: DEPTH_KEY keeps the last level chosen, and
    // restore lifts the limit again when it finds a clock.
    game.searchDepth = SearchLimits::NO_DEPTH_LIMIT;
    rememberClock();
    game.waiting = false;
    if (!game.over && game.plies() > 0) game.clock.start(game.board.turn);
    play.print(QStringLiteral("Clock is %1 a game%2")
                  .arg(QString::fromStdString(game.levelText()),
                       game.over ? QStringLiteral(" from the next game") : QStringLiteral(": the clocks run")));
    if (play.thinking()) {
        play.tell(QStringLiteral("(from the next search: the search under way keeps its limits)"));
    } else {
        play.afterMove();
    }
}

// Stores whatever game.clock holds, so the clock must be reset before the call. The casts are
// needed because int64_t is long on some platforms, for which QVariant has no constructor of its
// own.
void Levels::rememberClock() const {
    QSettings settings;
    settings.setValue(CLOCK_BASE_KEY, static_cast<qlonglong>(game.clock.base()));
    settings.setValue(CLOCK_INCREMENT_KEY, static_cast<qlonglong>(game.clock.increment()));
}

// Offers the present clock as the text to edit, in minutes and seconds: 90000 and 2000 give
// "1.5+2". An empty answer changes nothing, and neither does one that cannot be read.
void Levels::chooseCustomClock() {
    const GameClock& c = game.clock;
    const QString current = game.clocked() ? QStringLiteral("%1+%2")
                                                 .arg(static_cast<double>(c.base()) / 60000.0)
                                                 .arg(c.increment() / 1000)
                                           : QStringLiteral("5+3");
    const QString text = prompts.timeControl(current).trimmed();
    if (text.isEmpty()) return play.printStanding();
    int64_t base = 0, increment = 0;
    if (!GameClock::parse(text.toStdString(), base, increment))
        return play.tell(QStringLiteral("Cannot read the clock \"%1\": write minutes+seconds, as 3+2").arg(text));
    chooseTimeControl(base, increment);
}

void Levels::chooseTable(int megabytes) {
    const QString message = QStringLiteral("hashsize is %1 megabytes").arg(megabytes);
    std::string error;
    const bool pending = runner.chooseTable(megabytes, error);
    // A refused size returns before it is stored, so the next run does not ask for it again.
    if (!error.empty()) return play.tell(QStringLiteral("hashsize stays as it was: ") + QString::fromStdString(error));
    QSettings().setValue(TABLE_KEY, megabytes);
    play.tell(pending ? message + QStringLiteral(" from the next search") : message);
}

void Levels::chooseStrength(int elo) {
    game.elo = elo;
    QSettings().setValue(STRENGTH_KEY, elo);
    const QString message = QStringLiteral("Tavrin plays at ") + latin(Game::strengthName(elo));
    play.tell(play.thinking() ? message + QStringLiteral(" from the next search") : message);
}

void Levels::chooseThreads(int count) {
    runner.chooseThreads(count);
    // Stores the choice and not the thread count it gives, so "All Cores" is worked out anew in
    // each run.
    QSettings().setValue(THREADS_KEY, count);
    const int threads = EngineRunner::threadsFor(count);
    const QString message = threads == 1 ? QStringLiteral("Tavrin thinks on 1 thread")
                                         : QStringLiteral("Tavrin thinks on %1 threads").arg(threads);
    play.tell(play.thinking() ? message + QStringLiteral(" from the next search") : message);
}

// Takes the side from the game, so engineSide must be set before the call.
void Levels::rememberSide() const { QSettings().setValue(SIDE_KEY, game.engineSide); }
