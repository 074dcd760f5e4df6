#pragma once

// Start-up between the front end's start and the first game screen, and the
// release of everything it made at exit.  The library paths come first
// (data/lib_paths.h: set_lib_directories).

// Shows the news, makes sure the score file exists, loads the nineteen data
// files, allocates the game's arrays, builds the allocation tables and reads
// "pref.prf", with a progress note for each step.  Returns only on success:
// every failure ends the program with a message.
void initialize_game_data();

// Frees everything initialize_game_data made, in reverse, and the paths.
void release_game_data();

// Writes a progress note on the bottom row and refreshes the terminal.
void show_init_note(const char* text);

// Ends the program with text, an empty line and the advice to check the
// library directory.
[[noreturn]] void fail_with_lib_help(const char* text);

// The loaders, one per data file, in the order start-up runs them: each
// loads its file (cache or text) with the record count the "limits" record
// gives and publishes the records and pools.  0, or non-zero when the count
// cannot be had (parse and cache failures end the program).
int load_limits();
int load_room();
int load_terrain();
int load_object();
int load_artifact();
int load_ego_item();
int load_flavor();
int load_monster();
int load_vault();
int load_p_hist();
int load_p_race();
int load_p_class();
int load_style();
int load_spell();
int load_rune();
int load_dungeon();
int load_store();
int load_shop_own();
int load_cost_adj();

// The macro, string and message tables, the level grids and lists, the
// player's carried items and the option defaults.  Returns 0, or 1 before
// the "limits" record is loaded.
int allocate_game_arrays();
