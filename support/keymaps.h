#pragma once

inline constexpr int KEY_SET_ORIGINAL = 0;
inline constexpr int KEY_SET_ROGUELIKE = 1;
inline constexpr int KEY_SET_COUNT = 2;

// Per key set and key byte, the action text the key stands for (null: the
// key is its own command).  Texts are owned by the table.
extern char* keymap_table[KEY_SET_COUNT][256];

// The set chosen by the option "rogue_like_commands".
int current_key_set();

// Stores a copy of action (null clears the entry; an empty action makes the
// key do nothing), releasing the old text.  -1 for a set out of range, else 0.
int set_keymap_action(int key_set, int key, const char* action);

// The action of a key, or null.
const char* get_keymap_action(int key_set, int key);

// The first key whose action is exactly the one command character given,
// else the command itself.
int find_key_for_command(int key_set, int command);

// Release: frees every action text.
void free_keymap_tables();
