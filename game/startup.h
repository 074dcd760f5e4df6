#pragma once

// Start-up between the front end's start and the first game screen, and the
// release of everything it made at exit.  The library paths come first
// (data/lib_paths.h: set_lib_directories).

// Shows the news, makes sure the score file exists, loads the nineteen data
// files in the order of data_files (data/data_files.h), allocates the
// game's arrays, builds the allocation tables and reads "pref.prf", with a
// progress note for each step.  Returns only on success:
// every failure ends the program with a message.
void initialize_game_data();

// Frees everything initialize_game_data made, in reverse, and the paths.
void release_game_data();

// Writes a progress note on the bottom row and refreshes the terminal.
void show_init_note(const char* text);

// Ends the program with text, an empty line and the advice to check the
// library directory.
[[noreturn]] void fail_with_lib_help(const char* text);

// The macro, string and message tables, the level grids and lists, the
// player's carried items and the option defaults.  Returns 0, or 1 before
// the "limits" record is loaded.
int allocate_game_arrays();
