// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's file and what was saved: the file Save Game writes to without
// asking, the format it is written in, and the moves as last saved, loaded or
// started, against which moves not saved yet are told.
//
// Two formats: the window's own record (".txt": eight tag lines, then the
// moves in the record's notation, which holds nothing else) and PGN (".pgn",
// which keeps tags, comments, glyphs, variations, clocks and an analysis).
// The name of a file says its format.

#include <cstdint>
#include <string>
#include <vector>

enum class GameFormat { RECORD, PGN };

class GameFile {
public:
    // The extension of a format, without its dot: "txt", "pgn".
    static const char* extension(GameFormat format);
    // The format a file of this name is written in: by its extension (".pgn",
    // ".txt", in any case), fallback for any other name.
    static GameFormat formatFor(const std::string& path, GameFormat fallback);

    const std::string& path() const { return filePath; }
    // The format the game is saved in: its file's, or for a game without a
    // file the one that keeps what it has (PGN for a game taken up from PGN).
    GameFormat format() const { return fileFormat; }
    // The game is the file's at path now, in format.
    void set(const std::string& path, GameFormat format);
    // No file (a new game, a paste): saved in format when asked for one.
    void clear(GameFormat format);

    void markSaved(const std::vector<int32_t>& moves) { savedMoves = moves; }
    // Whether the game has moves that are not in what was last saved.
    bool unsaved(const std::vector<int32_t>& moves) const { return !moves.empty() && moves != savedMoves; }

private:
    std::string filePath;
    GameFormat fileFormat = GameFormat::RECORD;
    std::vector<int32_t> savedMoves;
};
