#pragma once

// Small ASCII levels over a terrain table that holds the fixed terrain
// numbers with the flags the level code relies on, plus a few terrains of
// the tests' own (numbers 200 up) for trees, light, water and dynamic
// terrain.  The map is written from row 0, column 0; the rest of the level
// is the permanent wall 63.

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/allocation_tables.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dynamic_grids.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"

namespace fixture {

enum : int {
    NOTHING = 0,
    FLOOR = 1,
    TRAP_MARKER = 2,
    PIT = 20,         // a concrete trap the marker can become
    STUCK_DOOR = 34,  // a concrete door a door placeholder can become
    OPEN_DOOR = 4,
    CLOSED_DOOR = 32,
    SECRET_DOOR = 48,
    RUBBLE = 49,
    GOLD_VEIN = 54,
    GRANITE = 56,
    PERMANENT_WALL = 63,
    DEEP_CHASM = 141,
    CHASM_EDGE = 142,
    TREE = 200,
    PLANT = 201,  // needs a tree; withers to floor
    GLOWING_FLOOR = 202,
    WATER = 203,  // hides items; dries to floor
    FIRE = 204,   // INSTANT, burns out to floor
    BRIDGE = 205,
    SMOULDER = 206,       // TIMED, goes out to floor
    SPREADING = 207,      // SPREAD, dies to floor
    OPEN_GROUND = 208,    // under the sky
    CHEST = 209,          // HAS_ITEM with DROP_2D2
    WALL_OF_LIGHT = 210,  // glowing, blocks sight
    DOOR_MARKER = 211,    // a door placeholder
    TERRAIN_COUNT = 472,
};

struct terrain_row {
    int index;
    char symbol;
    const char* name;
    std::vector<int> flags;
    std::vector<std::pair<int, int>> changes;  // action, result
    int default_change = -1;                   // -1: itself
    int rarity = 0;                            // above 0: picked by level 0 draws
};

inline const std::vector<terrain_row>& terrain_rows()
{
    // clang-format off
    static const std::vector<terrain_row> rows = {
        {NOTHING, ' ', "nothing", {}, {}},
        {FLOOR, '.', "floor", {TF_FLOOR, TF_MOVE, TF_PLACE, TF_DROP, TF_LOS, TF_PROJECT}, {}},
        {TRAP_MARKER, '^', "trap marker",
         {TF_TRAP, TF_ALLOC, TF_PICK_TRAP, TF_PLACE, TF_DROP, TF_MOVE, TF_LOS, TF_PROJECT}, {}},
        {OPEN_DOOR, '\'', "open door",
         {TF_DOOR, TF_CLOSE, TF_MOVE, TF_LOS, TF_PROJECT, TF_REMEMBER}, {{TF_CLOSE, CLOSED_DOOR}}},
        {CLOSED_DOOR, '+', "closed door", {TF_DOOR, TF_OPEN, TF_REMEMBER}, {{TF_OPEN, OPEN_DOOR}}},
        {SECRET_DOOR, 's', "secret door", {TF_SECRET, TF_PICK_DOOR, TF_WALL, TF_REMEMBER},
         {{TF_SECRET, CLOSED_DOOR}}},
        {RUBBLE, ':', "rubble", {TF_TUNNEL, TF_CAN_DIG, TF_REMEMBER}, {{TF_TUNNEL, FLOOR}}},
        {GOLD_VEIN, '$', "vein with treasure",
         {TF_WALL, TF_TUNNEL, TF_HAS_GOLD, TF_DROP_1D2, TF_REMEMBER}, {{TF_TUNNEL, FLOOR}}},
        {GRANITE, '#', "granite", {TF_WALL, TF_TUNNEL, TF_REMEMBER}, {{TF_TUNNEL, FLOOR}}},
        {PERMANENT_WALL, 'X', "permanent wall", {TF_WALL, TF_PERMANENT, TF_REMEMBER},
         {{TF_TUNNEL, FLOOR}}, FLOOR},
        {DEEP_CHASM, 'v', "deep chasm", {TF_CHASM, TF_LOS, TF_PROJECT}, {}},
        {CHASM_EDGE, 'e', "chasm edge", {TF_CHASM, TF_LOS, TF_PROJECT}, {}},
        {TREE, 'T', "tree", {TF_TREE, TF_MOVE, TF_LOS, TF_PROJECT, TF_REMEMBER},
         {{TF_TUNNEL, FLOOR}}},
        {PLANT, 'p', "plant", {TF_NEED_TREE, TF_MOVE, TF_LOS, TF_PROJECT}, {{TF_NEED_TREE, FLOOR}}},
        {GLOWING_FLOOR, 'L', "glowing floor", {TF_FLOOR, TF_GLOW, TF_MOVE, TF_LOS, TF_PROJECT}, {}},
        {WATER, '~', "water",
         {TF_WATER, TF_SHALLOW, TF_HIDE_ITEM, TF_MOVE, TF_LOS, TF_PROJECT}, {}, FLOOR},
        {FIRE, 'F', "fire", {TF_INSTANT, TF_LOS, TF_PROJECT}, {{TF_INSTANT, FLOOR}}},
        {BRIDGE, '=', "bridge", {TF_BRIDGED, TF_MOVE, TF_LOS, TF_PROJECT}, {}},
        {SMOULDER, 't', "smouldering ground", {TF_TIMED, TF_LOS, TF_PROJECT}, {{TF_TIMED, FLOOR}}},
        {SPREADING, 'S', "spreading fungus", {TF_SPREAD, TF_LOS, TF_PROJECT}, {{TF_SPREAD, FLOOR}}},
        {OPEN_GROUND, 'o', "open ground", {TF_OUTSIDE, TF_FLOOR, TF_MOVE, TF_LOS, TF_PROJECT}, {}},
        {CHEST, 'c', "chest", {TF_HAS_ITEM, TF_DROP_2D2, TF_LOS, TF_PROJECT}, {{TF_OPEN, FLOOR}}},
        {WALL_OF_LIGHT, 'W', "wall of light", {TF_WALL, TF_GLOW, TF_REMEMBER}, {}},
        {PIT, 'u', "pit", {TF_TRAP, TF_MOVE, TF_LOS, TF_PROJECT, TF_REMEMBER}, {}, -1, 1},
        {STUCK_DOOR, 'd', "stuck door", {TF_DOOR, TF_BASH, TF_REMEMBER}, {}, -1, 1},
        {DOOR_MARKER, 'D', "door marker", {TF_PICK_DOOR, TF_REMEMBER}, {}},
    };
    // clang-format on
    return rows;
}

// Owns the published terrain and location records while a test runs.
struct world {
    limits_def limits{};
    std::vector<terrain_def> terrains;
    std::string names;
    dungeon_def location{};
    std::vector<allocation_row> allocation;

