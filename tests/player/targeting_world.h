#pragma once

// The monster world set up for looking and aiming: every grid of the first
// screen in view, seen and remembered, floor and granite with display names,
// a dungeon location, and helpers that place visible monsters.

#include <string>

#include "game/game_state.h"
#include "game/player_record.h"
#include "monsters/monster_record.h"
#include "monsters/monster_world.h"
#include "support/option_words.h"

struct targeting_world : monster_world::world {
    std::string display_pool;

    targeting_world()
    {
        display_pool.assign(1, '\0');
        display_name(monster_world::FLOOR, "床");
        display_name(monster_world::GRANITE, "花崗岩");
        display_name(0, "未知の地形");
        terrain_names = display_pool.data();
        character_ready = 1;
        location.zones[0].base_terrain = monster_world::FLOOR;  // a dungeon: the full 66 x 198
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 100; x++) {
                grid_info[y][x] = GRID_IN_VIEW | GRID_SEEN | GRID_REMEMBERED;
            }
        }
    }
    ~targeting_world() { character_ready = 0; }

    void display_name(int terrain, const char* text)
    {
        terrains[terrain].display_name = static_cast<std::uint32_t>(display_pool.size());
        display_pool += text;
        display_pool += '\0';
    }

    static int visible_monster(int y, int x, int race, int hp = 100, int max_hp = 100)
    {
        const int index = place(y, x, race, max_hp);
        monster_list[index].hp = static_cast<std::int16_t>(hp);
        monster_list[index].visible = 1;
        return index;
    }

    static void wall(int y, int x) { grid_terrain[y][x] = monster_world::GRANITE; }
    static void option(int index, bool on) { player_options.options[index] = on ? 1 : 0; }
};
