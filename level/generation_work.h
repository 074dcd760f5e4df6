#pragma once

#include <cstdint>

// The dungeon builder's scratch record for one build: the rooms placed on the
// grid of 11 x 11 blocks, and the grids that tunnels note as they dig.  Every
// list is bounded; a note beyond its list's size is dropped.

inline constexpr int GEN_ROOM_CENTRES_MAX = 100;
inline constexpr int GEN_DOOR_SPOTS_MAX = 200;
inline constexpr int GEN_WALL_PIERCINGS_MAX = 500;
inline constexpr int GEN_TUNNEL_GRIDS_MAX = 900;
inline constexpr int GEN_BLOCK_ROWS = 6;
inline constexpr int GEN_BLOCK_COLUMNS = 18;
inline constexpr int GEN_BLOCK_SIZE = 11;

struct gen_grid {
    std::uint8_t y;
    std::uint8_t x;
};

struct generation_work_record {
    int room_count;
    gen_grid room_centres[GEN_ROOM_CENTRES_MAX];
    int door_spot_count;
    gen_grid door_spots[GEN_DOOR_SPOTS_MAX];  // first open grid of a tunnel after rock
    int piercing_count;
    gen_grid wall_piercings[GEN_WALL_PIERCINGS_MAX];  // where a tunnel crossed a room's outer wall
    int tunnel_count;
    gen_grid tunnel_grids[GEN_TUNNEL_GRIDS_MAX];  // rock a tunnel passes through
    int block_rows;
    int block_columns;
    std::uint8_t block_used[GEN_BLOCK_ROWS][GEN_BLOCK_COLUMNS];
    std::uint8_t pit_built;      // a nest or pit exists: at most one a level
    std::uint8_t marker_placed;  // the single roomless marker terrain is down
};

extern generation_work_record generation_work;

// Empties every list and the block map and clears both flags.
void reset_generation_work();

// Each appends a grid to its list: false, and nothing noted, when the list
// is full.  Grids are level grids (y < 66, x < 198).
bool record_room_centre(int y, int x);
bool record_door_spot(int y, int x);
bool record_wall_piercing(int y, int x);
bool record_tunnel_grid(int y, int x);

// Marks the block holding a level grid as used; grids outside the level are
// ignored.
void mark_block_used_at(int y, int x);