    world()
    {
        limits.terrain_count = TERRAIN_COUNT;
        limits.dungeon_count = 1;
        terrains.assign(TERRAIN_COUNT, terrain_def{});
        names.assign(1, '\0');
        for (int i = 0; i < TERRAIN_COUNT; i++) {
            terrains[i].default_change = static_cast<std::uint16_t>(i);
            for (terrain_change& change : terrains[i].changes) change.action = terrain_free_change;
        }
        for (const terrain_row& row : terrain_rows()) {
            terrain_def& def = terrains[row.index];
            def.name = static_cast<std::uint32_t>(names.size());
            names += row.name;
            names += '\0';
            for (int flag : row.flags) {
                std::uint32_t& word = flag < 32 ? def.flags1 : flag < 64 ? def.flags2 : def.flags3;
                word |= terrain_flag_bit(flag);
            }
            int slot = 0;
            for (auto [action, result] : row.changes) {
                def.changes[slot].action = static_cast<std::uint8_t>(action);
                def.changes[slot].result = static_cast<std::uint16_t>(result);
                slot++;
            }
            if (row.default_change >= 0) {
                def.default_change = static_cast<std::uint16_t>(row.default_change);
            }
            def.default_symbol = def.symbol = static_cast<std::uint8_t>(row.symbol);
            def.rarity = static_cast<std::uint16_t>(row.rarity);
            if (row.rarity > 0) {
                auto chance = static_cast<std::uint8_t>(100 / row.rarity);
                allocation.push_back(
                    {static_cast<std::int16_t>(row.index), 0, chance, chance, chance});
            }
        }
        terrain_allocation = allocation.data();
        terrain_allocation_count = static_cast<std::int16_t>(allocation.size());
        limits_record = &limits;
        terrain_defs = terrains.data();
        terrain_names = names.data();
        dungeon_defs = &location;  // its top depth is 0, the surface

        allocate_level_grids();
        reset_player();
        std::memset(&player_options, 0, sizeof player_options);
        reset_dynamic_grids();
        level_terrain_kinds = 0;
        game_turn = 1;
    }

    ~world()
    {
        free_level_grids();
        limits_record = nullptr;
        terrain_defs = nullptr;
        terrain_names = nullptr;
        dungeon_defs = nullptr;
        terrain_allocation = nullptr;
        terrain_allocation_count = 0;
    }

    world(const world&) = delete;
    world& operator=(const world&) = delete;
};

inline int terrain_for_symbol(char symbol)
{
    if (symbol == '@') return FLOOR;
    for (const terrain_row& row : terrain_rows()) {
        if (row.symbol == symbol) return row.index;
    }
    return PERMANENT_WALL;
}

inline char symbol_for_terrain(int terrain)
{
    for (const terrain_row& row : terrain_rows()) {
        if (row.index == terrain) return row.symbol;
    }
    return '?';
}

// Writes a grid's terrain and its sight flag directly, with no side effects.
inline void put_terrain(int y, int x, int terrain)
{
    grid_terrain[y][x] = static_cast<std::int16_t>(terrain);
    if (terrain_has(terrain, TF_LOS)) {
        grid_info[y][x] &= ~GRID_BLOCKS_SIGHT;
    } else {
        grid_info[y][x] |= GRID_BLOCKS_SIGHT;
    }
}

// Lays out a map on a level wiped of flags, items and monsters; '@' is
// floor with the player on it.
inline void load_map(std::initializer_list<const char*> rows)
{
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            grid_info[y][x] = 0;
            grid_item[y][x] = 0;
            grid_monster[y][x] = 0;
            put_terrain(y, x, PERMANENT_WALL);
        }
    }
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0' && x < LEVEL_WIDTH; x++) {
            put_terrain(y, x, terrain_for_symbol(row[x]));
            if (row[x] == '@') {
                player.grid_y = static_cast<std::int16_t>(y);
                player.grid_x = static_cast<std::int16_t>(x);
                grid_monster[y][x] = -1;
            }
        }
        y++;
    }
}

// The terrain of a row range as symbols, to compare with a map.
inline std::vector<std::string> map_rows(int top, int left, int height, int width)
{
    std::vector<std::string> rows;
    for (int y = top; y < top + height; y++) {
        std::string row;
        for (int x = left; x < left + width; x++) row += symbol_for_terrain(grid_terrain[y][x]);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace fixture
