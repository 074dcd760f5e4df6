#pragma once

#include <cstdint>

inline constexpr int MACRO_MAX = 256;

// Triggers and actions are terminated key sequences owned by the table.
struct macro_table_record {
    std::uint16_t count;
    char* triggers[MACRO_MAX];
    char* actions[MACRO_MAX];
    // Per byte value: some trigger starts with it.  Lets the key reader skip
    // the trigger scan for ordinary keys.
    std::uint8_t first_key_flags[256];
};

extern macro_table_record macro_table;

// Start-up: an empty table.  Release: frees every trigger and action.
void init_macro_tables();
void free_macro_tables();

// All four return a macro index, or -1.
int lookup_macro_equal(const char* text);
int lookup_macro_prefixed_by(const char* text);
int lookup_macro_longer(const char* text);
int lookup_longest_macro_prefix(const char* text);

// Replaces the action of an equal trigger or appends a new macro.
// -1 when either text is missing (or the trigger is empty) or the table is
// full; 0 otherwise.
int define_macro(const char* trigger, const char* action);
