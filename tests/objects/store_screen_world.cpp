/*
 * Builds a town of eight stores in the global tables, lets a test fill their stocks, and drives
 * the player through an entrance with scripted keys. The constructor points the global definition
 * pointers at arrays inside the fixture, so they stay valid just as long as it lives; the
 * destructor clears them and empties the stores. Kinds are added first, because stocking and floor
 * piles build their items from a kind index, and the walk onto the entrance comes last.
 */
#include "objects/store_screen_world.h"

#include <cstring>

#include "game/command_dispatch.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "objects/floor_piles.h"
#include "objects/object_knowledge.h"
#include "objects/store_model.h"
#include "player/player_step.h"
#include "support/key_input.h"

namespace {

// The wipe takes the capacity with the rest of the record, so it is written again. Clearing
// current_store keeps a selection from outliving the stock it pointed to.
void reset_stores()
{
    for (store_record& store : stores) {
        store = store_record{};
        store.stock_capacity = STORE_STOCK_SIZE;
    }
    current_store = current_store_state{};
}

}  // namespace

store_screen_world::store_screen_world()
{
    name_world& names = world.names;
    limits_def& limits = names.objects.limits;
    limits.dungeon_count = 2;
    limits.store_count = 8;
    limits.owners_per_store = 2;
    limits.player_race_count = 2;

    static const char* const table_names[8] = {"雑貨屋", "防具屋", "武器屋", "寺院",
                                               "錬金術の店", "魔法の店", "ブラックマーケット", "我が家"};
    for (int type = 0; type < 8; ++type) {
        terrain_def& entrance = world.terrain.terrains[ENTRANCE + type];
        // Flag numbers run on across three 32-bit words: 0..31 belong to flags1, 32..63 to flags2
        // and higher ones to flags3.
        for (int flag : {TF_MOVE, TF_LOS, TF_PROJECT, TF_ENTER}) {
            std::uint32_t& word = flag < 32 ? entrance.flags1 : flag < 64 ? entrance.flags2 : entrance.flags3;
            word |= terrain_flag_bit(flag);
        }
        entrance.default_symbol = entrance.symbol = static_cast<std::uint8_t>('1' + type);
        entrance.power = static_cast<std::uint8_t>(type);
        entrance.level = 5;
        entrance.mimic = static_cast<std::uint16_t>(ENTRANCE + type);
        towns[0].shop_terrains[type] = static_cast<std::uint16_t>(ENTRANCE + type);
        tables[type].name = tables[type].display_name = names.text(table_names[type]);
    }
    const std::uint32_t keeper_name = names.text("ボブ");
    for (shop_own_def& keeper : keepers) {
        keeper.name = keeper.display_name = keeper_name;
        keeper.purse = 5000;
        keeper.max_inflation = 130;
        keeper.min_inflation = 110;
        keeper.haggle = 10;
        keeper.insult_limit = 5;
        keeper.race = 1;
    }
    races[0].name = races[0].display_name = names.text("人間");
    races[1].name = races[1].display_name = names.text("ドワーフ");
    // One entry per pair of the two races, hence four.
    for (std::uint8_t& factor : price_table) factor = 100;

    dungeon_defs = towns;
    store_defs = tables;
    store_names = names.pool.data();
    shop_own_defs = keepers;
    shop_own_names = names.pool.data();
    p_race_defs = races;
    p_race_names = names.pool.data();
    cost_adj_table = price_table;
    reset_stores();

    player.dungeon = 0;
    player.stocked_town = 0;
    player.race = 0;
    for (int stat = 0; stat < STAT_COUNT; ++stat) player.stat_max[stat] = player.stat_current[stat] = 18;
    // Row 15 is the row of a stat of 18; it is written by hand because nothing here recomputes the
    // derived stats.
    player.stat_table_row[STAT_CHR] = 15;
    player.stat_effective[STAT_CHR] = 18;
    player.gold = 1000;
}

// The soak test takes a null store_defs as the sign to load the shipped tables, so a pointer left
// set here would make it skip that.
store_screen_world::~store_screen_world()
{
    reset_stores();
    store_defs = nullptr;
    store_names = nullptr;
    shop_own_defs = nullptr;
    shop_own_names = nullptr;
    p_race_defs = nullptr;
    p_race_names = nullptr;
    cost_adj_table = nullptr;
    dungeon_defs = nullptr;
}

int store_screen_world::add_kind(int tval, int sval, const char* name, std::int32_t cost, int weight)
{
    int kind = world.add_kind(tval, sval, name, weight);
    world.names.objects.kinds[kind].cost = cost;
    return kind;
}

item store_screen_world::make(int kind, int number)
{
    item object{};
    init_item_from_kind(object, kind);
    object.number = static_cast<std::uint8_t>(number);
    object.ident |= IDENT_SHOWN;
    make_item_known(object);
    return object;
}

// The put functions work on the selected store, so the slot is selected for the call and the
// earlier choice restored. With nothing selected before, this slot stays selected.
int store_screen_world::stock(int slot, int kind, int number)
{
    const item object = make(kind, number);
    const int previous = current_store.slot;
    select_store_slot(slot);
    const int index = slot == 7 ? put_item_in_home(object) : put_item_in_store(object);
    if (previous >= 0) select_store_slot(previous);
    return index;
}

// Unlike make, this leaves the item's knowledge as the kind gives it.
int store_screen_world::put_east(int kind, int number)
{
    item object{};
    init_item_from_kind(object, kind);
    object.number = static_cast<std::uint8_t>(number);
    object.noticed = 1;
    return add_to_floor_pile(player.grid_y, player.grid_x + 1, object);
}

// The keys go in before the step, so that a prompt during the step or the command finds them
// waiting.
void store_screen_world::walk_in(int slot, const std::string& keys)
{
    grid_terrain[player.grid_y][player.grid_x + 1] = static_cast<std::int16_t>(ENTRANCE + slot);
    world.screen.script_keys(keys);
    step_player(6, false);
    read_command(false);
    dispatch_command();
}
