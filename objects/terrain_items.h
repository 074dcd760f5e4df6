#pragma once

#include "objects/item_record.h"

// The object a terrain feature offers at its grid (a fountain's potion, a
// tree's fruit): the one already lying there, or a new one put into the
// grid's pile, marked IDENT_SHOWN.

// The tval `kind_has_terrain_tval` accepts while a flavored terrain draws.
extern int terrain_item_tval;
bool kind_has_terrain_tval(int kind);

// False outside the level, for a terrain that offers nothing, or when the
// pile refuses the new item.
bool make_terrain_item(item& object, int y, int x);
