#pragma once

#include <cstddef>
#include <cstdint>

// What a spell record does, in words: the long sentence of browsing and of
// an item's description, the short numeric info after a spell's name, and
// the lettered lists of the casting menus.

struct spell_def;

// Usage contexts of describe_spell_effects: how the item carrying the spell
// is used.  Any other value means cast, read, used or activated.
inline constexpr int SPELL_USE_CAST = 1;
inline constexpr int SPELL_USE_SWALLOWED = 2;  // drunk or eaten
inline constexpr int SPELL_USE_LAUNCHED = 3;   // thrown or fired

// Writes the sentence through emit_text, opening with lead_in and without a
// closing mark; level is the casting level.  True when anything was written
// (the caller then ends it).
bool describe_spell_effects(const spell_def& spell, const char* lead_in, int level,
                            bool show_numbers, int usage);

// The short info (" dam 9d8 ", " dur 10", ...) of spell_defs[spell] into out
// (size bytes, cut on a character boundary); empty for no such spell.  With
// use_level the numbers are those of the spell's casting level.
void format_spell_info(char* out, std::size_t size, int spell, bool use_level);

// The lettered list of names with their info, for items that are not books.
void print_spell_names(const std::int16_t* list, int count, int row, int column);

// The lettered table with level, mana, failure and the info or the state.
void print_spell_table(const std::int16_t* list, int count, int row, int column);
