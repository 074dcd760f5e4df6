#pragma once

#include "data/world_defs.h"

// The depth bands of a surface location (a `dungeon_defs` index).  A
// location's zones run from zone 0 while their first depths strictly
// increase; the first zone that does not ends the run.

// The location's surface level: no depth above it exists there.
int get_dungeon_top_depth(int location);

// The first depth of the last zone of the run: the deepest level.
int get_dungeon_bottom_depth(int location);

// The first depth of the first town-type zone (base terrain 0), or of zone 3
// when there is none.
int get_first_open_zone_depth(int location);

// The zone that governs a depth; a depth above the top is mirrored below it.
const level_zone& find_zone_for_depth(int location, int depth);
