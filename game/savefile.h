#pragma once

#include <cstdint>
#include <cstdio>

// The savefile: one file per character holding everything needed to go on
// playing.  The first four bytes are the version, stored as they are; every
// later byte passes through the chain (stored = previous stored byte XOR
// plain byte) and into two running sums, which close the file.  The layout
// is shared with the reader (game/savefile_reader.h); a field in brackets
// there is present only while the named option is set.

inline constexpr std::uint8_t SAVE_VERSION_MAJOR = 3;
inline constexpr std::uint8_t SAVE_VERSION_MINOR = 0;
inline constexpr std::uint8_t SAVE_VERSION_PATCH = 1;

inline constexpr int SAVEFILE_PATH_SIZE = 1024;

extern char savefile_path[SAVEFILE_PATH_SIZE];  // empty: no savefile yet
extern std::uint32_t save_time;                 // seconds of the clock at the last save
extern std::uint16_t dead_character_reloads;
extern std::uint16_t save_count;  // raised before each write
// `has_saved_character` is in game/game_state.h and `saved_since_key` in
// support/key_input.h (the key reader clears it).

// The running state of the chain while a body is written or read.
struct savefile_chain {
    std::uint8_t last_stored;  // the byte last written to the file
    std::uint32_t plain_sum;
    std::uint32_t stored_sum;
};

// The chain's start value, stored as the fourth version byte.
inline constexpr std::uint8_t SAVE_CHAIN_START = 0x5A;

// Writes through ".new", keeps the old savefile as ".old" while the new one
// replaces it, and sets `has_saved_character`.  False on any failure: the
// previous savefile is then untouched and no ".new" is left.  The caller sets
// `death_cause` to the state text first.
bool write_savefile_safely();

// Creates `path` exclusively (0644), writes the whole file and flushes it to
// the disk; on failure the file is removed.  Success sets `saved_since_key`.
bool write_savefile_to(const char* path);

// The whole layout on an open stream (version bytes included).  Sets
// `save_time`, raises `save_count`; true when no write failed.
bool write_savefile_body(std::FILE* stream);
