// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's options, one row each: what "uci" announces, in this order, and
// what "setoption" does. A spin option is announced with the range a front
// end offers; the engine takes any value of the range it can serve (the
// tables' sizes reach well beyond what they are announced with) and holds a
// value outside it at the nearest end, saying so. Every change is answered
// with one line: "info string <reply> is <value>".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "search/SearchRequest.h"
#include "search/StrengthLimit.h"
#include "search/TimeBudget.h"

class SearchPool;

// The options a search request carries; the others live in the pool.
struct UciSettings {
    int64_t moveOverhead = TimeBudget::DEFAULT_OVERHEAD;
    int multiPV = 1;
    bool analyseMode = false;
    bool limitStrength = false;
    int elo = StrengthLimit::MAX_ELO;

    // Copies these into request.
    void fill(SearchRequest& request) const;
};

namespace UciOptions {

enum class Type { SPIN, CHECK, BUTTON };

struct Row {
    std::string_view name;
    Type type;
    // Spin: the default and the range "uci" announces; check: the default, 0 or 1.
    int defaultValue, min, max;
    // Spin: the range the engine takes.
    int lowest, highest;
    // The name the answering line gives the option.
    std::string_view reply;
    // Applies value (spin: within lowest..highest; check: 0 or 1; button: 0).
    // Throws when the value cannot be served, leaving things as they were.
    void (*apply)(SearchPool& pool, UciSettings& settings, int value);
    // The option's value now, as the answering line says it.
    std::string (*current)(const SearchPool& pool, const UciSettings& settings);
};

extern const std::array<Row, 10> ROWS;

// The row of an option's whole name, in any case; nothing when there is none.
const Row* find(std::string_view name);
// The row of an option the engine has, for the limits front ends offer (the
// window's menus); throws std::out_of_range for a name it does not have.
const Row& option(std::string_view name);
// "option name Hash type spin default 8 min 8 max 512".
std::string announcement(const Row& row);

}  // namespace UciOptions
