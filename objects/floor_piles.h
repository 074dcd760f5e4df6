#pragma once

#include <cstdint>

#include "objects/item_record.h"

// Floor piles: the items of a grid chained from its `grid_item` through
// `next_in_pile`, at most FLOOR_PILE_LIMIT of them (one with
// "adult_no_stacking"), and the drop of an item near a grid.

inline constexpr int FLOOR_PILE_LIMIT = 24;

// Merges the item into the first pile item it stacks with, else links a copy
// at the head of the pile: the item_list index, 0 when the pile or the list
// refuses it.
std::int16_t add_to_floor_pile(int y, int x, const item& object);

// Drops a copy of the item near the grid as thrown, dropped and monster items
// land.  chance is the breakage chance in percent; 0 for no breakage and no
// note of an item rolling to the player's feet, -1 for no breakage with it.
void scatter_item_near(const item& object, int chance, int y, int x);

// The monster of a broken bottle or container comes out on a grid next to
// (y, x) where its race can be.
void release_bottled_monster(int race, int y, int x);

// Sets the terrain on the best free floor grid within reach of the spot;
// nothing when there is none.
void place_terrain_near(int terrain, int y, int x);

// Makes `count` good items (great when asked) and drops each near the grid
// without breakage, as acquirement does.
void acquire_items(int y, int x, int count, bool great);

// A random item or gold straight into the grid's pile, as the level
// generator and vaults place them; nothing on a grid outside the level,
// without DROP, PERMANENT, with a trap blow or already holding an item.
void place_random_item(int y, int x, bool good, bool great);
void place_random_gold(int y, int x);
