#pragma once

// Small hand-drawn levels for the view, lighting and map display tests.
//
//   view_world world;                       // level arrays, terrain, races, kinds
//   world.draw(10, 20, {"#####",            // top-left grid (10, 20)
//                       "#.@.#",
//                       "#####"});
//
// Map characters: '#' granite wall, '%' glowing granite wall, '.' dark floor,
// ',' glowing floor, '*' lit brazier (GLOW terrain on a glowing grid), '@'
// the player on dark floor, '&' the player on glowing floor, ' ' leaves the
// grid as it was.  Glowing grids also get GRID_IN_ROOM.  Everything not
// drawn starts as open dark floor, or as permanent wall with `walled`.
//
// Terrain numbers are the fixed ones of the shipped terrain file: 0 nothing,
// 1 floor, 2 unknown trap (shown as floor), 56 granite wall, 63 permanent
// wall, 110 lit brazier.  Races: 0 the player '@', 1 a plain 'o', 2 'L' with
// HAS_LITE, 3 'G' with ATTR_CLEAR, 4 'C' with CHAR_CLEAR, 5 both clear.
// Kinds: 0 the pile '&', 1 '!' with flavor 1 ('!' in colour 4), 2 '|' with
// no flavor.

#include <cstring>
#include <initializer_list>
#include <string>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/field_of_view.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"

inline constexpr int T_NOTHING = 0;
inline constexpr int T_FLOOR = 1;
inline constexpr int T_UNKNOWN_TRAP = 2;
inline constexpr int T_GRANITE = 56;
inline constexpr int T_PERMANENT = 63;
inline constexpr int T_BRAZIER = 110;

struct view_world {
    limits_def limits{};
    terrain_def terrains[160]{};
    monster_def races[8]{};
    object_def kinds[4]{};
    flavor_def flavors[2]{};
    dungeon_def dungeons[1]{};

    explicit view_world(bool walled = false)
    {
        limits.terrain_count = 160;
        limits.race_count = 8;
        limits.kind_count = 4;
        limits.flavor_count = 2;
        limits.dungeon_count = 1;
        limits.item_list_size = 64;
        limits.monster_list_size = 64;
        for (int t = 0; t < 160; t++) {
            terrains[t].mimic = static_cast<std::uint16_t>(t);
            terrains[t].unseen = static_cast<std::uint16_t>(t);
            terrains[t].flags2 = terrain_flag_bit(TF_ATTR_LITE);
        }
        set_terrain(T_NOTHING, ' ', 1, 0);
        set_terrain(T_FLOOR, '.', 1, terrain_flag_bit(TF_LOS) | terrain_flag_bit(TF_FLOOR));
        set_terrain(T_UNKNOWN_TRAP, 'x', 8, terrain_flag_bit(TF_LOS) | terrain_flag_bit(TF_FLOOR));
        terrains[T_UNKNOWN_TRAP].mimic = T_FLOOR;
        set_terrain(T_GRANITE, '#', 1, terrain_flag_bit(TF_WALL) | terrain_flag_bit(TF_REMEMBER));
        set_terrain(T_PERMANENT, '#', 9,
                    terrain_flag_bit(TF_WALL) | terrain_flag_bit(TF_REMEMBER) |
                        terrain_flag_bit(TF_PERMANENT));
        set_terrain(T_BRAZIER, '*', 12, terrain_flag_bit(TF_LOS) | terrain_flag_bit(TF_REMEMBER));
        terrains[T_BRAZIER].flags2 |= terrain_flag_bit(TF_GLOW);
        // Dungeon zone: a base terrain, so the level is full size.
        dungeons[0].zones[0].base_terrain = T_GRANITE;

        set_race(0, '@', 1, 0, 0);
        set_race(1, 'o', 3, 0, 0);
        set_race(2, 'L', 11, 0, race_flag2_has_lite);
        set_race(3, 'G', 5, race_flag1_attr_clear, 0);
        set_race(4, 'C', 6, race_flag1_char_clear, 0);
        set_race(5, 'I', 7, race_flag1_char_clear | race_flag1_attr_clear, 0);

        kinds[0].colour = 1;
        kinds[0].symbol = '&';
        kinds[1].colour = 1;
        kinds[1].symbol = '!';
        kinds[1].flavor = 1;
        kinds[2].colour = 4;
        kinds[2].symbol = '|';
        flavors[1].colour = 4;
        flavors[1].symbol = '!';

        limits_record = &limits;
        terrain_defs = terrains;
        monster_defs = races;
        object_defs = kinds;
        flavor_defs = flavors;
        dungeon_defs = dungeons;
        allocate_level_grids();
        allocate_item_list(limits.item_list_size);
        allocate_monster_list(limits.monster_list_size);
        reset_player();
        std::memset(player_options.options, 0, sizeof player_options.options);
        fill(walled ? T_PERMANENT : T_FLOOR);
    }

