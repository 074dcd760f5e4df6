/*
 * Builds the small world that the list tests run in by pointing the global tables at arrays held
 * in the fixture object itself. Setting up comes before anything else, because every later call
 * writes to those arrays or to the lists and grids allocated there. Definitions are numbered
 * upward from 1, while floor items, monsters and carried items go through the program's own list
 * functions. Tearing down frees the lists and then clears the borrowed pointers.
 */
#include "objects/list_world.h"

#include <cstring>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "support/message_log.h"
#include "support/random.h"

void list_world::set_up(int item_slots, int monster_slots)
{
    limits = limits_def{};
    limits.kind_count = kind_slots;
    limits.artifact_count = artifact_slots;
    limits.race_count = race_slots;
    limits.terrain_count = terrain_slots;
    limits.dungeon_count = 1;
    limits.item_list_size = static_cast<std::uint16_t>(item_slots);
    limits.monster_list_size = static_cast<std::uint16_t>(monster_slots);
    std::memset(kinds, 0, sizeof kinds);
    std::memset(artifacts, 0, sizeof artifacts);
    std::memset(races, 0, sizeof races);
    std::memset(terrains, 0, sizeof terrains);
    std::memset(dungeons, 0, sizeof dungeons);
    // Index 0 stays blank in each table, so a test can add at most 15 kinds, 7 artifacts and 15
    // races.
    next_kind = next_artifact = next_race = 1;

    limits_record = &limits;
    object_defs = kinds;
    artifact_defs = artifacts;
    monster_defs = races;
    terrain_defs = terrains;
    dungeon_defs = dungeons;

    allocate_level_grids();
    allocate_item_list(item_slots);
    allocate_monster_list(monster_slots);
    shimmer_pass_pending = 0;

    reset_player();
    player.grid_y = 1;
    player.grid_x = 1;
    // A negative entry in the monster grid marks the player's square, and it has to be written
    // after the grids are allocated.
    grid_monster[1][1] = -1;
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    init_message_log();
    // The fixed seed gives each test the same run of random draws.
    seed_random(1234567);
    random_state.quick_mode = 0;
}

void list_world::tear_down()
{
    free_message_log();
    free_monster_list();
    free_item_list();
    free_level_grids();
    limits_record = nullptr;
    object_defs = nullptr;
    artifact_defs = nullptr;
    monster_defs = nullptr;
    terrain_defs = nullptr;
    dungeon_defs = nullptr;
}

int list_world::add_kind(int tval, int sval, int level, std::int32_t cost, std::uint32_t flags3)
{
    object_def& kind = kinds[next_kind];
    kind.tval = static_cast<std::uint8_t>(tval);
    kind.sval = static_cast<std::uint8_t>(sval);
    kind.level = static_cast<std::uint8_t>(level);
    kind.cost = cost;
    kind.flags3 = flags3;
    return next_kind++;
}

int list_world::add_artifact()
{
    return next_artifact++;
}

int list_world::add_race(int level, std::uint32_t flags1, std::uint32_t flags2)
{
    monster_def& race = races[next_race];
    race.level = static_cast<std::uint8_t>(level);
    race.flags1 = flags1;
    race.flags2 = flags2;
    return next_race++;
}

int list_world::drop_item(int y, int x, int kind, int tag, int artifact)
{
    int index = claim_item_slot();
    // A full list is reported before any grid or pile has been touched.
    if (index == 0) return 0;
    item& object = item_list[index];
    init_item_from_kind(object, kind);
    object.pval = static_cast<std::int16_t>(tag);
    object.name1 = static_cast<std::uint8_t>(artifact);
    object.y = static_cast<std::uint8_t>(y);
    object.x = static_cast<std::uint8_t>(x);
    // The new item takes over the old top as its successor before the grid is pointed at it. With
    // item 3 on top and a new item 5, the pile becomes 5, 3; in the other order item 5 would link
    // to itself.
    object.next_in_pile = grid_item[y][x];
    grid_item[y][x] = static_cast<std::int16_t>(index);
    return index;
}

int list_world::place_monster(int y, int x, int race, int distance)
{
    monster record{};
    record.race = static_cast<std::int16_t>(race);
    record.distance = static_cast<std::uint8_t>(distance);
    return install_monster_record(y, x, record);
}

int list_world::give_item(int holder, int kind, int tag, int artifact)
{
    // The item is built outside the list, and the holder's own routine decides the index that is
    // returned.
    item object{};
    init_item_from_kind(object, kind);
    object.pval = static_cast<std::int16_t>(tag);
    object.name1 = static_cast<std::uint8_t>(artifact);
    return give_item_to_monster(holder, object);
}
