/*
 * Runs the store model on a small made-up world: prices, accepted goods, the order and merging of
 * stock, turnover, owners, special shops, the home and the bargain counts. A test picks a slot
 * with select_store_slot(), which points the global current_store at a record in stores, and the
 * calls that quote, put, count and compact then work on that selection. Turnover, reset and a
 * change of owner take a slot number instead. Since all of this is global state, the fixture
 * builds it before each test and tears it down afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/object_value.h"
#include "objects/store_model.h"
#include "objects/store_world.h"
#include "support/random.h"

namespace {

// The int members hold the kind numbers that add_kind() returns for a tval, an sval and a worth.
// The same six kinds go into each table from 0 to 5, while type 6, the black market, gets none.
class StoreModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.set_up();
        food = world.add_kind(80, 1, 3);
        torch = world.add_kind(39, 0, 1);
        potion = world.add_kind(75, 1, 20);
        potion2 = world.add_kind(75, 2, 300);
        sword = world.add_kind(23, 4, 300);
        armour = world.add_kind(36, 1, 40);
        for (int table = 0; table < 6; table++) {
            world.add_stock(table, 80, 1, 10);
            world.add_stock(table, 39, 0, 10);
            world.add_stock(table, 75, 1, 10);
            world.add_stock(table, 75, 2, 5);
            world.add_stock(table, 23, 4, 5);
            world.add_stock(table, 36, 1, 5);
        }
    }
    void TearDown() override { world.tear_down(); }

    store_world world;
    int food = 0, torch = 0, potion = 0, potion2 = 0, sword = 0, armour = 0;
};

TEST_F(StoreModel, PricesFollowRaceCharismaGreedAndTheBlackMarket)
{
    // Owner 0 of each type has race 0; owner 1 race 1.
    world.price_table[1 * store_world::races + 2] = 110;
    int worth_100 = world.add_kind(75, 9, 100);
    // Race, charisma and greed are added up. A sale takes the sum less 200 as a percentage of the
    // worth, a purchase takes 400 less the sum. Race 110, charisma 100 and greed 130 make 340,
    // hence 140 and 60. With race 100, charisma 80 and greed 100 the sum is 280, which would give
    // 80 and 120, so both prices are held at the worth of 100.
    struct row {
        int type, owner, player_race, charisma_row, greed;
        bool buying;
        int expected;
    } rows[] = {
        {0, 0, 0, 15, 130, false, 130},  // 100 + 100 + 130 - 200
        {0, 0, 0, 15, 130, true, 70},    // 400 - 330
        {0, 0, 0, 0, 130, false, 160},   // charisma row 0 adds 130
        {0, 0, 0, 0, 130, true, 40},
        {0, 0, 0, 37, 130, false, 110},  // the last row adds 80
        {0, 0, 0, 37, 100, false, 100},  // never below the item's worth
        {0, 0, 0, 37, 100, true, 100},   // never above it
        {0, 1, 2, 15, 130, false, 140},  // race factor 110
        {0, 1, 2, 15, 130, true, 60},
        {6, 0, 0, 15, 130, false, 260},  // doubled
        {6, 0, 0, 15, 130, true, 35},    // halved
    };
    for (const row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " row " + std::to_string(r.charisma_row) +
                     " greed " + std::to_string(r.greed) + (r.buying ? " buying" : " selling"));
        // The owner has to be in the record before the slot is selected, because the selection
        // works out current_store.owner from it.
        stores[r.type].owner = static_cast<std::uint8_t>(r.owner);
        ASSERT_TRUE(select_store_slot(r.type));
        player.race = static_cast<std::uint8_t>(r.player_race);
        player.stat_table_row[STAT_CHR] = static_cast<std::int16_t>(r.charisma_row);
        EXPECT_EQ(quote_store_price(store_world::make(worth_100), r.greed, r.buying), r.expected);
    }
}

TEST_F(StoreModel, PricesAreNeverBelowOneNeverForWorthlessItemsAndNeverWrap)
{
    ASSERT_TRUE(select_store_slot(6));
    int cheap = world.add_kind(75, 10, 1);
    int junk = world.add_kind(75, 11, 0);
    // This fits in 32 signed bits, but the black market doubles it to at least four billion. The
    // calculation must be wider than that and the result cut to STORE_PRICE_MAX.
    int dear = world.add_kind(75, 12, 2000000000);
    // The black market pays half, and half of 1 would round down to nothing, so the floor of 1
    // decides.
    EXPECT_EQ(quote_store_price(store_world::make(cheap), 250, true), 1);
    EXPECT_EQ(quote_store_price(store_world::make(junk), 130, false), 0);
    EXPECT_EQ(quote_store_price(store_world::make(dear), 250, false), STORE_PRICE_MAX);
}

TEST_F(StoreModel, EachTypeBuysItsOwnGoods)
{
    int polearm = world.add_kind(22, 1, 200);
    // Type 3 refuses the plain sword, so the blessing is what gets this weapon in. It counts only
    // when the item is known: the same polearm with its ident cleared is turned away.
    world.generation.objects.kinds[polearm].flags3 = FLAG3_BLESSED;
    int flask = world.add_kind(77, 0, 3);
    int junk = world.add_kind(80, 9, 0);
    struct row {
        int type;
        int kind;
        bool known;
        bool accepted;
    } rows[] = {
        {0, food, true, true},     {0, flask, true, true},     {0, sword, true, false},
        {1, armour, true, true},   {1, potion, true, false},   {2, sword, true, true},
        {2, armour, true, false},  {3, potion, true, true},    {3, sword, true, false},
        {3, polearm, true, true},  {3, polearm, false, false}, {4, potion, true, true},
        {4, food, true, false},    {5, potion, true, true},    {5, sword, true, false},
        {6, armour, true, true},   {6, junk, true, false},     {0, junk, true, false},
        {7, junk, true, true},     {7, sword, false, true},
    };
    // The junk rows show that worth matters to types 0 and 6 but not to the home, type 7, which
    // also takes an unknown sword.
    for (const row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " kind " + std::to_string(r.kind));
        ASSERT_TRUE(select_store_slot(r.type));
        item object = store_world::make(r.kind);
        // Items from make() start out known, and clearing ident takes that away.
        if (!r.known) object.ident = 0;
        EXPECT_EQ(store_accepts_item(object), r.accepted);
    }
}

TEST_F(StoreModel, ShopStockKeepsItsOrderAndMergesEqualItems)
{
    ASSERT_TRUE(select_store_slot(0));
    store_record& store = *current_store.record;
    item dear_sword = store_world::make(sword);
    dear_sword.to_h = 5;
    // The return value is the index where the item landed. The order is tval descending, sval
    // ascending, then value descending, so these five calls end as food, potion, potion2, the +5
    // sword and the plain sword.
    EXPECT_EQ(put_item_in_store(store_world::make(potion2)), 0);
    EXPECT_EQ(put_item_in_store(store_world::make(sword)), 1);
    EXPECT_EQ(put_item_in_store(dear_sword), 1);  // same kind, higher value first
    EXPECT_EQ(put_item_in_store(store_world::make(potion)), 0);  // lower sval first
    EXPECT_EQ(put_item_in_store(store_world::make(food)), 0);    // higher tval first
    ASSERT_EQ(store.stock_count, 5);
    EXPECT_EQ(store.stock[1].kind, potion);
    EXPECT_EQ(store.stock[2].kind, potion2);
    EXPECT_EQ(store.stock[3].to_h, 5);
    EXPECT_EQ(store.stock[4].kind, sword);

    // A feeling and an inscription are shed on entry, so the potion joins
    // the stack; stacks stop at 99.
    item felt = store_world::make(potion, 98);
    felt.discount_code = 104;
    felt.ident |= IDENT_FELT;
    felt.inscription = 3;
    EXPECT_EQ(put_item_in_store(felt), 1);
    EXPECT_EQ(store.stock[1].number, 99);
    EXPECT_EQ(store.stock[1].inscription, 0);
    EXPECT_EQ(store.stock_count, 5);

    // Charging items and random powers stay apart; worthless ones stay out.
    item charging = store_world::make(potion);
    charging.timeout = 3;
    // Food is at 0 and the potion stack at 1. The charging potion may not join that stack, and
    // being equal in order it takes the place behind it.
    EXPECT_EQ(put_item_in_store(charging), 2);  // a tie goes after
    // A refused item gives -1 and leaves the count alone, so only the charging potion raises it
    // from 5 to 6.
    EXPECT_EQ(put_item_in_store(store_world::make(world.add_kind(75, 20, 0))), -1);
    EXPECT_EQ(store.stock_count, 6);
}

TEST_F(StoreModel, AFullStockTakesOnlyWhatItCanJoin)
{
    ASSERT_TRUE(select_store_slot(0));
    store_record& store = *current_store.record;
    for (int i = 0; i < STORE_STOCK_SIZE; i++) {
        item object = store_world::make(sword);
        // A different to_d for each sword keeps them from merging, so that every one takes a slot
        // of its own.
        object.to_d = static_cast<std::int16_t>(i);
        ASSERT_GE(put_item_in_store(object), 0);
    }
    item again = store_world::make(sword);
    // Equal to the sword added with i = 7, so it can join that stack although no slot is free. The
    // potion has nothing to join and is refused.
    again.to_d = 7;
    EXPECT_TRUE(store_has_room(again));
    EXPECT_GE(put_item_in_store(again), 0);
    EXPECT_FALSE(store_has_room(store_world::make(potion)));
    EXPECT_EQ(put_item_in_store(store_world::make(potion)), -1);
    EXPECT_EQ(store.stock_count, STORE_STOCK_SIZE);
}

TEST_F(StoreModel, TheHomeStacksAndPutsKnownThingsFirst)
{
    ASSERT_TRUE(select_store_slot(7));
    store_record& store = *current_store.record;
    EXPECT_EQ(current_store.record, &stores[STORE_HOME]);
    int unaware = world.add_kind(75, 0, 50);
    // With sval 0 this potion would come before potion2 by sval alone. Being unaware has to
    // outweigh that.
    world.generation.objects.kinds[unaware].aware = 0;
    item unknown_sword = store_world::make(sword);
    unknown_sword.ident = 0;
    item odd = store_world::make(unaware);
    odd.ident = 0;

    EXPECT_EQ(put_item_in_home(odd), 0);
    EXPECT_EQ(put_item_in_home(store_world::make(potion2)), 0);  // aware before unaware
    // Both potions have the higher tval, so the sword goes behind them. The known sword then takes
    // index 2 and pushes this one to 3.
    EXPECT_EQ(put_item_in_home(unknown_sword), 2);
    EXPECT_EQ(put_item_in_home(store_world::make(sword)), 2);  // known before unknown
    item potions = store_world::make(potion2, 3);
    // A mark on the incoming items only. It does not prevent the merge, and the stack of 1 + 3 = 4
    // keeps its own empty flags.
    potions.maybe_flags[0] = 0x10;
    EXPECT_EQ(put_item_in_home(potions), 0);
    ASSERT_EQ(store.stock_count, 4);
    EXPECT_EQ(store.stock[0].number, 4);
    EXPECT_EQ(store.stock[0].maybe_flags[0], 0u);
    EXPECT_EQ(store.stock[1].kind, unaware);
    EXPECT_TRUE(store.stock[2].ident & IDENT_KNOWN);
    EXPECT_FALSE(store.stock[3].ident & IDENT_KNOWN);
}

TEST_F(StoreModel, StockCountsChangeWithinTheirRangeAndEmptySlotsClose)
{
    ASSERT_TRUE(select_store_slot(0));
    store_record& store = *current_store.record;
    // The order of the stock makes these food at 0, potion at 1 and sword at 2, whatever the order
    // of the calls.
    put_item_in_store(store_world::make(sword, 2));
    put_item_in_store(store_world::make(potion, 2));
    put_item_in_store(store_world::make(food, 250));
    // The change is added and the result held between 0 and 255: too large an increase stops at
    // 255, and 2 - 5 stops at 0. A count of 0 does not remove the slot, which is left to
    // compact_stock_slot().
    change_stock_count(0, 200);
    EXPECT_EQ(store.stock[0].number, 255);
    change_stock_count(2, -5);
    EXPECT_EQ(store.stock[2].number, 0);
    compact_stock_slot(1);  // still holds two: stays
    EXPECT_EQ(store.stock_count, 3);
    // 255 - 254 leaves one, the smallest count that still keeps its slot.
    change_stock_count(0, -254);
    compact_stock_slot(0);
    EXPECT_EQ(store.stock_count, 3);
    compact_stock_slot(2);
    ASSERT_EQ(store.stock_count, 2);
    EXPECT_EQ(store.stock[1].kind, potion);
    // The slot freed at the end is wiped as well, so no stale item lies past stock_count.
    EXPECT_EQ(store.stock[2].kind, 0);
}

TEST_F(StoreModel, NewStockComesInClassQuantitiesWithRareDiscounts)
{
    struct row {
        int tval;
        std::int32_t cost;
        int most;
    } rows[] = {
        {17, 1, 61},  {17, 40, 41},  {17, 400, 21}, {17, 900, 1},  {23, 5, 25},
        {23, 50, 13}, {23, 500, 1},  {80, 3, 25},   {80, 10, 13},  {80, 50, 1},
        {75, 100, 7}, {75, 200, 3},  {75, 300, 1},  {90, 40, 7},   {90, 400, 3},
        {90, 600, 1}, {65, 5, 1},
    };
    // Counts up so that each row gets a kind of its own, even where tval and cost resemble another
    // row.
    int sval = 30;
    for (const row& r : rows) {
        SCOPED_TRACE("tval " + std::to_string(r.tval) + " cost " + std::to_string(r.cost));
        int kind = world.add_kind(r.tval, sval++, r.cost);
        std::set<int> discounts;
        // At one chance in 25, about 120 of 3000 draws carry the tenth off, so a row without any
        // would point to a broken roll and not to bad luck.
        for (int i = 0; i < 3000; i++) {
            item object = store_world::make(kind);
            stock_quantity_and_discount(object);
            ASSERT_GE(object.number, 1);
            ASSERT_LE(object.number, r.most);
            discounts.insert(object.discount_code);
        }
        for (int d : discounts) EXPECT_TRUE(d == 0 || d == 10 || d == 25 || d == 50 || d == 75 || d == 90);
        // A cost of 5 is the lowest in the table that may be discounted. The rows costing 1 and 3
        // must stay at full price in every draw.
        if (r.cost > 4) {
            EXPECT_TRUE(discounts.count(10)) << "one in 25 is cut by a tenth";
        } else {
            EXPECT_EQ(discounts, std::set<int>{0});
        }
    }

    // An ego weapon comes alone.
    item ego = store_world::make(sword);
    ego.name2 = 1;
    for (int i = 0; i < 200; i++) {
        stock_quantity_and_discount(ego);
        ASSERT_EQ(ego.number, 1);
    }
}

TEST_F(StoreModel, TurnoverKeepsEveryShopBetweenSixAndEighteen)
{
    // Making items can change the level's rating. A value set beforehand shows whether turnover
    // puts back what it found.
    level_rating = 17;
    for (int slot = 0; slot < 7; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        stores[slot].insults = 3;
        for (int round = 0; round < 40; round++) {
            turn_over_stock(slot);
            expect_sound_shop_stock(stores[slot]);
            // Stops at the first bad round, so that one fault is not reported again for each round
            // that follows.
            if (HasFailure()) return;
        }
        EXPECT_EQ(stores[slot].insults, 0);
    }
    EXPECT_EQ(level_rating, 17);
    // Turnover selects the slot it works on, so it must also restore the earlier selection, here
    // none.
    EXPECT_EQ(current_store.record, nullptr) << "nothing was selected before";
    // Lights come filled.
    for (int slot = 0; slot < 7; slot++) {
        for (int i = 0; i < stores[slot].stock_count; i++) {
            if (stores[slot].stock[i].kind == torch) {
                EXPECT_EQ(stores[slot].stock[i].pval, 2500);
            }
        }
    }
}

TEST_F(StoreModel, TurnoverLeavesTheHomeAndSpecialShopsAlone)
{
    int curio = world.add_entrance('0', 8, 30);
    world.towns[0].shop_terrains[5] = static_cast<std::uint16_t>(curio);
    ASSERT_TRUE(select_store_slot(7));
    put_item_in_home(store_world::make(potion, 4));
    // Drops the selection made for the home, so the calls below have to rely on their slot
    // argument.
    current_store = current_store_state{};
    stores[5].insults = 2;
    turn_over_stock(7);
    turn_over_stock(5);
    replace_store_owner(7);
    replace_store_owner(5);
    EXPECT_EQ(stores[STORE_HOME].stock_count, 1);
    EXPECT_EQ(stores[STORE_HOME].stock[0].number, 4);
    EXPECT_EQ(stores[5].stock_count, 0);
    // Turnover clears the insults of an ordinary shop. The 2 still being there shows that it left
    // before touching this record.
    EXPECT_EQ(stores[5].insults, 2);
}

TEST_F(StoreModel, ATableThatCanMakeNothingEndsItsTurnover)
{
    // A kind that does not exist, and one of no worth.
    world.tables[0] = store_def{};
    world.tables[0].name = 1;
    world.add_stock(0, 99, 1, 10);
    world.add_stock(0, 80, 2, 10);
    world.add_kind(80, 2, 0);
    turn_over_stock(0);
    EXPECT_EQ(stores[0].stock_count, 0);
    // The black market without a table draws kinds by level.
    turn_over_stock(6);
    expect_sound_shop_stock(stores[6]);
}

TEST_F(StoreModel, ANewOwnerMarksFullPriceStockDown)
{
    seed_random(99);
    ASSERT_TRUE(select_store_slot(1));
    // Armour has the higher tval and is stored first, so index 0 is the discounted item and index
    // 1 the sword with the fixed price.
    item cut = store_world::make(armour);
    cut.discount_code = 25;
    put_item_in_store(cut);
    item fixed = store_world::make(sword);
    fixed.ident |= IDENT_FIXED;
    put_item_in_store(fixed);
    store_record& store = stores[1];
    store.owner = 1;
    store.insults = 4;
    store.reopening_turn = 900;
    store.good_buys = 5;
    store.bad_buys = 6;
    replace_store_owner(1);
    EXPECT_EQ(store.owner, 0);
    // Owners lie in one flat table, with store_world::owners places for each type. Type 1 with
    // owner 0 is therefore the first place of the second group.
    EXPECT_EQ(current_store.owner, 1 * store_world::owners + 0) << "the screen sees the new owner";
    EXPECT_EQ(store.insults + store.reopening_turn + store.good_buys + store.bad_buys, 0);
    ASSERT_EQ(store.stock_count, 2);
    EXPECT_EQ(store.stock[0].discount_code, 25);
    // Only stock at full price is marked down, while the 25 above stays as it was. The fixed mark
    // goes too, because the price agreed with the former owner no longer holds.
    EXPECT_EQ(store.stock[1].discount_code, NEW_OWNER_DISCOUNT);
    EXPECT_FALSE(store.stock[1].ident & IDENT_FIXED);
}

TEST_F(StoreModel, OneOwnerPerStoreKeepsHim)
{
    // With a single owner there is nobody else to draw, so a search for a different one must not
    // go on forever. The rest of the record is still cleared.
    world.generation.objects.limits.owners_per_store = 1;
    stores[2].owner = 0;
    stores[2].insults = 3;
    replace_store_owner(2);
    EXPECT_EQ(stores[2].owner, 0);
    EXPECT_EQ(stores[2].insults, 0);
}

TEST_F(StoreModel, ResetEmptiesAStoreAndStocksASpecialShop)
{
    int curio = world.add_entrance('0', 8, 30);
    world.towns[0].shop_terrains[4] = static_cast<std::uint16_t>(curio);
    // Gives the special shop several worthwhile kinds to choose from.
    for (int i = 0; i < 5; i++) world.add_kind(23, 10 + i, 500, 20 + i);

    turn_over_stock(0);
    stores[0].good_buys = 9;
    stores[0].reopening_turn = 5;
    reset_store(0);
    // An ordinary shop is only emptied by a reset. The special shop in slot 4 is stocked in the
    // same call, with one to five items.
    EXPECT_EQ(stores[0].stock_count, 0);
    EXPECT_EQ(stores[0].good_buys + stores[0].reopening_turn, 0);
    EXPECT_EQ(stores[0].stock[0].kind, 0);

    reset_store(4);
    EXPECT_GE(stores[4].stock_count, 1);
    EXPECT_LE(stores[4].stock_count, 5);
    for (int i = 0; i < stores[4].stock_count; i++) {
        const item& held = stores[4].stock[i];
        EXPECT_TRUE(held.ident & IDENT_KNOWN);
        EXPECT_FALSE(held.ident & IDENT_SHOWN);
        EXPECT_TRUE(world.generation.objects.kinds[held.kind].aware);
    }
    ASSERT_TRUE(select_store_slot(4));
    // The slot answers like a home in this check although it is not one, and its owner is 0.
    EXPECT_TRUE(current_store_is_home_like());
    EXPECT_EQ(current_store.owner, 0);
}

// Record 7 is the home's: a shop entrance in slot 7 is locked, and entering
// its town leaves the home as it was.
TEST_F(StoreModel, AShopInSlotSevenLeavesTheHomeWhole)
{
    dungeon_def& town = world.towns[1];
    // Fills the town with the usual entrances first. The next two lines then move the home to slot
    // 3 and put a shop of type 3 in slot 7.
    for (int slot = 0; slot < 7; slot++) town.shop_terrains[slot] = static_cast<std::uint16_t>(world.entrance[slot]);
    town.shop_terrains[3] = static_cast<std::uint16_t>(world.entrance[STORE_TYPE_HOME]);
    town.shop_terrains[7] = static_cast<std::uint16_t>(world.entrance[3]);

    ASSERT_TRUE(select_store_slot(7));
    put_item_in_home(store_world::make(sword));
    put_item_in_home(store_world::make(potion, 5));
    // A full copy, so that the comparison below catches a change in any field and not just in the
    // stock.
    const store_record before = stores[STORE_HOME];
    current_store = current_store_state{};

    player.dungeon = 1;
    restock_new_town();
    EXPECT_EQ(player.stocked_town, 1);
    EXPECT_FALSE(select_store_slot(7));
    EXPECT_FALSE(store_slot_usable(7));
    // None of these three may reach record 7, even though each is given slot 7: the entrance there
    // belongs to a shop, and the record to the home.
    reset_store(7);
    turn_over_stock(7);
    replace_store_owner(7);
    EXPECT_EQ(std::memcmp(&before, &stores[STORE_HOME], sizeof before), 0);

    // The home in slot 3 opens record 7.
    ASSERT_TRUE(select_store_slot(3));
    // The home keeps one record wherever its entrance stands, so the goods left through slot 7 in
    // the first town are found here.
    EXPECT_EQ(current_store.record, &stores[STORE_HOME]);
    EXPECT_EQ(current_store.record->stock_count, 2);
    expect_sound_shop_stock(stores[0]);
}

TEST_F(StoreModel, EntranceWithoutATableOrPastTheTablesHasNone)
{
    // A table number past the last slot must not be used as an index. The shop can still be
    // entered, with its type known and its table set to -1.
    int beyond = world.add_entrance('3', store_world::table_slots + 4);
    world.towns[0].shop_terrains[2] = static_cast<std::uint16_t>(beyond);
    ASSERT_TRUE(select_store_slot(2));
    EXPECT_EQ(current_store.table, -1);
    EXPECT_EQ(current_store.type, 2);
    world.towns[0].shop_terrains[2] = 0;
    EXPECT_FALSE(select_store_slot(2));
    EXPECT_EQ(current_store.record, nullptr);
}

TEST_F(StoreModel, BargainsAreCountedOnlyWhenHaggled)
{
    ASSERT_TRUE(select_store_slot(0));
    store_record& store = stores[0];
    // The first argument is the price reached and the second the final price. Meeting it counts as
    // good and falling short as bad.
    record_bargain_result(100, 100);
    record_bargain_result(90, 100);
    record_bargain_result(5, 5);  // too cheap to count
    EXPECT_EQ(store.good_buys, 1);
    EXPECT_EQ(store.bad_buys, 1);
    player_options.options[OPT_auto_haggle] = 1;
    record_bargain_result(100, 100);
    EXPECT_EQ(store.good_buys, 1);
    player_options.options[OPT_auto_haggle] = 0;
    // A further good bargain must leave the count at its top instead of wrapping to a negative
    // number.
    store.good_buys = STORE_BARGAIN_COUNT_MAX;
    record_bargain_result(100, 100);
    EXPECT_EQ(store.good_buys, STORE_BARGAIN_COUNT_MAX);

    // The rows fit this rule: prices under 10 need no haggling, and others need more good bargains
    // than 3 * bad + 5 + price / 50. With 1 bad and a price of 100 that is 3 + 5 + 2 = 10, so 11
    // is enough and 10 is not. A good count of 32767 passes whatever the rest says.
    struct row {
        int good, bad;
        std::int64_t price;
        bool easy;
    } rows[] = {
        {0, 0, 9, true},         {0, 0, 10, false},      {6, 0, 10, true},
        {5, 0, 10, false},       {11, 1, 100, true},     {10, 1, 100, false},
        {32767, 9000, 1 << 30, true}, {100, 0, 5000LL * 100, false},
    };
    for (const row& r : rows) {
        store.good_buys = static_cast<std::int16_t>(r.good);
        store.bad_buys = static_cast<std::int16_t>(r.bad);
        EXPECT_EQ(price_needs_no_haggle(r.price), r.easy)
            << r.good << " good, " << r.bad << " bad, price " << r.price;
    }
}

TEST_F(StoreModel, ANewCharacterFindsTheShopsStockedAndTheHomeEmpty)
{
    // Puts something into the home first, since an empty result would prove nothing if it had been
    // empty before.
    stores[STORE_HOME].stock_count = 1;
    stores[STORE_HOME].stock[0] = store_world::make(sword);
    stock_stores_for_new_character();
    for (int slot = 0; slot < 7; slot++) expect_sound_shop_stock(stores[slot]);
    EXPECT_EQ(stores[STORE_HOME].stock_count, 0);
    EXPECT_EQ(stores[STORE_HOME].stock[0].kind, 0);
}

}  // namespace
