/*
 * Formats times for PGN and slips the clock command into a move's notes, where addTo finds the
 * place and command supplies the text.
 */
#include "notation/PgnClock.h"

#include <algorithm>
#include <cstdio>

std::string PgnClock::timeControl(int64_t baseMs, int64_t incrementMs) {
    return std::to_string(baseMs / 1000) + "+" + std::to_string(incrementMs / 1000);
}

std::string PgnClock::command(int64_t leftMs) {
    // Part seconds are cut off: 272999 ms gives 0:04:32, and a negative time gives 0:00:00.
    const long long seconds = std::max<int64_t>(leftMs, 0) / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "[%%clk %lld:%02lld:%02lld]", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

void PgnClock::addTo(std::string& notes, int64_t leftMs) {
    // Past the glyphs ("$1 $14 ").
    std::size_t at = 0;
    while (at < notes.size() && notes[at] == '$') {
        at = notes.find(' ', at);
        if (at == std::string::npos) at = notes.size();
        else ++at;
    }
    const std::string clock = command(leftMs);
    if (at < notes.size() && notes[at] == '{') {
        // "$1 {x}" becomes "$1 {[%clk 0:04:32] x}"; an empty comment gets no trailing blank.
        notes.insert(at + 1, notes[at + 1] == '}' ? clock : clock + ' ');
    } else if (at < notes.size()) {
        notes.insert(at, "{" + clock + "} ");
    } else {
        notes += (notes.empty() ? "{" : " {") + clock + "}";
    }
}