    ~view_world()
    {
        free_monster_list();
        free_item_list();
        free_level_grids();
        limits_record = nullptr;
        terrain_defs = nullptr;
        monster_defs = nullptr;
        object_defs = nullptr;
        flavor_defs = nullptr;
        dungeon_defs = nullptr;
    }

    view_world(const view_world&) = delete;
    view_world& operator=(const view_world&) = delete;

    void set_terrain(int t, char symbol, int colour, std::uint32_t flags1)
    {
        terrains[t].symbol = static_cast<std::uint8_t>(symbol);
        terrains[t].colour = static_cast<std::uint8_t>(colour);
        terrains[t].default_symbol = terrains[t].symbol;
        terrains[t].default_colour = terrains[t].colour;
        terrains[t].flags1 = flags1;
    }

    void set_race(int r, char symbol, int colour, std::uint32_t flags1, std::uint32_t flags2)
    {
        races[r].symbol = static_cast<std::uint8_t>(symbol);
        races[r].colour = static_cast<std::uint8_t>(colour);
        races[r].flags1 = flags1;
        races[r].flags2 = flags2;
    }

    // The grid takes the terrain, with the sight bit its LOS flag implies.
    static void put(int y, int x, int terrain)
    {
        grid_terrain[y][x] = static_cast<std::int16_t>(terrain);
        if (terrain_has(terrain, TF_LOS))
            grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_BLOCKS_SIGHT);
        else
            grid_info[y][x] |= GRID_BLOCKS_SIGHT;
    }

    static void fill(int terrain)
    {
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                grid_info[y][x] = 0;
                put(y, x, terrain);
            }
        }
    }

    static void place_player(int y, int x)
    {
        if (is_level_grid(player.grid_y, player.grid_x) &&
            grid_monster[player.grid_y][player.grid_x] == -1)
            grid_monster[player.grid_y][player.grid_x] = 0;
        player.grid_y = static_cast<std::int16_t>(y);
        player.grid_x = static_cast<std::int16_t>(x);
        grid_monster[y][x] = -1;
    }

    static void draw(int top, int left, std::initializer_list<const char*> rows)
    {
        int y = top;
        for (const char* row : rows) {
            for (int x = left; *row; row++, x++) {
                char c = *row;
                if (c == ' ') continue;
                bool glow = c == '%' || c == ',' || c == '&' || c == '*';
                int terrain = (c == '#' || c == '%') ? T_GRANITE : c == '*' ? T_BRAZIER : T_FLOOR;
                put(y, x, terrain);
                grid_info[y][x] &= static_cast<std::uint8_t>(~(GRID_GLOWING | GRID_IN_ROOM));
                if (glow) grid_info[y][x] |= GRID_GLOWING | GRID_IN_ROOM;
                if (c == '@' || c == '&') place_player(y, x);
            }
            y++;
        }
    }

    // A monster of the race at the grid, awake and seen; its index.
    static int add_monster(int y, int x, int race)
    {
        monster record{};
        record.race = static_cast<std::int16_t>(race);
        record.visible = 1;
        record.hp = record.max_hp = 10;
        int index = install_monster_record(y, x, record);
        // Shown whatever the view says: installing refreshes visibility.
        if (index != 0) monster_list[index].visible = 1;
        return index;
    }

    // An item of the kind on top of the grid's pile; its index.
    static int add_item(int y, int x, int kind, bool noticed = true)
    {
        int index = claim_item_slot();
        item& object = item_list[index];
        object.kind = static_cast<std::int16_t>(kind);
        object.number = 1;
        object.y = static_cast<std::uint8_t>(y);
        object.x = static_cast<std::uint8_t>(x);
        object.noticed = noticed ? 1 : 0;
        object.next_in_pile = grid_item[y][x];
        grid_item[y][x] = static_cast<std::int16_t>(index);
        return index;
    }

    static bool in_view(int y, int x) { return grid_info[y][x] & GRID_IN_VIEW; }
    static bool seen(int y, int x) { return grid_info[y][x] & GRID_SEEN; }

    // One character per grid of a rectangle: 'S' seen, 'v' in view but not
    // seen, '-' neither.
    static std::string view_picture(int top, int left, int rows, int columns)
    {
        std::string picture;
        for (int y = top; y < top + rows; y++) {
            for (int x = left; x < left + columns; x++)
                picture += seen(y, x) ? 'S' : in_view(y, x) ? 'v' : '-';
            picture += '\n';
        }
        return picture;
    }
};
