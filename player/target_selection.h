#pragma once

#include <cstdint>

#include "level/level_grids.h"

// The look and target screen: the interesting grids of the map panel as a
// list of points sorted by distance from the player, stepped through with
// the keys of the look line, and a free cursor mode for any grid.

// The points, rows and columns apart, as the sort callbacks expect them.
// They live here rather than in the level's scratch list, which the view
// recomputation that pending changes may run also writes into.
inline constexpr int TARGET_POINT_LIMIT = GRID_LIST_SIZE;
extern std::uint8_t target_point_y[TARGET_POINT_LIMIT];
extern std::uint8_t target_point_x[TARGET_POINT_LIMIT];
extern int target_point_count;

// '*': choose a target among the targetable monsters.
void set_target_command();
// 'l': look at every interesting grid.
void look_command();

// Mode 1: only grids with a targetable monster are points; mode 2: every
// interesting grid.  True when a target is set at the end.
bool run_target_selection(int mode);

// Writes the look lines of a grid at the top row and reads keys; the key
// that ended the description.  Mode bit 2: space and return go on through
// the grid's contents; else space ends at once.
int describe_grid_for_look(int y, int x, int mode, const char* help);

// Rebuilds the point list from the panel's grids (clipped to the level).
void collect_target_points(int mode);
bool is_grid_interesting(int y, int x);
// The sort callbacks over (target_point_y, target_point_x).
bool compare_by_distance(void* rows, void* columns, int i, int j);
void swap_points(void* rows, void* columns, int i, int j);
// The nearest point lying in the direction (dy, dx) from (y, x); -1 none.
int pick_nearest_in_direction(int y, int x, int dy, int dx);
