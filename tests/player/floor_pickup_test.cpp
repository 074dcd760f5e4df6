/*
 * Exercises what happens to items under the player: taking, describing, asking, destroying or
 * leaving them, and what is learned by noticing them. Tests drop items on the player's grid, call
 * handle_floor_pile with or without the pick-up request, and compare the pile, the pack and the
 * messages. Further tests reach the same pile through stepping and staying, and the last two cover
 * searching for secret doors. Options, inscriptions and a full pack each change the outcome, so
 * each test sets the ones it needs.
 */
#include "player/floor_pickup.h"

#include <gtest/gtest.h>

#include <string>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/race_lore.h"
#include "objects/floor_piles.h"
#include "objects/inventory_world.h"
#include "player/movement_commands.h"
#include "player/player_step.h"
#include "player/searching.h"
#include "support/command_repeat.h"
#include "support/prompt_waits.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_POTION = 75;
constexpr int TV_GOLD = 100;

class FloorPickupTest : public ::testing::Test {
protected:
    inventory_world world;
    int potion = 0, sword = 0, gold = 0;

    void SetUp() override
    {
        potion = world.add_kind(TV_POTION, 1, "回復", 4);
        sword = world.add_kind(TV_SWORD, 1, "長剣", 130);
        gold = world.add_kind(TV_GOLD, 1, "金貨", 0);
        // The repeat buffer is global, so it is emptied to keep one test's commands and answers
        // from reaching the next.
        repeat_buffer = {};
    }

    // Counts pile entries by following next_in_pile from the grid's first item; index 0 ends the
    // chain, so an empty grid gives 0. A stack counts once, whatever its number.
    int pile_size() const
    {
        int count = 0;
        for (int i = grid_item[player.grid_y][player.grid_x]; i; i = item_list[i].next_in_pile)
            count++;
        return count;
    }

    // Looks through all the collected messages, for cases where the wanted one need not be the
    // last.
    bool said(const std::string& text) const
    {
        return world.messages().find(text) != std::string::npos;
    }

    // An unnoticed item on the player's grid; `pval` is the amount of gold.
    int pile_item(int kind, int pval = 0)
    {
        item object{};
        init_item_from_kind(object, kind);
        object.pval = static_cast<std::int16_t>(pval);
        return add_to_floor_pile(player.grid_y, player.grid_x, object);
    }
    // A sword that stacks with no other: a known bonus of its own.
    int distinct_sword(int bonus)
    {
        item object{};
        init_item_from_kind(object, sword);
        object.to_h = static_cast<std::int16_t>(bonus);
        object.ident |= IDENT_KNOWN;
        return add_to_floor_pile(player.grid_y, player.grid_x, object);
    }

    // Fills every pack slot with swords whose known bonuses count up from 0, so no two can merge
    // and free a slot.
    void fill_pack()
    {
        for (int i = 0; i < PACK_SLOT_COUNT; ++i)
            world.carry(i, sword).to_h = static_cast<std::int16_t>(i);
        for (int i = 0; i < PACK_SLOT_COUNT; ++i) carried_items[i].ident |= IDENT_KNOWN;
    }
};

TEST_F(FloorPickupTest, GoldIsTakenAndCounted)
{
    pile_item(gold, 250);
    player.gold = 10;
    // Gold is collected even though no pick-up is requested, and its pval is the sum added: 10 +
    // 250 = 260.
    handle_floor_pile(false);
    EXPECT_EQ(player.gold, 260);
    EXPECT_EQ(world.last_message(), " $250 の価値がある金貨を見つけた。");
    EXPECT_EQ(pile_size(), 0);
    EXPECT_TRUE(player.pending_redraw & REDRAW_GOLD);
}

TEST_F(FloorPickupTest, OneByOneThePileIsToldTakenOrAskedFor)
{
    int index = pile_item(potion);
    // Without the request the potion is only described and marked as noticed; the same call with
    // true then moves it to the pack.
    handle_floor_pile(false);
    EXPECT_EQ(world.last_message(), "回復の薬がある。");
    EXPECT_EQ(item_list[index].noticed, 1);

    handle_floor_pile(true);
    EXPECT_TRUE(said("回復の薬を拾った。"));
    EXPECT_EQ(world.last_message(), "回復の薬(a)を持っている。");
    EXPECT_EQ(pile_size(), 0);

    player_options.options[OPT_carry_query_flag] = 1;
    pile_item(sword);
    prompt_wait_watch watch(world.screen, 0);
    // With the query option on, even a requested pick-up asks first, and a refusal leaves the
    // sword in the pile.
    world.screen.script_keys("n");
    handle_floor_pile(true);
    EXPECT_EQ(watch.waits.back().row_text, "長剣(0d0)を拾いますか? [y/n]");
    EXPECT_EQ(pile_size(), 1);
}

