#pragma once

#include <cstdint>

// Keyword lists shared by several data files, and their lookups.  A flag
// list is three tables of 32 keywords; a keyword's bit is its position, and
// one number over the three tables is table x 32 + position (0 to 95).

inline constexpr int flag_table_size = 32;
inline constexpr int effect_type_count = 105;
inline constexpr int blow_method_count = 52;

extern const char* const object_flag_keywords[3][flag_table_size];
extern const char* const monster_flag_keywords[3][flag_table_size];
// Spell numbers 96 + 32 x word + bit; two positions of the second word are
// empty and match nothing.
extern const char* const monster_spell_keywords[3][flag_table_size];
extern const char* const effect_type_names[effect_type_count];
extern const char* const blow_method_names[blow_method_count];

// Lookups compare exactly (case matters); an empty name never matches, not
// even an empty entry.

// Sets the bit of the matching keyword of a 32-keyword table in *word.
bool set_flag_by_name(const char* const table[flag_table_size], std::uint32_t* word,
                      const char* name);

// Sets the bit of the matching keyword of an 8-keyword table in *byte.
bool set_flag_byte_by_name(const char* const table[8], std::uint8_t* byte, const char* name);

// Adds the matching position (0 to 31) to *value, or 32 when none matches;
// chained over several tables this yields table x 32 + position.
bool add_keyword_index(const char* const table[flag_table_size], std::uint8_t* value,
                       const char* name);

// The same over a flag list's three tables: the bit goes to the word of the
// first table that holds the name; false when none does.
bool set_list_flag_by_name(const char* const tables[3][flag_table_size], std::uint32_t* word1,
                           std::uint32_t* word2, std::uint32_t* word3, const char* name);

// add_keyword_index chained over a flag list's three tables: adds the name's
// number (table x 32 + position) to *value; false when no table holds it.
bool add_list_keyword_index(const char* const tables[3][flag_table_size], std::uint8_t* value,
                            const char* name);

// Position of the name in a named list searched within its own length, or -1.
int find_named_entry(const char* const* list, int length, const char* name);
