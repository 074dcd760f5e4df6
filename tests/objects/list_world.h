#pragma once

#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"

// A small world for the item and monster list tests: a handful of kinds,
// artifacts, races, terrains and one location published in the data
// globals, empty lists of the given sizes and cleared level grids, with the
// player standing at (1, 1) on a level of depth 0.
struct list_world {
    static constexpr int kind_slots = 16;
    static constexpr int artifact_slots = 8;
    static constexpr int race_slots = 16;
    static constexpr int terrain_slots = 4;

    limits_def limits{};
    object_def kinds[kind_slots]{};
    artifact_def artifacts[artifact_slots]{};
    monster_def races[race_slots]{};
    terrain_def terrains[terrain_slots]{};
    dungeon_def dungeons[1]{};

    void set_up(int item_slots, int monster_slots);
    void tear_down();

    // Each returns the new record's index.
    int add_kind(int tval, int sval, int level, std::int32_t cost = 10, std::uint32_t flags3 = 0);
    int add_artifact();
    int add_race(int level, std::uint32_t flags1 = 0, std::uint32_t flags2 = 0);

    // A floor item of the kind pushed on top of the grid's pile; 0 when the
    // list is full.  `tag` goes into `pval` so tests can follow a record.
    int drop_item(int y, int x, int kind, int tag, int artifact = 0);
    // A monster installed at the grid with the given distance to the player.
    int place_monster(int y, int x, int race, int distance = 0);
    // An item handed to a monster.
    int give_item(int holder, int kind, int tag, int artifact = 0);

private:
    int next_kind = 1;
    int next_artifact = 1;
    int next_race = 1;
};
