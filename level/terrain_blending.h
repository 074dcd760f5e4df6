#pragma once

// Laying a new terrain onto a grid that already holds one: the grid becomes
// the new terrain, stays, mixes the two (lava into water, ice into water,
// water of two depths) or takes a transition of one of them, then a random
// variant of the result; a tree that stands spreads its influence to the
// neighbours.  The caller keeps (y, x) within rows 1..64, columns 1..196.
void blend_terrain_at(int y, int x, int terrain);

// What laying new_terrain over old_terrain gives before the random variants:
// a fixed pair, else the first general rule that applies.
int mix_terrains(int old_terrain, int new_terrain);

// The variant step alone, for d = 1..100: what result R becomes when laid
// over old terrain O.  Exposed for the tests of the table.
int pick_blend_variant(int result, int old_terrain, int d);
