#pragma once

// The "/" command: what a map symbol stands for, and the known races drawn
// with it (or all, the uniques, the others, or those whose name holds a
// text), paged through with their recall, unsorted or by kills or depth.

inline constexpr int SYMBOL_DESCRIPTION_COUNT = 92;

// Each text is the symbol, ":" and what it stands for.
extern const char* const symbol_descriptions[SYMBOL_DESCRIPTION_COUNT];

void identify_symbol();

// The sort hooks for a list of 16-bit race indexes; `mode` points at a
// 16-bit value: 4 or more compares kills in this life first, 3 kills over
// all lives, 2 level, 1 experience, and ties fall back to the race index.
bool compare_race_entries(void* races, void* mode, int i, int j);
void swap_race_entries(void* races, void* ignored, int i, int j);

// Row 0: the race's name and its default and current glyphs.
void draw_race_symbol_header(int race);
