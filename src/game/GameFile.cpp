/*
 * Ties a game to its file: path, format and, for a file of several games, its place there.
 * replacedIn builds the new contents in memory and writes nothing itself. The caller stores them
 * and then passes the returned text to placeNow, so that the next replacement finds it.
 */
#include "game/GameFile.h"

#include <algorithm>
#include <cctype>

const char* GameFile::extension(GameFormat format) { return format == GameFormat::PGN ? "pgn" : "txt"; }

GameFormat GameFile::formatFor(const std::string& path, GameFormat fallback) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder, as in "my.games/round1", which has no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fallback;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "pgn") return GameFormat::PGN;
    if (ext == "txt") return GameFormat::RECORD;
    return fallback;
}

void GameFile::set(const std::string& path, GameFormat format) {
    filePath = path;
    fileFormat = format;
    filePlace = {};
}

void GameFile::clear(GameFormat format) {
    filePath.clear();
    fileFormat = format;
    filePlace = {};
}

std::optional<GameFile::Replaced> GameFile::replacedIn(std::string_view file, std::string_view pgn) const {
    const PlaceInFile& p = filePlace;
    // The offset is tested first because substr throws when it lies past the end.
    if (p.offset > file.size() || file.substr(p.offset, p.text.size()) != p.text) return std::nullopt;
    while (!pgn.empty() && (pgn.back() == '\n' || pgn.back() == '\r')) pgn.remove_suffix(1);
    Replaced out;
    const bool crlf = p.text.find("\r\n") != std::string::npos;
    for (char c : pgn) {
        // Expects bare "\n" in pgn; a "\r\n" there would get a second "\r".
        if (c == '\n' && crlf) out.text += '\r';
        out.text += c;
    }
    out.file.reserve(file.size() - p.text.size() + out.text.size());
    out.file.append(file.substr(0, p.offset)).append(out.text).append(file.substr(p.offset + p.text.size()));
    return out;
}
