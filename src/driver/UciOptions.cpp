/*
 * Drives the engine's options from one table: each row holds an option's name, its ranges and two
 * functions, one applying a value and one reading it back. A setoption line is matched to its row
 * by find, then apply changes either the search pool or the UciSettings. The settings reach a
 * search only when fill copies them into its request, while pool changes act on the pool directly.
 * A new option needs a row here and the array's count raised to match.
 */
#include "driver/UciOptions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <stdexcept>

#include "eval/Evaluation2.h"
#include "search/SearchPool.h"
#include "search/TransTable.h"

void UciSettings::fill(SearchRequest& request) const {
    request.moveOverhead = moveOverhead;
    request.multiPV = multiPV;
    request.analyseMode = analyseMode;
    // An elo set while limitStrength is off stays stored, but the request carries 0 until the
    // limit is switched on, so the two options may arrive in either order.
    request.strengthElo = limitStrength ? elo : 0;
}

namespace {
using UciOptions::Row;
using UciOptions::Type;

// The argument's type picks the overload: a bool prints as a word, an int as digits. An int64_t
// fits neither better and would be ambiguous, hence the cast in the Move Overhead row.
std::string text(int v) { return std::to_string(v); }
std::string text(bool v) { return v ? "true" : "false"; }

// Undoes the multiplication in the row's apply: a value of 4 asks for 4 * EVAL_ENTRIES_PER_MB
// entries, and dividing that size gives 4 again. The size is read from the main searcher's table.
int evalMegabytes(const SearchPool& p) {
    return p.main().evaluation.EvalTable.getSize() / Evaluation2::EVAL_ENTRIES_PER_MB;
}
int pawnMegabytes(const SearchPool& p) {
    return p.main().evaluation.PawnTable.getSize() / Evaluation2::PAWN_ENTRIES_PER_MB;
}
}  // namespace

// The design's three tables come first, as front ends have always seen them.
const std::array<Row, 10> UciOptions::ROWS = {{
    {"Hash", Type::SPIN, 8, 8, 512, 1, TransTable::MAX_MEGABYTES, "hashsize",
     [](SearchPool& p, UciSettings&, int v) { p.resizeHash(TransTable::bucketsForMegabytes(v)); },
     [](const SearchPool& p, const UciSettings&) { return text(TransTable::megabytesForBuckets(p.shared.HASHSIZE)); }},
    {"Evaluation Table", Type::SPIN, 4, 1, 64, 1, INT_MAX / Evaluation2::EVAL_ENTRIES_PER_MB, "evalHash",
     [](SearchPool& p, UciSettings&, int v) { p.resizeEvalHash(v * Evaluation2::EVAL_ENTRIES_PER_MB); },
     [](const SearchPool& p, const UciSettings&) { return text(evalMegabytes(p)); }},
    {"Pawn Table", Type::SPIN, 4, 1, 64, 1, INT_MAX / Evaluation2::PAWN_ENTRIES_PER_MB, "pawnHash",
     [](SearchPool& p, UciSettings&, int v) { p.resizePawnHash(v * Evaluation2::PAWN_ENTRIES_PER_MB); },
     [](const SearchPool& p, const UciSettings&) { return text(pawnMegabytes(p)); }},
    {"Threads", Type::SPIN, 1, 1, SearchLimits::MAX_THREADS, 1, SearchLimits::MAX_THREADS, "threads",
     [](SearchPool& p, UciSettings&, int v) { p.setThreads(v); },
     [](const SearchPool& p, const UciSettings&) { return text(p.threadCount()); }},
    {"Move Overhead", Type::SPIN, TimeBudget::DEFAULT_OVERHEAD, 0, 5000, 0, 5000, "move overhead",
     [](SearchPool&, UciSettings& s, int v) { s.moveOverhead = v; },
     [](const SearchPool&, const UciSettings& s) { return text(static_cast<int>(s.moveOverhead)); }},
    {"MultiPV", Type::SPIN, 1, 1, SearchLimits::MAX_MULTIPV, 1, SearchLimits::MAX_MULTIPV, "multipv",
     [](SearchPool&, UciSettings& s, int v) { s.multiPV = v; },
     [](const SearchPool&, const UciSettings& s) { return text(s.multiPV); }},
    {"UCI_AnalyseMode", Type::CHECK, 0, 0, 1, 0, 1, "uci_analysemode",
     [](SearchPool&, UciSettings& s, int v) { s.analyseMode = v != 0; },
     [](const SearchPool&, const UciSettings& s) { return text(s.analyseMode); }},
    {"UCI_LimitStrength", Type::CHECK, 0, 0, 1, 0, 1, "uci_limitstrength",
     [](SearchPool&, UciSettings& s, int v) { s.limitStrength = v != 0; },
     [](const SearchPool&, const UciSettings& s) { return text(s.limitStrength); }},
    {"UCI_Elo", Type::SPIN, StrengthLimit::MAX_ELO, StrengthLimit::MIN_ELO, StrengthLimit::MAX_ELO,
     StrengthLimit::MIN_ELO, StrengthLimit::MAX_ELO, "uci_elo", [](SearchPool&, UciSettings& s, int v) { s.elo = v; },
     [](const SearchPool&, const UciSettings& s) { return text(s.elo); }},
    // Empties the tables and the searchers' memory of the game, as "ucinewgame" does.
    {"Clear Hash", Type::BUTTON, 0, 0, 0, 0, 0, "hash", [](SearchPool& p, UciSettings&, int) { p.clear(); },
     [](const SearchPool&, const UciSettings&) { return std::string("cleared"); }},
}};

const Row* UciOptions::find(std::string_view name) {
    const auto same = [name](const Row& row) {
        // The lengths are compared first because std::equal takes its count from name alone and
        // would run past the end of a shorter row name. It also rules out prefixes: "hash" finds
        // "Hash", "has" finds nothing.
        return row.name.size() == name.size() &&
               std::equal(name.begin(), name.end(), row.name.begin(), [](char a, char b) {
                   // tolower is undefined for negative values, which a plain char above 127 can
                   // be.
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    const auto at = std::find_if(ROWS.begin(), ROWS.end(), same);
    // The pointer leads into the constant table, so callers may keep it but must test it for null.
    return at == ROWS.end() ? nullptr : &*at;
}

// For names written in the code, where a miss is a programming error; text from input goes through
// find, which reports a miss as null.
const Row& UciOptions::option(std::string_view name) {
    if (const Row* row = find(name)) return *row;
    throw std::out_of_range("no option " + std::string(name));
}

std::string UciOptions::announcement(const Row& row) {
    std::string line = "option name " + std::string(row.name);
    switch (row.type) {
        case Type::SPIN:
            // Announces min and max, not lowest and highest: Hash shows 8 to 512 although apply is
            // given values from 1 up.
            return line + " type spin default " + text(row.defaultValue) + " min " + text(row.min) + " max " +
                   text(row.max);
        case Type::CHECK:
            // The comparison makes a bool, so the default prints as "false" and not "0".
            return line + " type check default " + text(row.defaultValue != 0);
        case Type::BUTTON:
            return line + " type button";
    }
    // Reached only if type holds none of the three enumerators.
    return line;
}
