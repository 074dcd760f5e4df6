#pragma once

// The town level: a 22 x 66 area inside a permanent border, up to eight shop
// buildings in two rows of four, the staircases, the player on the down
// staircase's grid, a few residents and perhaps the zone's guardian.  The
// layout comes only from the quick random stream seeded with `town_seed`, so
// a location's town looks the same on every visit; nothing of the layout
// moves the normal stream, from which the residents and the guardian come.

// Rows 1..20 and columns 1..64 are the town; the rest of the level arrays
// hold the permanent border terrain.
inline constexpr int TOWN_HEIGHT = 22;
inline constexpr int TOWN_WIDTH = 66;

// The whole town level, on grids the level generator has just cleared.
// By night or below the surface the zone's guardian comes when none is alive.
void build_town_level();

// Ground, shops, staircases and the player's grid, from the seeded stream.
void lay_out_town();

// The shop of terrain `terrain` at position a (0 upper, 1 lower row),
// b (0..3 from the left): a building when the terrain's symbol is a digit
// 0..8 or "+", and its entrance grid either way.
void place_town_shop(int terrain, int a, int b);

// How many residents a town gets: 4 by day at the location's top depth,
// 8 otherwise.
int town_resident_count(bool at_top_depth, bool day);
