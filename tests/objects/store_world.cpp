/*
 * Sets up stores over the object generation world and judges whether a store's stock is in order.
 * set_up points the global definition pointers at the fixture's own arrays, after which a test
 * adds kinds, stock entries and further entrances; tear_down has to run before the fixture goes
 * away, since those pointers lead into it. expect_sound_shop_stock needs no fixture and works on
 * any store record, so the soak test uses it on the shipped shops too.
 */
#include "objects/store_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/player_record.h"
#include "level/terrain_flags.h"
#include "objects/object_value.h"
#include "objects/store_model.h"

void store_world::set_up()
{
    // The base world comes first, so that its own setup cannot undo the limits written below.
    generation.set_up();
    limits_def& limits = generation.objects.limits;
    limits.terrain_count = terrain_slots;
    limits.dungeon_count = town_slots;
    limits.store_count = table_slots;
    limits.owners_per_store = owners;
    limits.player_race_count = races;
    std::memset(terrains, 0, sizeof terrains);
    std::memset(towns, 0, sizeof towns);
    std::memset(tables, 0, sizeof tables);
    std::memset(keepers, 0, sizeof keepers);
    // Terrain 0 stays blank, because a 0 in a town's shop_terrains means that the slot has no
    // shop.
    next_terrain = 1;
    for (int& entry : next_entry) entry = 0;

    for (int i = 0; i < 8 * owners; i++) {
        keepers[i].name = 1;
        // Races run 0, 1, 2, 0 and so on, so the two neighbouring owners of a store differ in
        // race.
        keepers[i].race = static_cast<std::uint8_t>(i % races);
        keepers[i].max_inflation = 130;
        keepers[i].min_inflation = 110;
        keepers[i].purse = 5000;
    }
    for (std::uint8_t& factor : price_table) factor = 100;
    for (int type = 0; type < 8; type++) {
        entrance[type] = add_entrance(static_cast<char>('1' + type), type);
        towns[0].shop_terrains[type] = static_cast<std::uint16_t>(entrance[type]);
        tables[type].name = 1;
    }
    terrain_defs = terrains;
    dungeon_defs = towns;
    store_defs = tables;
    shop_own_defs = keepers;
    cost_adj_table = price_table;

    for (store_record& store : stores) {
        store = store_record{};
        store.stock_capacity = STORE_STOCK_SIZE;
    }
    current_store = current_store_state{};
    player.dungeon = 0;
    player.stocked_town = 0;
    player.race = 0;
    player.stat_table_row[STAT_CHR] = 15;  // factor 100
}

void store_world::tear_down()
{
    terrain_defs = nullptr;
    dungeon_defs = nullptr;
    store_defs = nullptr;
    shop_own_defs = nullptr;
    cost_adj_table = nullptr;
    for (store_record& store : stores) {
        store = store_record{};
        store.stock_capacity = STORE_STOCK_SIZE;
    }
    current_store = current_store_state{};
    // The base world goes last, mirroring set_up.
    generation.tear_down();
}

// Returns the index of the new terrain. Of the 24 slots, 0 is blank and set_up takes 1..8, so a
// test has room for 15 more.
int store_world::add_entrance(char symbol, int power, int level)
{
    terrain_def& t = terrains[next_terrain];
    t.name = 1;
    t.flags1 = 1u << TF_ENTER;
    t.default_symbol = t.symbol = static_cast<std::uint8_t>(symbol);
    t.power = static_cast<std::uint8_t>(power);
    t.level = static_cast<std::uint16_t>(level);
    return next_terrain++;
}

// Appends to the table, with a separate count for each one, so entries keep the order of the
// calls.
void store_world::add_stock(int table, int tval, int sval, int weight)
{
    store_def& def = tables[table];
    int e = next_entry[table]++;
    def.stock_tval[e] = static_cast<std::uint8_t>(tval);
    def.stock_sval[e] = static_cast<std::uint8_t>(sval);
    def.stock_weight[e] = static_cast<std::uint16_t>(weight);
}

int store_world::add_kind(int tval, int sval, std::int32_t cost, int level)
{
    int kind = generation.objects.add_kind(tval, sval, 0, 0, 0, level, cost);
    generation.objects.kinds[kind].aware = 1;
    generation.allocate_kind(kind, level);
    return kind;
}

item store_world::make(int kind, int number)
{
    item object{};
    init_item_from_kind(object, kind);
    object.number = static_cast<std::uint8_t>(number);
    object.ident |= IDENT_KNOWN;
    return object;
}

void expect_sound_shop_stock(const store_record& store, bool check_count)
{
    static const std::set<int> discounts = {0, 10, 25, 50, 75, 90, NEW_OWNER_DISCOUNT};
    if (check_count) {
        EXPECT_GE(store.stock_count, STORE_TURNOVER_MIN);
        EXPECT_LE(store.stock_count, STORE_TURNOVER_MAX);
    }
    for (int i = 0; i < STORE_STOCK_SIZE; i++) {
        const item& held = store.stock[i];
        if (i >= store.stock_count) {
            EXPECT_EQ(held.kind, 0) << "slot " << i << " past the stock";
            continue;
        }
        // A hole ends the check here, since the value and order tests below need a real item.
        ASSERT_NE(held.kind, 0) << "hole at " << i;
        EXPECT_GE(get_known_item_value(held), 1);
        EXPECT_GE(held.number, 1);
        EXPECT_LE(held.number, STORE_LARGEST_STACK);
        EXPECT_TRUE(discounts.count(held.discount_code)) << int(held.discount_code);
        if (i == 0) continue;
        const item& before = store.stock[i - 1];
        // Order is tval falling, then sval rising, then known value falling: tval 80 comes before
        // 75, and within one tval, sval 1 before 35. Equal neighbours pass.
        bool ordered = before.tval > held.tval ||
                       (before.tval == held.tval && before.sval < held.sval) ||
                       (before.tval == held.tval && before.sval == held.sval &&
                        get_known_item_value(before) >= get_known_item_value(held));
        EXPECT_TRUE(ordered) << "stock order at " << i;
    }
}
