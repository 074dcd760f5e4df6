#pragma once

#include "level/projection_paths.h"

// The one engine behind every bolt, beam, ball, breath and area effect: the
// path from the caster, the travel and blast pictures, the rings of the
// blast, and the handlers of terrain, floor items, monsters and the player
// on every gathered grid.
//
// Casters: negative is the player (-1 casting, never hurt by it; -2 applying
// a power to himself), 0 no creature (a trap or terrain; the projection
// starts at its target), positive a monster_list index (it starts at the
// monster's grid).

// Projection flags (one byte).  PROJ_PAST_TARGET (0x04) and
// PROJ_STOP_AT_MONSTER (0x08) come with the path tracer.
inline constexpr int PROJ_FROM_TARGET = 0x01;  // starts at the target: no travel
inline constexpr int PROJ_BEAM = 0x02;         // the source and every path grid at distance 0
inline constexpr int PROJ_TERRAIN = 0x10;
inline constexpr int PROJ_OBJECTS = 0x20;
inline constexpr int PROJ_CREATURES = 0x40;  // monsters, then the player
inline constexpr int PROJ_UNSEEN = 0x80;     // nothing is drawn

// What one call may gather: radii above the limit are taken as the limit,
// and gathering stops when the list is full.
inline constexpr int PROJECTION_RADIUS_MAX = 14;
inline constexpr int PROJECTION_GRID_MAX = 256;

// The monsters the latest projection with PROJ_CREATURES affected, and the
// grid of the last one (the monster handler counts into them).
extern int projection_hit_count;
extern int last_hit_x;
extern int last_hit_y;

// Projects from the caster toward the target grid (y, x).  True when the
// player noticed anything.
bool cast_projection(int caster, int radius, int y, int x, int damage, int effect, int flags);
