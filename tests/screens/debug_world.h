#pragma once

// The inventory world with an allocation table for the kinds a test names,
// so that generation (acquirement, rerolls, statistics runs) draws from
// them; the player and the object generation depth at 10.

#include <initializer_list>
#include <vector>

#include "data/allocation_tables.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/inventory_world.h"
#include "objects/item_record.h"
#include "objects/object_generation.h"

struct debug_world : inventory_world {
    std::vector<allocation_row> rows;

    debug_world()
    {
        player.depth = 10;
        object_generation_depth = 10;
        kind_filter_hook = nullptr;
    }
    ~debug_world()
    {
        kind_allocation = nullptr;
        kind_allocation_count = 0;
    }

    void allocate(std::initializer_list<int> kinds)
    {
        for (int kind : kinds) {
            allocation_row row{};
            row.index = static_cast<std::int16_t>(kind);
            row.base_chance = row.filtered_chance = row.chance = 100;
            rows.push_back(row);
        }
        kind_allocation = rows.data();
        kind_allocation_count = static_cast<std::int16_t>(rows.size());
    }

    static std::vector<item> floor_items() { return floor_items_on_level(); }
    static int floor_count()
    {
        int count = 0;
        for (const item& object : floor_items()) count += object.number;
        return count;
    }
};
