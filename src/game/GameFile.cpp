#include "game/GameFile.h"

#include <algorithm>
#include <cctype>

const char* GameFile::extension(GameFormat format) { return format == GameFormat::PGN ? "pgn" : "txt"; }

GameFormat GameFile::formatFor(const std::string& path, GameFormat fallback) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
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
}

void GameFile::clear(GameFormat format) {
    filePath.clear();
    fileFormat = format;
}
