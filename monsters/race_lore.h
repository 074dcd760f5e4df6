#pragma once

#include <cstdint>

// What the player has learned of each race, one record per race in
// `lore_table` (index = race).  The record is saved per race, so its layout
// is fixed.  `known_flags` holds the known bits of the race's flag words,
// spell words and body flags, in the order of the LORE_ word numbers.

enum lore_word : int {
    LORE_FLAGS1 = 0,
    LORE_FLAGS2 = 1,
    LORE_FLAGS3 = 2,
    LORE_SPELLS1 = 3,
    LORE_SPELLS2 = 4,
    LORE_SPELLS3 = 5,
    LORE_BODY = 6,
};
inline constexpr int LORE_WORD_COUNT = 7;
inline constexpr int LORE_BLOW_SLOTS = 4;
inline constexpr std::uint16_t LORE_COUNT_MAX = 32767;

struct race_lore {
    std::uint16_t sightings;  // at most 32767
    std::uint16_t deaths;     // player deaths it caused, at most 32767
    std::uint16_t kills_this_life;
    std::uint16_t kills_all_lives;
    std::uint8_t wake_count;    // at most 255
    std::uint8_t ignore_count;  // at most 255
    std::uint8_t reserved[2];   // kept and saved, not used
    std::uint8_t drop_gold;
    std::uint8_t drop_item;
    std::uint8_t cast_innate;
    std::uint8_t cast_spell;
    std::uint8_t blow_counts[LORE_BLOW_SLOTS];
    std::uint32_t known_flags[LORE_WORD_COUNT];
};
static_assert(sizeof(race_lore) == 48);

extern race_lore* lore_table;
extern int lore_table_size;  // races covered; 0 while no table exists

// A zeroed table for `count` races (start-up); any table held is freed first.
void allocate_lore_table(int count);
void free_lore_table();

// The race's record; null for a race outside the table.
race_lore* lore_of(int race);

// ORs bits into one known word of the race's lore; nothing outside the table
// or for a word outside 0..6.
void learn_race_flags(int race, int word, std::uint32_t bits);

// Probing: the race's three flag words become known whole.
void reveal_race_flags(int monster_index);

// After a death that left items and gold: the most of each seen from one
// monster, and whether the race drops good or great things.
void note_monster_drops(int monster_index, int items, int gold);
