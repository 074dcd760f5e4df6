#pragma once

#include <cstdint>

// Weighted tables by depth from which object kinds, terrains, monster races
// and ego items are drawn.  Rows are in ascending level; rows of one level
// keep the order of their records (and of a kind's allocation pairs).

struct allocation_row {
    std::int16_t index;  // object kind, terrain, monster race or ego item
    std::uint8_t level;
    std::uint8_t base_chance;      // 100 / rarity
    std::uint8_t filtered_chance;  // rewritten by the choosers when they filter
    std::uint8_t chance;           // rewritten by the choosers when they pick
};

// Levels are counted in this many slots.
inline constexpr int allocation_level_count = 128;

extern allocation_row* kind_allocation;
extern std::int16_t kind_allocation_count;
extern allocation_row* terrain_allocation;
extern std::int16_t terrain_allocation_count;
extern allocation_row* race_allocation;
extern std::int16_t race_allocation_count;
extern allocation_row* ego_allocation;
extern std::int16_t ego_allocation_count;

// Builds the four tables from the loaded records (any tables already built
// are freed first).  Record 0 is never allocated, nor the last monster race.
// Ends the program when no kind, terrain or race has a level-0 row.  Returns
// 0, or 1 without the records, with an allocation level of 128 or more or
// with more rows than a count holds (those tables stay empty).
int build_allocation_tables();

void free_allocation_tables();
