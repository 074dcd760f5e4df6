/*
 * Builds and takes down the small level world that placement tests run in. Setting up points the
 * game's global definition pointers at tables held inside the fixture object, then allocates the
 * grids and lists, so the fixture must stay alive until it is torn down. Tests then define
 * terrains, turn those with a rarity into the pick table, and paint grids or drop items straight
 * into the global level state.
 */
#include "level/generation_world.h"

#include <algorithm>
#include <cstring>

#include "game/player_record.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "support/message_log.h"
#include "support/random.h"

void generation_world::set_up()
{
    limits = limits_def{};
    limits.terrain_count = TERRAIN_SLOTS;
    limits.dungeon_count = 1;
    limits.item_list_size = 64;
    limits.monster_list_size = 64;
    std::memset(terrains, 0, sizeof terrains);
    std::memset(dungeons, 0, sizeof dungeons);
    rows.clear();
    limits_record = &limits;
    terrain_defs = terrains;
    dungeon_defs = dungeons;
    dungeons[0].zones[0].first_depth = 0;
    dungeons[0].zones[1] = {1, W_GRANITE, 0, 0, 0, 0};
    dungeons[0].zones[2] = {20, W_GRANITE, 0, 0, 0, 0};

    make_terrain(W_FLOOR, {TF_LOS, TF_PROJECT, TF_MOVE, TF_PLACE, TF_DROP, TF_FLOOR});
    make_terrain(W_GRANITE, {TF_WALL, TF_TUNNEL});
    make_terrain(W_BORDER, {TF_WALL, TF_PERMANENT});

    allocate_level_grids();
    allocate_item_list(limits.item_list_size);
    allocate_monster_list(limits.monster_list_size);
    clear_level_rooms();
    reset_generation_work();
    std::memset(quest_table, 0, sizeof quest_table);
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    // Set after the options are zeroed, since the memset would wipe it.
    player_options.options[OPT_auto_more] = 1;
    init_message_log();
    set_depth(5);
    level_terrain_kinds = 0;
    // A fixed seed with quick mode off starts each test from the same sequence of draws, whatever
    // ran before it.
    seed_random(20240611);
    random_state.quick_mode = 0;
}

void generation_world::tear_down()
{
    free_message_log();
    free_monster_list();
    free_item_list();
    free_level_grids();
    // This pointer may still lead into `rows`, which dies with the fixture, so it is cleared along
    // with its count.
    terrain_allocation = nullptr;
    terrain_allocation_count = 0;
    limits_record = nullptr;
    terrain_defs = nullptr;
    dungeon_defs = nullptr;
}

// Starts from a blank definition, so making a terrain twice replaces it instead of merging flags.
// Its default change and mimic name the terrain itself.
void generation_world::make_terrain(int terrain, std::initializer_list<int> flags, int level,
                                    int rarity, int colour)
{
    terrain_def& def = terrains[terrain];
    def = terrain_def{};
    for (terrain_change& change : def.changes) change.action = terrain_free_change;
    def.default_change = static_cast<std::uint16_t>(terrain);
    def.mimic = static_cast<std::uint16_t>(terrain);
    for (int flag : flags) {
        // Flags are numbered across three words, 0 to 31, 32 to 63 and the rest, so flag 40 lands
        // in `flags2`.
        std::uint32_t* word = flag < 32 ? &def.flags1 : flag < 64 ? &def.flags2 : &def.flags3;
        *word |= terrain_flag_bit(flag);
    }
    def.level = static_cast<std::uint16_t>(level);
    def.rarity = static_cast<std::uint16_t>(rarity);
    def.default_colour = static_cast<std::uint8_t>(colour);
    def.colour = def.default_colour;
}

// Rows are copies, so this must run again after a terrain's level or rarity changes.
void generation_world::build_terrain_table()
{
    rows.clear();
    for (int t = 1; t < TERRAIN_SLOTS; t++) {
        if (terrains[t].rarity == 0) continue;
        // Whole division turns rarity into chance: 1 gives 100, 3 gives 33, and anything above 100
        // gives 0.
        auto chance = static_cast<std::uint8_t>(100 / terrains[t].rarity);
        rows.push_back({static_cast<std::int16_t>(t), static_cast<std::uint8_t>(terrains[t].level),
                        chance, chance, chance});
    }
    // The table is ordered by level, and the stable sort keeps terrains of equal level in index
    // order.
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const allocation_row& a, const allocation_row& b) { return a.level < b.level; });
    terrain_allocation = rows.data();
    terrain_allocation_count = static_cast<std::int16_t>(rows.size());
}

void generation_world::fill_level(int terrain)
{
    fill_rect(0, 0, LEVEL_HEIGHT - 1, LEVEL_WIDTH - 1, terrain);
}

// Both corners are included and nothing is clipped, so the rectangle must lie on the level. Only
// the sight bit of `grid_info` changes; its other bits survive.
void generation_world::fill_rect(int y1, int x1, int y2, int x2, int terrain)
{
    bool blocks = !terrain_has(terrain, TF_LOS);
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            grid_terrain[y][x] = static_cast<std::int16_t>(terrain);
            if (blocks)
                grid_info[y][x] |= GRID_BLOCKS_SIGHT;
            else
                grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_BLOCKS_SIGHT);
        }
    }
}

void generation_world::set_depth(int depth)
{
    player.dungeon = 0;
    player.depth = static_cast<std::int16_t>(depth);
    object_generation_depth = depth;
    monster_generation_depth = depth;
}

// The new item goes on top of the pile: after two drops on one grid, `grid_item` names the second,
// whose `next_in_pile` names the first.
int generation_world::drop_item(int y, int x, int tval, int sval)
{
    int index = claim_item_slot();
    item& object = item_list[index];
    object.kind = 1;
    object.tval = static_cast<std::uint8_t>(tval);
    object.sval = static_cast<std::uint8_t>(sval);
    object.number = 1;
    object.y = static_cast<std::uint8_t>(y);
    object.x = static_cast<std::uint8_t>(x);
    object.next_in_pile = grid_item[y][x];
    grid_item[y][x] = static_cast<std::int16_t>(index);
    return index;
}
