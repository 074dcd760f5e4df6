#pragma once

#include <cstdint>

// The character sheet on the main terminal, in two pages: page 0 the
// identity, stats, numbers, skill ratings and history; page 1 the identity,
// stats and level over the grids of what each worn item gives.

// Clears the screen and draws the page (0 or 1).
void show_character_sheet(int page);

// The parts of the pages.
void show_sheet_identity();
void show_sheet_stats();
void show_sheet_numbers();
void show_equipment_stat_grid();
void show_equipment_flag_grid();

// The glyph of each occupied equipment slot in one row, slot 24 at the
// column (row first, as every screen position).
void show_equipment_symbols(int row, int column);

// The word for a skill value over its divisor (a divisor of 0 or less
// counts as 1), with the colour to draw it in.
const char* rate_skill(int value, int divisor, std::uint8_t* colour);
