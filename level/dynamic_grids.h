#pragma once

#include <cstdint>

// The list of the level's grids whose terrain acts by itself
// (`dynamic_grid_list` and `dynamic_grid_count` of level_grids.h).  A new
// level lists every such grid of the level; when that would overflow the
// list, it lists only those within distance 20 of the player and is rebuilt
// as he moves.  It never switches back on the same level.

inline constexpr int DYNAMIC_GRID_RANGE = 20;
// Level-wide mode stops one short of the list's size.
inline constexpr int DYNAMIC_GRID_LEVEL_LIMIT = 1535;
// The player may move this far (Chebyshev) from the centre of the last
// rebuild before the near-player list is rebuilt.
inline constexpr int DYNAMIC_GRID_REBUILD_STEP = 5;

extern bool dynamic_grids_near_player;
// Where the near-player list was last rebuilt; 255, 255 forces a rebuild.
extern std::uint8_t dynamic_grid_centre_y;
extern std::uint8_t dynamic_grid_centre_x;

// Empties the list and selects level-wide mode; the generator calls it
// before building a level.
void reset_dynamic_grids();

// Bookkeeping for a grid whose terrain became or stopped being dynamic.
void note_dynamic_grid_added(int y, int x);
void note_dynamic_grid_removed(int y, int x);

// Rebuilds the near-player list around the player's grid.
void rebuild_dynamic_grids_near_player();

// Once per player turn (with the option variant_hurt_feats): the terrains
// of the list burn, erupt, spread or change by their timers.
void process_dynamic_grids();