TEST_F(FloorPickupTest, InscriptionsSteerThePickUp)
{
    const int kept = pile_item(potion);
    world.inscribe(item_list[kept], "=d");
    const int ignored = pile_item(world.add_kind(TV_POTION, 2, "毒", 4));
    world.inscribe(item_list[ignored], "=i");
    const int wanted = pile_item(sword);
    world.inscribe(item_list[wanted], "=g");
    const int doomed = pile_item(world.add_kind(TV_POTION, 3, "水", 4));
    world.inscribe(item_list[doomed], "=k");

    // No pick-up is requested, yet two of the four items go: the "=g" sword into the pack and the
    // "=k" potion by destruction. The "=d" and "=i" potions remain.
    handle_floor_pile(false);
    EXPECT_TRUE(said("水の入ったビン{=k}を壊した。")) << world.messages();
    EXPECT_EQ(carried_items[0].kind, sword) << "=g is taken";
    EXPECT_TRUE(said("回復の薬{=d}がある。"));
    EXPECT_EQ(item_list[ignored].noticed, 0) << "=i is never noticed";
    EXPECT_EQ(pile_size(), 2);
    EXPECT_EQ(player.command_energy, 100) << "destroying takes the turn";

    handle_floor_pile(true);
    EXPECT_EQ(grid_item[player.grid_y][player.grid_x], kept) << "=d is not picked up unasked";
    // The second call, with the request, removes the "=i" potion from the pile, so only the "=d"
    // one is left.
    EXPECT_EQ(pile_size(), 1);
}

TEST_F(FloorPickupTest, AFullPackLeavesTheItemOnTheFloor)
{
    fill_pack();
    pile_item(potion);
    handle_floor_pile(true);
    EXPECT_EQ(world.last_message(), "ザックには回復の薬を入れる隙間がない。");
    EXPECT_EQ(pile_size(), 1);

    // "=g" on an item the pack refuses does not take it either.
    world.inscribe(item_list[grid_item[player.grid_y][player.grid_x]], "=g");
    handle_floor_pile(true);
    EXPECT_EQ(pile_size(), 1);
    EXPECT_EQ(player.pack_count, PACK_SLOT_COUNT);
}

TEST_F(FloorPickupTest, EasyFloorSumsUpThePile)
{
    player_options.options[OPT_easy_floor] = 1;
    // Distinct bonuses keep the swords as separate entries. They start at 100, clear of the
    // bonuses from 0 that fill_pack gives, so later none of them can join a sword already carried.
    for (int i = 0; i < 5; ++i) distinct_sword(100 + i);
    handle_floor_pile(false);
    EXPECT_EQ(world.last_message(), "5つのアイテムの山がある。");
    // The Japanese counter changes with the number, つ for 5 and 個 for 10, so both wordings are
    // checked.
    for (int i = 5; i < 10; ++i) distinct_sword(100 + i);
    handle_floor_pile(false);
    EXPECT_EQ(world.last_message(), "10個のアイテムの山がある。");

    fill_pack();
    handle_floor_pile(true);
    EXPECT_EQ(world.last_message(), "ザックには床の上のアイテムを入れる隙間が一つもない。");
}

TEST_F(FloorPickupTest, EasyFloorTakesAtOnceOrOffersTheMenu)
{
    player_options.options[OPT_easy_floor] = 1;
    // With a single item and no query option, easy floor takes it without showing a menu.
    pile_item(potion);
    handle_floor_pile(true);
    EXPECT_EQ(carried_items[0].kind, potion);

    player_options.options[OPT_carry_query_flag] = 1;
    distinct_sword(1);
    distinct_sword(2);
    prompt_wait_watch watch(world.screen, 0);
    // The later sword heads the pile and is entry a, so b takes the one with bonus 1. The menu
    // then returns for the rest and escape leaves bonus 2 on the floor; both keys must be used up.
    world.screen.script_keys("b\x1b");
    handle_floor_pile(true);
    EXPECT_EQ(world.screen.scripted_keys_left(), 0u);
    EXPECT_EQ(watch.waits[0].row_text, "(床上:a-b, ESC) どのアイテムを拾いますか?");
    EXPECT_EQ(pile_size(), 1);
    EXPECT_EQ(item_list[grid_item[player.grid_y][player.grid_x]].to_h, 2);
}

