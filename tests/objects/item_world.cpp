/*
 * Builds a small object world in memory and points the global data tables at its member arrays, so
 * that object code runs on records the tests define. set_up comes first, because it zeroes the
 * tables and allocates the item list and grids; tear_down frees these and clears the pointers
 * before the struct goes away. The add_ methods fill the next slot of a table and hand back its
 * index, which carry, drop and the free functions turn into items. All of it works on shared
 * globals such as carried_items, item_list and player, so one world can be live at a time.
 */
#include "objects/item_world.h"

#include <cstring>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "objects/floor_piles.h"
#include "objects/object_knowledge.h"
#include "support/message_log.h"
#include "support/random.h"

void item_world::set_up()
{
    limits = limits_def{};
    limits.kind_count = kind_slots;
    limits.artifact_count = artifact_slots;
    limits.ego_count = ego_slots;
    limits.rune_count = rune_slots;
    limits.flavor_count = flavor_slots;
    limits.item_list_size = 32;
    std::memset(kinds, 0, sizeof kinds);
    std::memset(artifacts, 0, sizeof artifacts);
    std::memset(egos, 0, sizeof egos);
    std::memset(runes, 0, sizeof runes);
    std::memset(flavors, 0, sizeof flavors);
    // Record 0 stays all zero and numbering starts at 1. The add_ methods check no bound, so a
    // test may add at most 31 kinds, 7 egos and 23 flavors.
    next_kind = next_ego = next_flavor = 1;
    // Replaces the member's initial 1; with 24 slots this leaves room for eight artifacts, 16 to
    // 23.
    next_artifact = 16;

    limits_record = &limits;
    object_defs = kinds;
    artifact_defs = artifacts;
    ego_item_defs = egos;
    rune_defs = runes;
    flavor_defs = flavors;

    allocate_level_grids();
    allocate_item_list(32);
    std::memset(carried_items, 0, sizeof carried_items);
    clear_knowledge_records();
    reset_player();
    // Placed after reset_player so that the reset cannot undo it; drop uses the same grid.
    player.grid_y = 1;
    player.grid_x = 1;
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    init_message_log();
    // A fixed seed makes the random draws repeat from run to run.
    seed_random(7654321);
    random_state.quick_mode = 0;
}

void item_world::tear_down()
{
    free_message_log();
    free_item_list();
    free_level_grids();
    std::memset(carried_items, 0, sizeof carried_items);
    limits_record = nullptr;
    object_defs = nullptr;
    artifact_defs = nullptr;
    ego_item_defs = nullptr;
    rune_defs = nullptr;
    flavor_defs = nullptr;
}

int item_world::add_kind(int tval, int sval, std::uint32_t f1, std::uint32_t f2, std::uint32_t f3,
                         int level, std::int32_t cost)
{
    // Fields not set here keep the zeros from set_up. tval, sval and level are cut to a byte, so
    // they must lie in 0 to 255; 256 would become 0.
    object_def& kind = kinds[next_kind];
    kind.name = 1;
    kind.tval = static_cast<std::uint8_t>(tval);
    kind.sval = static_cast<std::uint8_t>(sval);
    kind.flags1 = f1;
    kind.flags2 = f2;
    kind.flags3 = f3;
    kind.level = static_cast<std::uint8_t>(level);
    kind.cost = cost;
    kind.weight = 10;
    kind.default_colour = kind.colour = 1;
    return next_kind++;
}

int item_world::add_artifact(int tval, int sval, std::uint32_t f1, std::uint32_t f2,
                             std::uint32_t f3, int level, std::int32_t cost)
{
    artifact_def& artifact = artifacts[next_artifact];
    artifact.name = 1;
    artifact.tval = static_cast<std::uint8_t>(tval);
    artifact.sval = static_cast<std::uint8_t>(sval);
    artifact.flags1 = f1;
    artifact.flags2 = f2;
    artifact.flags3 = f3;
    artifact.level = static_cast<std::uint8_t>(level);
    artifact.cost = cost;
    return next_artifact++;
}

int item_world::add_ego(int tval, int min_sval, int max_sval, std::uint32_t f1, std::uint32_t f2,
                        std::uint32_t f3, int level, int family)
{
    ego_item_def& ego = egos[next_ego];
    ego.name = 1;
    // Only the first tval and sval range is filled; the rest stays zero.
    ego.kind_tval[0] = static_cast<std::uint8_t>(tval);
    ego.kind_min_sval[0] = static_cast<std::uint8_t>(min_sval);
    ego.kind_max_sval[0] = static_cast<std::uint8_t>(max_sval);
    ego.flags1 = f1;
    ego.flags2 = f2;
    ego.flags3 = f3;
    ego.level = static_cast<std::uint8_t>(level);
    ego.power_family = static_cast<std::uint8_t>(family);
    return next_ego++;
}

int item_world::add_flavor(int tval, int sval)
{
    flavor_def& flavor = flavors[next_flavor];
    flavor.tval = static_cast<std::uint8_t>(tval);
    flavor.sval = static_cast<std::uint8_t>(sval);
    flavor.default_colour = flavor.colour = 2;
    flavor.default_symbol = flavor.symbol = '!';
    return next_flavor++;
}

item& item_world::carry(int slot, int kind)
{
    // Leaves the player's counts and weight alone; carry_counted updates them.
    item& object = carried_items[slot];
    init_item_from_kind(object, kind);
    return object;
}

int item_world::drop(int kind)
{
    int index = claim_item_slot();
    init_item_from_kind(item_list[index], kind);
    // Sets the coordinates only. Nothing here links the item into the grid's pile, so
    // floor_items_on_level does not find it.
    item_list[index].y = 1;
    item_list[index].x = 1;
    return index;
}

std::string item_world::messages()
{
    std::string all;
    // Age 0 is the newest message, so counting down gives the oldest first. An empty log starts at
    // -1 and yields an empty string.
    for (int age = count_logged_messages() - 1; age >= 0; --age) {
        if (!all.empty()) all += "|";
        all += get_logged_message_text(age);
    }
    return all;
}

item& carry_counted(int slot, int kind, int number)
{
    item& object = carried_items[slot];
    init_item_from_kind(object, kind);
    object.number = static_cast<std::uint8_t>(number);
    // A slot counts once whatever its number, and filling the same slot twice counts it twice.
    if (slot < INVEN_WIELD)
        player.pack_count++;
    else
        player.equipment_count++;
    // The weight is per piece: three items of wgt 10 add 30.
    player.total_weight = static_cast<std::int16_t>(player.total_weight + object.wgt * number);
    return object;
}

int put_under_player(int kind, int number)
{
    item object{};
    init_item_from_kind(object, kind);
    object.number = static_cast<std::uint8_t>(number);
    object.noticed = 1;
    return add_to_floor_pile(player.grid_y, player.grid_x, object);
}

std::vector<item> floor_items_on_level()
{
    std::vector<item> found;
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            // Index 0 ends a pile. The items are copied, so later changes to the list do not show
            // in the result.
            for (int i = grid_item[y][x]; i != 0; i = item_list[i].next_in_pile)
                found.push_back(item_list[i]);
        }
    }
    return found;
}
