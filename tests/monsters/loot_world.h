#pragma once

// Object kinds on top of the monster world, for kills that drop treasure and
// traps loaded with items: a kind table with its allocation rows, the coin
// kinds at their fixed numbers, and the generation globals cleared.  Kinds
// are added with `kind`; the allocation rows are kept in ascending level.

#include <cstdint>
#include <string>
#include <vector>

#include "data/allocation_tables.h"
#include "data/object_defs.h"
#include "level/level_summary.h"
#include "monsters/monster_world.h"
#include "objects/object_generation.h"

namespace monster_world {

struct loot_world {
    static constexpr int KIND_SLOTS = 500;
    static constexpr int FIRST_COIN_KIND = 480;
    static constexpr int COIN_METALS = 18;

    std::vector<object_def> kinds = std::vector<object_def>(KIND_SLOTS);
    std::vector<allocation_row> rows;
    std::string pool = std::string(1, '\0');
    int next_kind = 1;

    explicit loot_world(world& w)
    {
        w.limits.kind_count = KIND_SLOTS;
        for (int metal = 0; metal < COIN_METALS; metal++) {
            object_def& coin = kinds[FIRST_COIN_KIND + metal];
            coin.tval = 100;
            coin.sval = static_cast<std::uint8_t>(metal);
            coin.cost = 10 + metal;
            coin.name = add_name("金貨");
        }
        object_defs = kinds.data();
        object_names = pool.data();
        drop_race = forced_coin_type = forced_mushroom = 0;
        kind_filter_hook = nullptr;
        object_generation_depth = 0;
    }

    ~loot_world()
    {
        kind_allocation = nullptr;
        kind_allocation_count = 0;
        kind_filter_hook = nullptr;
        drop_race = forced_coin_type = forced_mushroom = 0;
        object_defs = nullptr;
        object_names = nullptr;
    }

    loot_world(const loot_world&) = delete;
    loot_world& operator=(const loot_world&) = delete;

    std::uint32_t add_name(const char* name)
    {
        const auto offset = static_cast<std::uint32_t>(pool.size());
        pool += name;
        pool += '\0';
        object_names = pool.data();
        return offset;
    }

    // A kind; allocated at `level` when that is not negative.
    int kind(int tval, int sval, const char* name, int level = -1)
    {
        const int index = next_kind++;
        object_def& def = kinds[index];
        def.tval = static_cast<std::uint8_t>(tval);
        def.sval = static_cast<std::uint8_t>(sval);
        def.name = add_name(name);
        def.weight = 50;
        if (level >= 0) {
            allocation_row row{};
            row.index = static_cast<std::int16_t>(index);
            row.level = static_cast<std::uint8_t>(level);
            row.base_chance = row.filtered_chance = row.chance = 100;
            rows.push_back(row);
            kind_allocation = rows.data();
            kind_allocation_count = static_cast<std::int16_t>(rows.size());
        }
        return index;
    }

    // An item of the kind, `number` of them.
    static item make(int kind_index, int number = 1)
    {
        item object{};
        init_item_from_kind(object, kind_index);
        object.number = static_cast<std::uint8_t>(number);
        return object;
    }

    // Live items of the level not carried by a monster.
    static std::vector<const item*> floor_items()
    {
        std::vector<const item*> found;
        for (int i = 1; i < item_list_top; i++) {
            if (item_list[i].kind != 0 && item_list[i].holder == 0) found.push_back(&item_list[i]);
        }
        return found;
    }
};

}  // namespace monster_world
