#pragma once

// Effects on a whole area of the level: banishment, destruction, the
// earthquake, and light or darkness over the room around a grid.

// Asks for a monster symbol and removes every non-unique monster of it; each
// removal costs the player 1d4 hit points.  True when one went.
bool banish_monster_symbol();
// Removes every non-unique monster within distance 20, 1d3 hit points each.
bool banish_nearby_monsters();

// Wrecks the grids within the radius of the centre, the centre and the
// player's grid excepted; a player inside is flashed.
void devastate_area(int y, int x, int radius);

// Shakes the grids within the radius (at most 12) of the centre: some
// collapse, crushing or shifting the player and monsters on them.
void shake_dungeon(int y, int x, int radius);

// The room flood works over the temporary grid list with GRID_MARKED.
void mark_room_grid(int y, int x);
void light_marked_grids();
// The number of grids darkened.
int darken_marked_grids();

// A GLOOMY room refuses light, not darkness.
void light_room_around(int y, int x);
int darken_room_around(int y, int x);

// The grids the temporary list holds (the room flood's).
extern int temp_grid_count;
