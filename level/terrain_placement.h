#pragma once

// What the generator scatters once rooms and tunnels exist (the player's
// start, staircases, rubble, trap markers) and the weighted choice of a
// terrain by depth that turns trap and door placeholders into real ones.
// Every random search here is bounded: a search that finds nothing reports
// it, so the level generator can build the level again.

// Terrain numbers with fixed roles in placement.
inline constexpr int TERRAIN_FLOOR = 1;
inline constexpr int TERRAIN_TRAP_MARKER = 2;  // unknown trap: a placeholder
inline constexpr int TERRAIN_OPEN_DOOR = 4;
inline constexpr int TERRAIN_BROKEN_DOOR = 5;
inline constexpr int TERRAIN_UP_STAIRCASE = 6;
inline constexpr int TERRAIN_DOWN_STAIRCASE = 7;
inline constexpr int TERRAIN_CLOSED_DOOR = 32;
inline constexpr int TERRAIN_SECRET_DOOR = 48;  // placeholder
inline constexpr int TERRAIN_RUBBLE = 49;
inline constexpr int TERRAIN_RUBBLE_2 = 96;
inline constexpr int TERRAIN_TRAPPED_DOOR = 98;  // placeholder

// Selects the rows of the terrain allocation table that take part in a
// pick; none means every row.  Whoever installs it prepares the table, picks,
// removes it and prepares again.
extern bool (*terrain_hook)(int terrain);

// Each row's filtered chance: its base chance when the hook accepts it (or
// there is no hook), else 0.
void prepare_terrain_table();

// A terrain of the prepared table for the depth (sometimes much deeper, and
// leaning deeper by redraws); 0 when nothing can be picked.
int pick_terrain(int depth);

// Installs the hook, prepares, picks for the depth, then removes the hook
// and prepares again.
int pick_terrain_with_hook(bool (*hook)(int terrain), int depth);

// The trap colour of an item class: what a trap laid over it looks like.
int trap_colour_of_item(int tval, int sval);

// Make a trap or door placeholder concrete.
void choose_trap_at(int y, int x);
void choose_door_at(int y, int x);

// A terrain with ALLOC and CHEST for the current object depth; false (and
// the terrain left alone) when the table offers none.
bool pick_chest_terrain(int* terrain);

// The next three need a free grid inside the level: PLACE and DROP terrain,
// not PERMANENT, no item, no monster; otherwise they do nothing.
void set_random_trap_terrain(int y, int x);  // any ALLOC terrain
void set_unknown_trap_marker(int y, int x);  // terrain 2
void set_terrain_4_8(int y, int x);          // a chest (ALLOC and CHEST)

void set_random_door(int y, int x);
void set_door_variant_a(int y, int x);  // an opening door, mostly terrain 32
void set_door_variant_b(int y, int x);  // as a, never terrain 32
void set_door_variant_c(int y, int x);  // a door neither trapped, open nor secret
void set_door_variant_d(int y, int x);  // a trapped door
void set_terrain_48(int y, int x);

// Puts the player on a random open grid outside rooms that forbid teleport;
// false when no grid was found in a bounded search (the player is not moved).
bool place_player_randomly();

// Orthogonal neighbours with WALL terrain; neighbours off the level count
// as none.
int count_adjacent_walls(int y, int x);

void place_terrain_49_or_96(int y, int x);
void set_up_staircase(int y, int x);
void set_down_staircase(int y, int x);
// An up or down staircase as the depth allows, on a plain floor-like grid.
void place_stairs_by_depth(int y, int x);

// `count` staircases of `terrain` (which the depth may overrule) on floors
// with at least `walls` walls beside them, the requirement lowered when no
// grid has them.  False when a staircase found no floor at all.
bool scatter_stairs(int terrain, int count, int walls);

// Where a scattered thing may go.
inline constexpr int SCATTER_ANYWHERE = 0;
inline constexpr int SCATTER_OUTSIDE_ROOMS = 1;  // at the surface rooms count too
inline constexpr int SCATTER_IN_ROOMS = 2;
// What is scattered.
inline constexpr int SCATTER_RUBBLE = 1;
inline constexpr int SCATTER_TRAP_MARKER = 3;
inline constexpr int SCATTER_GOLD = 4;
inline constexpr int SCATTER_OBJECT = 5;
inline constexpr int SCATTER_TRAP_TERRAIN = 6;

// `count` things of a kind on floor grids; the scattering stops when 2001
// random grids in a row do not qualify, and then the answer is false.
bool scatter_terrain(int where, int kind, int count);
