#pragma once

#include <cstdint>

#include "objects/item_record.h"

// Which spells a book or rune stone offers, at what level the player's class
// gets and casts them, how often they fail, and which can be learned or cast.
// Spell numbers are spell_defs indexes; 0 is "empty".

inline constexpr int BOOK_SPELL_SLOTS = 26;  // entry 0 is menu letter "a"
inline constexpr int SPELL_NEVER_LEVEL = 100;

inline constexpr int TV_MAGIC_BOOK = 90;
inline constexpr int TV_PRAYER_BOOK = 91;
inline constexpr int TV_SONG_BOOK = 92;
inline constexpr int TV_RUNE_STONE = 93;

// Modes of spell_learnable.
inline constexpr int SPELL_TO_LEARN = 0;
inline constexpr int SPELL_TO_CAST = 1;

// The class's entry of the spell (the last of the five for the player's
// class); null when the class has none or the spell is out of the table.
struct spell_caster;
const spell_caster* class_spell_entry(int spell);

// False when the class's first spell level is above 50.
bool player_casts_spells();

bool is_book_tval(int tval);

// The item's spell list in menu order (26 entries, 0 empty) and the count of
// entries up to the last filled one.
void list_book_spells(const item& object, std::int16_t* list, int* count);

int class_level_for_spell(int spell);
int spell_casting_level(int spell);
int spell_fail_chance(int spell);
bool spell_learnable(int spell, int mode);

// Item filters: a book holding a spell of the player's class, and a book
// holding a spell the player has learned (or forgotten).
bool test_book_for_class(const item& object);
bool test_book_known(const item& object);

// The spell's display name ("" for none).
const char* spell_display_name(int spell);
// Its position in spell_order, -1 when not there.
int spell_order_position(int spell);
