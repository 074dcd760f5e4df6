#pragma once

#include <cstdint>

// Which grids the player sees.  The view table lists the grids of one octant
// within distance 20; `recompute_view` sweeps it through all eight octants
// from the player's grid, walls cutting off the slopes that pass through
// them.  Grids in line of sight get GRID_IN_VIEW and are listed in
// `view_list`; those also lit (by the player's light, by themselves or by a
// light-carrying monster) get GRID_SEEN.  Nothing else sets or clears those
// two bits.

inline constexpr int VIEW_RADIUS = 20;
inline constexpr int VIEW_TABLE_SIZE = 161;
inline constexpr int VIEW_SLOPE_COUNT = 126;
inline constexpr int VIEW_SLOPE_WORDS = 4;

// One grid (y, x) of octant 0, 0 <= y <= x.  Slope i is bit (i % 32) of word
// 3 - i / 32, so the first word holds slopes 96..125.
struct view_table_entry {
    std::int16_t octant_offsets[8];  // grid_key offset of the grid in each octant
    std::uint32_t slope_words[VIEW_SLOPE_WORDS];
    std::uint8_t next_along;     // entry of (y, x + 1); 0 when beyond the radius
    std::uint8_t next_diagonal;  // entry of (y + 1, x + 1); 0 when beyond
    std::uint8_t y;
    std::uint8_t x;
    std::uint8_t distance;
};

// Built once at start-up; entry 0 is (0, 0), 1 is (0, 1), 2 is (1, 1).
extern view_table_entry view_table[VIEW_TABLE_SIZE];
extern int view_table_count;

// Builds the table; an inconsistent table ends the program.
void build_view_table();

// Rebuilds the view from the player's grid and redraws only the grids whose
// seen state changed.  Builds the table first when start-up has not.
void recompute_view();

// Takes every listed grid out of view (clearing GRID_SEEN and GRID_IN_VIEW),
// redraws it and empties the list.
void clear_view();
