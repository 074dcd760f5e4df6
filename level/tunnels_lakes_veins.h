#pragma once

// The dungeon builder's passes that shape rock rather than rooms: tunnels
// between room centres with doors where they meet, lakes and rivers of a
// zone's special terrain, mineral veins with buried treasure, and the
// wrecking of a ruined level.  Every pass stays inside the inner area of the
// level (rows 1..64, columns 1..196) and notes what it digs in the builder's
// work record.

// Terrain numbers with fixed roles in these passes (numbers of 50 and above
// count as walls in the junction test).
inline constexpr int TERRAIN_MINERAL_A = 50;
inline constexpr int TERRAIN_MINERAL_B = 51;
inline constexpr int TERRAIN_GRANITE = 56;     // the builder's fill
inline constexpr int TERRAIN_OUTER_WALL = 58;  // a room's outer wall: tunnels pierce it
inline constexpr int TERRAIN_SOLID_WALL = 59;  // never entered
inline constexpr int TERRAIN_INNER_PERMANENT = 62;
inline constexpr int TERRAIN_BORDER = 63;
inline constexpr int TERRAIN_FIRST_WALL_NUMBER = 50;
// A vein terrain plus this is its treasure-bearing form.
inline constexpr int VEIN_TREASURE_OFFSET = 4;

// Rows 1..64 and columns 1..196.
constexpr bool is_inner_grid(int y, int x)
{
    return y >= 1 && y <= 64 && x >= 1 && x <= 196;
}

// The step from the first grid toward the second, never diagonal.
void pick_direction_towards(int* dy, int* dx, int y1, int x1, int y2, int x2);
// South, north, east or west.
void pick_random_cardinal(int* dy, int* dx);

// Digs from the first grid toward the second (at most 2001 steps), noting
// door spots, then turns the rock it crossed into floor and the room walls
// it pierced into floor or doors.
void dig_tunnel_between(int y1, int x1, int y2, int x2);

// Open corridor floor (terrain 1, seen through, outside rooms) beside the
// grid, of the four orthogonal neighbours.
int count_tunnel_neighbours(int y, int x);
// Corridors meet here between two walls; off the level counts as wall.
bool is_tunnel_junction(int y, int x);
// Usually a door at a corridor junction outside rooms.
void try_junction_door(int y, int x);

// One vein from near the middle of the level in one of eight directions;
// a treasure chance of 0 buries nothing, else 1 in that many grids.
void lay_mineral_vein(int terrain, int treasure_chance);

// Up to five round areas of ruin.
void wreck_level_area();

// A lake and/or a river of the terrain from the grid; `big` makes a large
// lake.
void spread_lake_terrain(int y, int x, int terrain, bool big);
