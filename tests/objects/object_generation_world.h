#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/allocation_tables.h"
#include "data/monster_defs.h"
#include "objects/item_world.h"

// The object world of item_world with allocation tables for its kinds and
// egos, a few monster races with a race table of their own (for drops and
// body parts), and the generation globals cleared: depth 0, no drop race,
// no forced coin or mushroom, no filters, level rating 0.
struct object_generation_world {
    static constexpr int race_slots = 32;

    item_world objects;
    monster_def races[race_slots]{};
    std::string race_pool;

    void set_up();
    void tear_down();

    // Rows are appended in the order given; callers keep levels ascending.
    void allocate_kind(int kind, int level, int chance = 100);
    void allocate_ego(int ego, int level, int chance = 100);
    void allocate_race(int race, int level, int chance = 100);

    // A race drawn as the symbol with these body flags; named for the rules
    // that read the name.
    int add_race(char symbol, std::uint32_t body, std::uint32_t f1 = 0, std::uint32_t f2 = 0,
                 std::uint32_t f3 = 0, const char* name = "beast");

    // The player's depth and the object generation depth together.
    static void set_depth(int depth);

private:
    std::vector<allocation_row> kind_rows, ego_rows, race_rows;
    int next_race = 1;
    void publish();
};
