#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"

// A small world for the player's tests: one race, two classes (a fighter
// and a caster), a few style entries and spells, a fixed set of terrains,
// one location, empty item and monster lists and level grids drawn from a
// picture.  The player starts at level 10 with every stat at 18.
//
// Picture characters: '#' wall, '.' floor, '+' closed door, '<' up and '>'
// down staircase, '~' shallow water, 'W' deep water, '%' filled (lava),
// '1' a shop entrance, ':' rubble (climbed), '@' floor with the player.
// Everything outside the picture is permanent wall.
struct play_world {
    enum terrain_number : int {
        T_NONE = 0,
        T_FLOOR = 1,
        T_WALL = 2,
        T_DOOR = 3,
        T_SHALLOW = 4,
        T_DEEP = 5,
        T_UP_STAIR = 6,
        T_DOWN_STAIR = 7,
        T_FILLED = 8,
        T_SHOP = 9,
        T_RUBBLE = 10,
        T_PERMANENT = 11,
        T_OPEN_DOOR = 12,
        TERRAIN_SLOTS = 13,
    };
    static constexpr int FIGHTER = 1;
    static constexpr int CASTER = 2;

    limits_def limits{};
    terrain_def terrains[TERRAIN_SLOTS]{};
    std::vector<char> names;
    p_race_def races[2]{};
    p_class_def classes[3]{};
    style_def styles[4]{};
    spell_def spells[6]{};
    dungeon_def dungeons[3]{};

    void set_up();
    void tear_down();

    // Paints the picture at row 0, column 0 and places the player at '@'.
    void draw_level(const std::vector<std::string>& rows);
    // Marks every grid of the level remembered (or not).
    void remember_all(bool remembered = true);

    std::uint32_t add_name(const char* text);
};
