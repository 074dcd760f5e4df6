#pragma once

#include <cstddef>
#include <cstdint>

// Restores a character from the savefile that game/savefile.h lays out.
// Files of versions 2.9.0 up to 3.0.1 are read, the older layouts where
// they differ.  Every count and every value used as an index or a position
// is checked against the loaded data and the level, and every read checks
// for the end of the file, so a damaged or truncated file fails the load
// with a note instead of reading out of bounds.

// The INI "Fiddle" switch: a note after each block that has loaded.
extern std::uint8_t fiddle_flag;

// The entry of the game loop.  False: the savefile is broken.  True also
// when there is no savefile or none could be opened (a new character
// follows); `has_saved_character` tells whether a living one was loaded.
bool load_saved_character();

// Reads the file at `savefile_path` whole and parses it; 0 or an error.
int open_and_read_save();

// Parses a savefile held in memory (version bytes included); 0 or an error.
// The tests and the fuzz target come in here.
int read_save_bytes(const std::uint8_t* data, std::size_t size);

// Every block in order, on the bytes handed to read_save_bytes.
int read_save_body();

// Rebuilds the random artifacts from the savefile's seed before their stored
// fields are laid over (run_artifact_randomizer).  The savefile tests' small
// world cannot hold random artifacts and sets it to null.
using artifact_regenerator_function = void (*)(std::uint32_t seed);
extern artifact_regenerator_function artifact_regenerator;

struct item;
struct store_record;

// The block readers, in file order; 0 or an error (the note is shown).
int read_save_player();
int read_save_random_artifacts();
int read_save_shop(store_record& store);
int read_save_level();
// The item record, then its fixed values from the current kind, artifact
// and ego; a kind the data no longer has (or a dropped class) leaves kind 0.
int read_saved_item(item& object);

// The version of the file being read is below x.y.z.
bool save_is_older_than(int x, int y, int z);

// Reads bytes up to and including a NUL, keeps the first `size`, and always
// ends the buffer with a NUL at `size` - 1; a text cut short loses the half
// of a double-byte character the cut would leave at its end.
void read_save_text(char* buffer, int size);

// Writes the text on the load-note row and refreshes; the row steps down
// from 2 and wraps back to 2 at 24.
void show_load_note(const char* text);

// The last note shown, for the failure report.
const char* last_load_note();
