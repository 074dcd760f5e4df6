#pragma once

#include "level/display_modes.h"
#include "win/bitmaps.h"

// The graphics modes and the tile set of the one in effect.

inline constexpr int graphics_mode_count = 5;
inline constexpr int graphics_mode_isometric = 4;

struct graphics_mode_row {
    const char* menu_text;      // Shift-JIS
    const char* tile_set_name;  // graphics_name; null keeps it
    const char* tile_file;      // null: text only
    const char* mask_file;      // null: no mask
    int tile_size;
};

extern const graphics_mode_row graphics_modes[graphics_mode_count];

extern int graphics_mode;  // wanted (INI "Graphics"), 0 to 4
// in effect: `graphics_mode_active` of level/display_modes.h
extern int tile_source_size;  // pixels of one tile of the loaded set
extern bool tile_mask_in_use;
extern dib_image tile_image;
extern dib_image tile_mask;

// Loads the tile set (and mask) of graphics_mode from graphics_dir; false
// after warning on failure.
bool load_tile_graphics();
// Forgets the mask use and releases the tile set and mask.
void release_tile_graphics();
