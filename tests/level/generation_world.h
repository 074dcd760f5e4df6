#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "data/allocation_tables.h"
#include "data/world_defs.h"

// A small world for the generator's placement tests: a terrain table of
// numbered roles, one location (depths 0 to 20 unless a test changes its
// zones), cleared level grids, empty item and monster lists and the player
// at depth 5, not yet placed.  Terrains are made with `make_terrain` and take
// part in picks once `build_terrain_table` has run.
struct generation_world {
    static constexpr int TERRAIN_SLOTS = 128;

    limits_def limits{};
    terrain_def terrains[TERRAIN_SLOTS]{};
    dungeon_def dungeons[1]{};
    std::vector<allocation_row> rows;

    void set_up();
    void tear_down();

    // A terrain with the flags (TF_ numbers); rarity 0 keeps it out of picks.
    void make_terrain(int terrain, std::initializer_list<int> flags, int level = 0, int rarity = 0,
                      int colour = 0);
    // The allocation table of every terrain with a rarity, by level.
    void build_terrain_table();
    // Every grid of the level gets the terrain, written directly.
    void fill_level(int terrain);
    void fill_rect(int y1, int x1, int y2, int x2, int terrain);
    void set_depth(int depth);
    // Floor item of the class on the grid; its index.
    int drop_item(int y, int x, int tval, int sval = 0);
};

// The fixed roles every test world has (others are added by the tests).
inline constexpr int W_FLOOR = 1;
inline constexpr int W_GRANITE = 56;
inline constexpr int W_BORDER = 63;
