// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text rules used throughout: trimming, strict 32-bit integers, and the
// saturated integers of limits that may exceed them.

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Text {

// Removes characters of code 32 or less at both ends.
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// A signed decimal 32-bit integer filling the whole text, or nothing.
inline std::optional<int32_t> tryParseInt(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') {  // an explicit plus sign is a decimal integer too
        ++first;
        if (first == last || *first == '-') return std::nullopt;
    }
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

// A signed decimal integer of any length filling the whole text, held at the
// 64-bit limits when it lies beyond them; nothing when it is not a number.
inline std::optional<int64_t> tryParseSaturated(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-') return std::nullopt;
    }
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ptr != last) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return *first == '-' ? INT64_MIN : INT64_MAX;
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// As tryParseInt, throwing std::invalid_argument naming the text when it fails.
inline int32_t parseInt(std::string_view s) {
    if (auto v = tryParseInt(s)) return *v;
    throw std::invalid_argument("not a 32-bit integer: \"" + std::string(s) + "\"");
}

}  // namespace Text
