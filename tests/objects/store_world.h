#pragma once

#include <cstdint>

#include "data/store_defs.h"
#include "data/world_defs.h"
#include "objects/store_record.h"
#include "objects/object_generation_world.h"

// Shops over the object generation world: entrance terrains, towns whose
// eight slots name them, stock tables, two owners per store of three races
// and a price table.  Town 0 holds types 0..6 in slots 0..6 and the home in
// slot 7, each entrance's power naming the table of its type; the stores
// are empty and nothing is selected.
struct store_world {
    static constexpr int terrain_slots = 24;
    static constexpr int town_slots = 3;
    static constexpr int table_slots = 12;
    static constexpr int owners = 2;
    static constexpr int races = 3;

    object_generation_world generation;
    terrain_def terrains[terrain_slots]{};
    dungeon_def towns[town_slots]{};
    store_def tables[table_slots]{};
    shop_own_def keepers[8 * owners]{};
    std::uint8_t price_table[races * races]{};
    int entrance[8]{};  // town 0's entrance of each type

    void set_up();
    void tear_down();

    // A terrain with ENTER whose default symbol is `symbol`.
    int add_entrance(char symbol, int power, int level = 5);
    void add_stock(int table, int tval, int sval, int weight);
    // An aware, allocated kind of this cost.
    int add_kind(int tval, int sval, std::int32_t cost, int level = 1);
    // A known item of the kind.
    static item make(int kind, int number = 1);

private:
    int next_terrain = 1;
    int next_entry[table_slots]{};
};

// A shop's stock as turnover leaves it: without holes, in stock order, each
// item worth something, 1..99 of it, with a discount a shop gives; with
// `check_count` also 6..18 items.
void expect_sound_shop_stock(const store_record& store, bool check_count = true);
