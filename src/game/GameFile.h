// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's file and what was saved: the file Save Game writes to without
// asking, the format it is written in, and the moves as last saved, loaded or
// started, against which moves not saved yet are told.
//
// Two formats: the window's own record (".txt": eight tag lines, then the
// moves in the record's notation, which holds nothing else) and PGN (".pgn",
// which keeps tags, comments, glyphs, variations, clocks and an analysis).
// The name of a file says its format. A game of a PGN file of several is
// written back in its place there, the rest of the file as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class GameFormat { RECORD, PGN };

// Where a game that is one of several in its PGN file stands there: its
// number, and its text as the file held it when it was read or last written
// back, at its offset.
struct PlaceInFile {
    int number = 0;  // 0 while the game is its file's only one
    std::uint64_t offset = 0;
    std::string text;
};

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
    // The game is one of several in its file (set after set, which makes it
    // the only one).
    void setPlace(PlaceInFile place) { filePlace = std::move(place); }
    const PlaceInFile& place() const { return filePlace; }
    bool oneOfSeveral() const { return filePlace.number > 0; }

    // The file's bytes with the game's text at its place replaced by pgn (its
    // line ends made the file game's, its last line end left to the file), and
    // the text the game stands as there now; nothing else of the file changes.
    // None when the file no longer holds the game's text at its place.
    struct Replaced {
        std::string file, text;
    };
    std::optional<Replaced> replacedIn(std::string_view file, std::string_view pgn) const;
    // The game's text at its place is text now (once written back).
    void placeNow(std::string text) { filePlace.text = std::move(text); }

    void markSaved(const std::vector<int32_t>& moves) { savedMoves = moves; }
    // Whether the game has moves that are not in what was last saved.
    bool unsaved(const std::vector<int32_t>& moves) const { return !moves.empty() && moves != savedMoves; }

private:
    std::string filePath;
    GameFormat fileFormat = GameFormat::RECORD;
    PlaceInFile filePlace;
    std::vector<int32_t> savedMoves;
};
