/*
 * Points the global allocation and monster tables at small in-memory ones, so generation tests
 * draw only from rows they wrote themselves. set_up prepares the item world first, then empties
 * the rows and clears the generation globals; adding a row or a race afterwards refreshes the
 * globals that refer to it. Those globals point into this object's own storage, so it has to stay
 * alive and in place until tear_down clears them.
 */
#include "objects/object_generation_world.h"

#include <cstring>

#include "game/player_record.h"
#include "level/level_summary.h"
#include "monsters/race_allocation.h"
#include "objects/monster_remains.h"
#include "objects/object_generation.h"

namespace {

allocation_row make_row(int index, int level, int chance)
{
    allocation_row row{};
    row.index = static_cast<std::int16_t>(index);
    row.level = static_cast<std::uint8_t>(level);
    row.base_chance = row.filtered_chance = row.chance = static_cast<std::uint8_t>(chance);
    return row;
}

}  // namespace

void object_generation_world::set_up()
{
    objects.set_up();
    objects.limits.race_count = race_slots;
    std::memset(races, 0, sizeof races);
    // Offset 0 of the pool is an empty string, so the first name added starts at offset 1.
    race_pool.assign(1, '\0');
    monster_defs = races;
    monster_names = race_pool.data();
    kind_rows.clear();
    ego_rows.clear();
    race_rows.clear();
    // Race 0 stays zeroed; add_race hands out indexes from 1, and 31 is the last that fits the
    // slots.
    next_race = 1;
    publish();
    drop_race = forced_coin_type = forced_mushroom = 0;
    kind_filter_hook = nullptr;
    race_filter_hook = nullptr;
    part_kind = 0;
    level_rating = 0;
    special_level_flag = false;
    set_depth(0);
}

void object_generation_world::tear_down()
{
    kind_allocation = ego_allocation = race_allocation = nullptr;
    kind_allocation_count = ego_allocation_count = race_allocation_count = 0;
    kind_filter_hook = nullptr;
    race_filter_hook = nullptr;
    monster_defs = nullptr;
    monster_names = nullptr;
    drop_race = forced_coin_type = forced_mushroom = 0;
    objects.tear_down();
}

// Appending to a vector can move its storage, so the pointers are taken again after each added
// row, along with the counts.
void object_generation_world::publish()
{
    kind_allocation = kind_rows.data();
    kind_allocation_count = static_cast<std::int16_t>(kind_rows.size());
    ego_allocation = ego_rows.data();
    ego_allocation_count = static_cast<std::int16_t>(ego_rows.size());
    race_allocation = race_rows.data();
    race_allocation_count = static_cast<std::int16_t>(race_rows.size());
}

void object_generation_world::allocate_kind(int kind, int level, int chance)
{
    kind_rows.push_back(make_row(kind, level, chance));
    publish();
}

void object_generation_world::allocate_ego(int ego, int level, int chance)
{
    ego_rows.push_back(make_row(ego, level, chance));
    publish();
}

void object_generation_world::allocate_race(int race, int level, int chance)
{
    races[race].level = static_cast<std::uint8_t>(level);
    races[race].rarity = 1;
    race_rows.push_back(make_row(race, level, chance));
    publish();
}

int object_generation_world::add_race(char symbol, std::uint32_t body, std::uint32_t f1,
                               std::uint32_t f2, std::uint32_t f3, const char* name)
{
    monster_def& race = races[next_race];
    race.default_symbol = race.symbol = static_cast<std::uint8_t>(symbol);
    race.body_flags = body;
    race.flags1 = f1;
    race.flags2 = f2;
    race.flags3 = f3;
    race.max_alive = 100;
    // The offset is read before the name is appended: a first "beast" gets 1, fills 1 to 5 with
    // its terminator at 6, and the next name gets 7.
    race.name = static_cast<std::uint32_t>(race_pool.size());
    race_pool += name;
    race_pool.push_back('\0');
    monster_names = race_pool.data();
    return next_race++;
}

void object_generation_world::set_depth(int depth)
{
    player.depth = static_cast<std::int16_t>(depth);
    object_generation_depth = depth;
}
