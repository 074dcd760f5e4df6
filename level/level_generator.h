#pragma once

// Builds the level the player is entering.  `create_level` clears the level,
// has the dungeon or town builder fill it, rates it for the level feeling and
// builds it again when it overflows a list, when a bounded search of the
// builders found no grid, or (with auto_scum) when it is dull.

// Room types of the dungeon builder's room table.
inline constexpr int ROOM_TYPE_NONE = 0;  // no room: the roomless marker at most once
inline constexpr int ROOM_TYPE_PLAIN = 1;
inline constexpr int ROOM_TYPE_OVERLAPPING = 2;
inline constexpr int ROOM_TYPE_CROSS = 3;
inline constexpr int ROOM_TYPE_INNER = 4;
inline constexpr int ROOM_TYPE_NEST = 5;
inline constexpr int ROOM_TYPE_PIT = 6;
inline constexpr int ROOM_TYPE_LESSER_VAULT = 7;
inline constexpr int ROOM_TYPE_GREATER_VAULT = 8;
inline constexpr int ROOM_TYPE_COUNT = 9;

// Block offsets of a room type relative to the chosen block (inclusive) and
// the least depth at which it may be built.
struct room_type_row {
    int first_row;
    int last_row;
    int first_column;
    int last_column;
    int least_depth;
};
extern const room_type_row room_types[ROOM_TYPE_COUNT];

// Terrain numbers the driver lays itself (granite, the border and the
// staircases are named with the tunnels and the placement).
inline constexpr int TERRAIN_SURFACE_GROUND = 407;
inline constexpr int TERRAIN_ROOMLESS_MARKER = 471;

// Called by the game loop whenever a new level is needed.
void create_level();

// Fills the level for a zone with a base terrain.  False when a bounded
// search (the player's grid, a staircase) found nothing: the caller builds
// the level again.
bool build_dungeon_level();

// Builds a room of the type with its blocks at (by, bx), or refuses (false)
// when the depth is too shallow for it, a second nest or pit is asked for,
// its blocks leave the grid or are taken, or no room record is left.
bool try_room_in_blocks(int by, int bx, int type);

// The level feeling a rating gives: 2 above 100 down to 9 above 0, else 10
// (before the special-level and too-soon rules).
int feeling_for_rating(int rating);

// The terrain hook while a lake terrain is picked: RIVER or LAKE terrain
// whose special kinds are all on the level already (any, on a level without
// special kinds).
bool is_usable_lake_terrain(int terrain);