TEST_F(FloorPickupTest, NoticingMakesPlainKindsAwareAndRaisesSightings)
{
    // Awareness is cleared first, so the 1 found afterwards can only come from noticing the
    // potion.
    world.names.objects.kinds[potion].aware = 0;
    const int race = world.names.add_race("オーク");
    race_lore lore[4]{};
    lore_table = lore;
    lore_table_size = 4;
    const int index = pile_item(potion);
    // The item carries the race it is linked to, and noticing it counts as one sighting in that
    // race's lore.
    item_list[index].race = static_cast<std::int16_t>(race);
    handle_floor_pile(false);
    EXPECT_EQ(world.names.objects.kinds[potion].aware, 1);
    EXPECT_EQ(lore[race].sightings, 1);
    // The lore array is local, so the global pointer and its size are reset before it goes out of
    // scope.
    lore_table = nullptr;
    lore_table_size = 0;
}

TEST_F(FloorPickupTest, AnArtifactUnderfootIsFeltOnceAndStays)
{
    const int star = world.names.add_artifact(TV_SWORD, 1, "『星』");
    const int index = pile_item(sword);
    item_list[index].name1 = static_cast<std::uint8_t>(star);
    destroy_floor_item(index);
    EXPECT_EQ(world.last_message(), "長剣(0d0)は破壊不可能だ。");
    EXPECT_EQ(item_list[index].discount_code, 113);
    // The first attempt has already left its feeling on the sword. Clearing the field shows that a
    // second attempt raises no new notice, while the artifact still lies there.
    player.pending_notice = 0;
    destroy_floor_item(index);
    EXPECT_EQ(player.pending_notice, 0u);
    EXPECT_EQ(pile_size(), 1);
}

TEST_F(FloorPickupTest, SteppingAndStayingPickUpAsTheOptionSays)
{
    player_options.options[OPT_always_pickup] = 1;
    item object{};
    init_item_from_kind(object, potion);
    // The item is already noticed when the player arrives, yet stepping on it must still describe
    // it.
    object.noticed = 1;
    add_to_floor_pile(player.grid_y, player.grid_x + 1, object);
    step_player(6, true);  // jumping: no pick-up beyond the defaults
    EXPECT_EQ(player.grid_x, 3);
    EXPECT_EQ(player.pack_count, 0);
    EXPECT_TRUE(said("回復の薬がある。"));
    // Staying on the same grid now applies the always-pickup option that the jumping step passed
    // over.
    stay_default_pickup();
    EXPECT_EQ(player.pack_count, 1);
}

TEST_F(FloorPickupTest, SearchingRevealsSecretDoorsInReach)
{
    // The player stands at column 3, so the door at column 1 is two grids away and within radius
    // 3, while the one at column 7 is out of reach.
    fixture::load_map({"XXXXXXXXX", "X.......X", "Xs.@...sX", "X.......X", "XXXXXXXXX"});
    grid_info[2][3] |= GRID_SEEN;
    player.searching = 100;  // skill 210: radius 3, certain
    search_in_place();
    EXPECT_EQ(grid_terrain[2][1], fixture::CLOSED_DOOR);
    EXPECT_EQ(grid_terrain[2][7], fixture::SECRET_DOOR) << "four grids away";
    EXPECT_TRUE(player.pending_update & UPDATE_VIEW);
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(FloorPickupTest, BlindAndConfusedSearchingFindsNothing)
{
    fixture::load_map({"XXXXX", "X...X", "Xs@.X", "X...X", "XXXXX"});
    grid_info[2][2] |= GRID_SEEN;
    // Each handicap divides the skill by ten in whole numbers: 18 / 10 = 1, then 1 / 10 = 0.
    player.searching = 4;  // skill 18, 1 when blind, 0 when also confused
    player.blind_timer = 5;
    player.confusion_timer = 5;
    // A single miss could be luck, so many tries are made; a skill of 0 must fail in all of them.
    for (int i = 0; i < 50; ++i) search_nearby_grids();
    EXPECT_EQ(grid_terrain[2][1], fixture::SECRET_DOOR);
    player.blind_timer = player.confusion_timer = 0;
    player.searching = 100;
    // The same door is found once the handicaps are gone and the skill is high, which shows that
    // the misses did not come from the map.
    search_nearby_grids();
    EXPECT_EQ(grid_terrain[2][1], fixture::CLOSED_DOOR);
}

}  // namespace
