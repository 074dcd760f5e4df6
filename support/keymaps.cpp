/*
 * Maps key bytes, separately for the original and roguelike sets, to owned copies of action texts.
 * Setting an entry releases its old text, and lookups hand out the stored pointer itself.
 */
#include "support/keymaps.h"

#include "support/option_words.h"
#include "support/player_link.h"
#include "support/runtime.h"

char* keymap_table[KEY_SET_COUNT][256];

int current_key_set()
{
    return player_link.options[OPT_rogue_like_commands] ? KEY_SET_ROGUELIKE : KEY_SET_ORIGINAL;
}

int set_keymap_action(int key_set, int key, const char* action)
{
    if (key_set < 0 || key_set >= KEY_SET_COUNT) return -1;
    // The mask keeps the index in 0..255 even for a sign-extended char: -126 becomes 130.
    char*& entry = keymap_table[key_set][key & 0xFF];
    free_text(entry);
    entry = duplicate_text(action);
    return 0;
}

const char* get_keymap_action(int key_set, int key)
{
    if (key_set < 0 || key_set >= KEY_SET_COUNT) return nullptr;
    return keymap_table[key_set][key & 0xFF];
}

int find_key_for_command(int key_set, int command)
{
    for (int key = 0; key < 256; ++key) {
        const char* action = get_keymap_action(key_set, key);
        if (action != nullptr && static_cast<unsigned char>(action[0]) == (command & 0xFF) &&
            action[1] == '\0')
            return key;
    }
    return command;
}

void free_keymap_tables()
{
    for (auto& set : keymap_table)
        for (char*& entry : set) {
            free_text(entry);
            // Null keeps later lookups from returning freed text.
            entry = nullptr;
        }
}
