#pragma once

// The monster world with a race allocation table over its races: each race
// gets a level and a chance, and the races named here are added for
// creation tests.  The location's first zone is a dungeon zone (base
// terrain 1); `make_town` turns it into a town zone.

#include <array>
#include <vector>

#include "data/allocation_tables.h"
#include "monster_world.h"
#include "monsters/race_allocation.h"

namespace spawn_world {

using namespace monster_world;

struct creation_world : monster_world::world {
    std::vector<allocation_row> rows;

    creation_world()
    {
        location.zones[0].base_terrain = 1;
        limits.monster_list_size = 64;
        for (int r = 1; r < RACE_COUNT; r++) {
            races[r].name = races[r].display_name;
            races[r].speed = 110;
            races[r].hit_dice = 5;
            races[r].hit_sides = 8;
            races[r].vision = 20;
            races[r].max_alive = 100;
        }
        race_filter_hook = nullptr;
        escort_leader_race = 0;
    }

    ~creation_world()
    {
        race_allocation = nullptr;
        race_allocation_count = 0;
        race_filter_hook = nullptr;
    }

    // One allocation row per (race, level, chance), in the order given
    // (the caller keeps levels ascending).
    void table(std::initializer_list<std::array<int, 3>> entries)
    {
        rows.clear();
        for (const auto& e : entries) {
            allocation_row row{};
            row.index = static_cast<std::int16_t>(e[0]);
            row.level = static_cast<std::uint8_t>(e[1]);
            row.base_chance = row.filtered_chance = row.chance = static_cast<std::uint8_t>(e[2]);
            races[e[0]].level = static_cast<std::uint8_t>(e[1]);
            rows.push_back(row);
        }
        race_allocation = rows.data();
        race_allocation_count = static_cast<std::int16_t>(rows.size());
    }

    void make_town() { location.zones[0].base_terrain = 0; }

    static int count_race(int race)
    {
        int n = 0;
        for (int i = 1; i < monster_list_top; i++) n += monster_list[i].race == race;
        return n;
    }
};

}  // namespace spawn_world
