#pragma once

#include "level/level_grids.h"

// The grid path that everything flying across the level follows, the
// yes/no question built on it, and the random pick of a grid near a centre
// that the centre can see.

// Bits of the projection flags word that the tracer reads (it ignores the
// others).
inline constexpr int PROJ_PAST_TARGET = 0x04;      // go on past the target
inline constexpr int PROJ_STOP_AT_MONSTER = 0x08;  // end at the player or a monster not hiding

// The longest path a projection or a monster's bolt test follows.
inline constexpr int PROJECTION_RANGE = 18;

// Fills `path` (room for `max` entries) with the grids from the one next to
// (y1, x1) toward (y2, x2) and returns how many it stored; 0 when source and
// target are the same grid or max is below 1.  A slanted step counts one
// and a half toward `max`.  The path ends on the first grid whose terrain
// stops projections, and before it would leave the level.
int trace_projection_path(grid_key* path, int max, int y1, int x1, int y2, int x2, int flags);

// A projection from (y1, x1) would reach (y2, x2): the path of at most 18
// ends on the target and the target's terrain lets projections in.
bool can_project_to(int y1, int x1, int y2, int x2);

// Picks a grid of rows 1..64 and columns 1..196 within distance d of
// (cy, cx) (the whole square for d of 0 or 1) that the centre can see.  The
// centre itself may be picked.  False, with *y and *x untouched, when no
// such grid turned up in PICK_SCATTER_TRIES tries.
inline constexpr int PICK_SCATTER_TRIES = 10000;
bool pick_scatter_grid(int* y, int* x, int cy, int cx, int d);
