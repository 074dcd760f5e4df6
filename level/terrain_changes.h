#pragma once

// Every terrain change of the level goes through here, so that the grid
// flags, the dynamic-grid list, the items of the grid and the player's
// `outside` flag stay consistent with the terrain.

// Fixed terrain numbers of the chasm pair: a deep chasm is always ringed by
// its edge.
inline constexpr int TERRAIN_DEEP_CHASM = 141;
inline constexpr int TERRAIN_CHASM_EDGE = 142;

// The low-level change: flags, dynamic-grid list, pile and player's grid
// kept consistent; no relighting and no treasure.  Nothing happens for a
// grid off the level.
void set_grid_terrain(int y, int x, int terrain);

// The change with side effects: relights the neighbourhood, records the
// special terrain kinds of the level, fells plants that need the tree that
// went, keeps chasms ringed by their edge and drops the old terrain's
// treasure.
void change_grid_terrain(int y, int x, int terrain);

// What a terrain becomes under an action (a terrain flag number): a
// PERMANENT terrain stays itself, otherwise the first matching transition
// or else the default one.  A number outside the loaded terrain is returned
// unchanged.
int lookup_terrain_transition(int terrain, int action);

// Applies an action to the grid; a trap or door placeholder that the action
// leaves as it is becomes a concrete trap or door.
void apply_grid_action(int y, int x, int action);

// Lit terrain: GLOW, or open sky at the location's top depth by day.
bool terrain_is_lit(int terrain);

// Terrain that acts by itself each turn (INSTANT, EXPLODE, TIMED, ERUPT,
// STRIKE or SPREAD).
bool terrain_is_dynamic(int terrain);

// How many objects a HAS_ITEM or HAS_GOLD terrain leaves when it goes:
// 1d2 with DROP_1D2 plus 2d2 with DROP_2D2, at least 1.
int count_terrain_treasure(int terrain);

// The message and disturbance for a hidden monster that the change of its
// grid's terrain has uncovered and that the player now sees: "... emerges
// from the water." (`name` is the monster's name as messages show it).
void announce_emerging_monster(int monster_index, const char* name, int old_terrain);
