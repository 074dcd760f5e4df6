// The shipped shops through a thousand rounds of what the world tick does to
// them every 10000 game turns: all eight stores turned over, and one time in
// 25 a new owner for a store other than the home.  After every round each
// shop holds 6..18 sound items in stock order and the home is as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/cache_file.h"
#include "data/startup.h"
#include "data/store_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "objects/item_record.h"
#include "objects/store_model.h"
#include "objects/store_world.h"
#include "support/random.h"

namespace {

void load_store_data()
{
    load_generation_data();
    if (store_defs == nullptr) {
        for (int (*load)() : {load_artifact, load_store, load_shop_own, load_cost_adj})
            ASSERT_EQ(load(), 0);
    }
}

// Slots of the town that turnover stocks (shops of types 0..6).
bool is_trading_shop(int slot)
{
    return select_store_slot(slot) && !current_store_is_home_like();
}

void soak_town(int town, std::uint32_t seed, int rounds)
{
    SCOPED_TRACE("town " + std::to_string(town) + " seed " + std::to_string(seed));
    seed_random(seed);
    random_state.quick_mode = 0;
    player.dungeon = static_cast<std::uint16_t>(town);
    player.depth = 3;
    player.stat_table_row[STAT_CHR] = 15;
    restock_new_town();

    store_record& home = stores[STORE_HOME];
    home = store_record{};
    home.stock_capacity = STORE_STOCK_SIZE;
    home.stock_count = 2;
    init_item_from_kind(home.stock[0], find_kind(75, 1));
    init_item_from_kind(home.stock[1], find_kind(80, 35));
    home.stock[1].number = 7;
    const store_record kept = home;

    bool shops[STORE_COUNT];
    int trading = 0;
    for (int slot = 0; slot < STORE_COUNT; slot++) trading += shops[slot] = is_trading_shop(slot);
    current_store = current_store_state{};
    ASSERT_GT(trading, 0);

    for (int round = 0; round < rounds; round++) {
        for (int slot = 0; slot < STORE_COUNT; slot++) turn_over_stock(slot);
        if (random_below(25) == 0) replace_store_owner(static_cast<int>(random_below(STORE_HOME)));
        for (int slot = 0; slot < STORE_COUNT; slot++) {
            if (!shops[slot]) continue;
            SCOPED_TRACE("round " + std::to_string(round) + " slot " + std::to_string(slot));
            expect_sound_shop_stock(stores[slot]);
            ASSERT_LT(stores[slot].owner, limits_record->owners_per_store);
        }
        ASSERT_EQ(std::memcmp(&kept, &home, sizeof kept), 0) << "round " << round;
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(StoreSoak, AThousandTurnoversKeepEveryShopSound)
{
    load_store_data();
    reset_player();
    soak_town(0, 20261227, 1000);
}

TEST(StoreSoak, EveryShippedTownStocksAndTurnsOver)
{
    load_store_data();
    reset_player();
    for (int town = 0; town < limits_record->dungeon_count; town++) {
        bool has_shop = false;
        for (int slot = 0; slot < STORE_COUNT; slot++)
            has_shop |= dungeon_defs[town].shop_terrains[slot] != 0;
        if (has_shop) soak_town(town, 777 + town, 100);
    }
}

}  // namespace
