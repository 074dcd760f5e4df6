/*
 * Runs the pack code against a small item world and checks slots, counts, weight, floor piles and
 * message text. The fixture builds a 3 x 3 room with the player in the middle and ten item kinds,
 * and the tests then fill carried_items through add_to_pack or by writing slots directly. That one
 * array holds both the pack, from slot 0, and the worn slots, while player keeps pack_count,
 * equipment_count and total_weight beside it. A test that fills slots by hand therefore sets the
 * totals it relies on before it calls the code under test.
 */
#include "objects/pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/player_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_fixture.h"
#include "objects/item_world.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "support/message_log.h"

namespace {

constexpr int TV_TEMPORARY = 10;
constexpr int TV_ARROW = 17;
constexpr int TV_SWORD = 23;
constexpr int TV_LIGHT = 39;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_POTION = 75;
constexpr int TV_MAGE_BOOK = 90;
constexpr int TV_PRAYER_BOOK = 91;

class PackTest : public ::testing::Test {
protected:
    fixture::world terrain;  // before the item world, which publishes its limits
    item_world world;
    // A one-row class table. The global p_class_defs points into this member while a test runs, so
    // the pointer must not outlive the fixture.
    p_class_def classes[1]{};
    int arrow = 0, sword = 0, torch = 0, wand = 0, rod = 0, potion = 0, potion2 = 0, mage_book = 0,
        prayer_book = 0, temporary = 0;

    void SetUp() override
    {
        world.set_up();
        world.limits.terrain_count = fixture::TERRAIN_COUNT;
        world.limits.dungeon_count = 1;
        fixture::load_map({"XXXXX", "X...X", "X.@.X", "X...X", "XXXXX"});
        // The player is class 0, so this row makes prayer books the player's own books and leaves
        // mage books as another class's.
        classes[0].book_tval = TV_PRAYER_BOOK;
        p_class_defs = classes;
        player.class_ = 0;
        arrow = world.add_kind(TV_ARROW, 1, 0, 0, 0, 1, 1);
        sword = world.add_kind(TV_SWORD, 1, 0, 0, 0, 1, 300);
        torch = world.add_kind(TV_LIGHT, 1, 0, 0, 0, 1, 10);
        wand = world.add_kind(TV_WAND, 1, 0, 0, 0, 1, 200);
        rod = world.add_kind(TV_ROD, 1, 0, 0, 0, 1, 800);
        potion = world.add_kind(TV_POTION, 1, 0, 0, 0, 1, 20);
        // Shares its tval with potion and differs in sval, 2 against 1, so the pair can test
        // ordering within one tval.
        potion2 = world.add_kind(TV_POTION, 2, 0, 0, 0, 1, 20);
        mage_book = world.add_kind(TV_MAGE_BOOK, 1, 0, 0, 0, 1, 25);
        prayer_book = world.add_kind(TV_PRAYER_BOOK, 1, 0, 0, 0, 1, 25);
        temporary = world.add_kind(TV_TEMPORARY, 1, 0, 0, 0, 1, 0);
        // Awareness is stored per kind, not per item. Setting it for all ten here keeps it from
        // affecting a comparison unless a test clears it.
        for (int kind :
             {arrow, sword, torch, wand, rod, potion, potion2, mage_book, prayer_book, temporary})
            world.kinds[kind].aware = 1;
    }
    void TearDown() override
    {
        p_class_defs = nullptr;
        world.tear_down();
    }

    // Builds a loose item that is in no slot yet. The count is narrowed to eight bits, so a number
    // above 255 would wrap.
    item make(int kind, int number = 1)
    {
        item object{};
        init_item_from_kind(object, kind);
        object.number = static_cast<std::uint8_t>(number);
        return object;
    }
    // Fills the pack with `count` items of distinct kinds that never stack.
    void fill_pack(int count)
    {
        for (int i = 0; i < count; ++i) {
            item sword_item = make(sword);
            // A different to_h on each sword is what keeps them from merging, so `count` calls
            // take `count` slots. A count of 24 also takes the overflow slot, since 23 slots fill
            // the ordinary pack.
            sword_item.to_h = static_cast<std::int16_t>(i);
            sword_item.ident |= IDENT_KNOWN;
            // A failed ASSERT in a helper leaves only the helper; the calling test would carry on
            // with a partly filled pack.
            ASSERT_GE(add_to_pack(sword_item), 0);
        }
    }
    // Adds the weight up afresh over the whole array, worn slots included, to compare with the
    // running player.total_weight. An item with kind 0 is an empty slot and is skipped.
    int pack_weight() const
    {
        int weight = 0;
        for (const item& object : carried_items)
            if (object.kind) weight += object.number * object.wgt;
        return weight;
    }
    // Live floor items of the fixture room, by count of items.
    static int floor_items(int kind)
    {
        // Adds up item counts, not piles: one pile of 3 arrows gives 3. The loops cover just the
        // squares inside the walls, and index 0 ends a pile.
        int count = 0;
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                for (int i = grid_item[y][x]; i; i = item_list[i].next_in_pile)
                    if (item_list[i].kind == kind) count += item_list[i].number;
        return count;
    }
    // Looks for the text anywhere in the log, so a message from an earlier step of the same test
    // matches too.
    static bool has_message(const std::string& text)
    {
        return item_world::messages().find(text) != std::string::npos;
    }
};

TEST_F(PackTest, OrderRulesDecideInTurn)
{
    auto with = [this](int kind, auto change) {
        item object = make(kind);
        change(object);
        return object;
    };
    auto plain = [](item&) {};
    auto known = [](item& o) { o.ident |= IDENT_KNOWN; };
    // a_first is the expected answer to whether a goes before b. False only means that a does not
    // go before b, which is also the answer for two equal items.
    struct order_case {
        const char* name;
        item a, b;
        bool a_first;
    };
    // The equal-fuel case below sets name2 to 1 by hand, so it relies on this ego having that
    // index. The cost of 500 makes its torch worth more than the plain one.
    world.egos[world.add_ego(TV_LIGHT, 1, 1, 0, 0, 0)].cost = 500;
    item unaware_potion = make(potion);
    // clang-format off
    const order_case cases[] = {
        {"empty slot", make(potion), item{}, true},
        {"own books first", make(prayer_book), make(mage_book), true},
        {"own books before higher tval", make(prayer_book), make(temporary), true},
        {"other class books by tval", make(mage_book), make(potion), true},
        {"higher tval first", make(potion), make(arrow), true},
        {"lower sval first", make(potion), make(potion2), true},
        {"lower sval not before", make(potion2), make(potion), false},
        {"known before unknown", with(potion, known), make(potion), true},
        {"rod with less timeout", with(rod, [](item& o) { o.timeout = 3; }),
         with(rod, [](item& o) { o.timeout = 9; }), true},
        {"wand with more charges", with(wand, [](item& o) { o.pval = 5; }),
         with(wand, [](item& o) { o.pval = 2; }), true},
        {"light with more fuel", with(torch, [](item& o) { o.pval = 500; }),
         with(torch, [](item& o) { o.pval = 100; }), true},
        {"light of equal fuel by value", with(torch, [](item& o) { o.pval = 100; o.name2 = 1; o.ident |= IDENT_KNOWN; }),
         with(torch, [](item& o) { o.pval = 100; o.ident |= IDENT_KNOWN; }), true},
        {"other by known value", with(sword, [](item& o) { o.to_d = 4; o.ident |= IDENT_KNOWN; }),
         with(sword, known), true},
        {"a full tie goes after", make(sword), with(sword, plain), false},
    };
    // clang-format on
    for (const order_case& c : cases) EXPECT_EQ(goes_before_in_pack(c.a, c.b), c.a_first) << c.name;

    // Done after the table has run, because the flag changes every potion of this kind at once. By
    // sval alone potion (1) would go before potion2 (2), so the reversed result shows that
    // awareness is compared first.
    world.kinds[potion].aware = 0;
    unaware_potion = make(potion);
    EXPECT_TRUE(goes_before_in_pack(make(potion2), unaware_potion)) << "aware before unaware";
    EXPECT_FALSE(goes_before_in_pack(unaware_potion, make(potion2)));
}

// The return value is the slot the item ended up in. Each insertion at 0 moves the earlier items
// down one, which leaves the book at 0, the potions at 1 and the arrows at 2.
TEST_F(PackTest, AddingInsertsInOrderOrMergesAndKeepsCounts)
{
    EXPECT_EQ(add_to_pack(make(arrow, 10)), 0);
    EXPECT_EQ(add_to_pack(make(potion, 2)), 0);    // higher tval goes first
    EXPECT_EQ(add_to_pack(make(prayer_book)), 0);  // own books before everything
    EXPECT_EQ(carried_items[1].kind, potion);
    EXPECT_EQ(carried_items[2].kind, arrow);
    EXPECT_EQ(add_to_pack(make(arrow, 5)), 2);  // merged
    EXPECT_EQ(carried_items[2].number, 15);
    // Four calls but three slots: the merge raised a stack's number, 10 + 5 = 15, and left
    // pack_count alone.
    EXPECT_EQ(player.pack_count, 3);
    EXPECT_EQ(player.total_weight, pack_weight());
    EXPECT_TRUE(player.pending_notice & NOTICE_COMBINE);
}

TEST_F(PackTest, FullPackMergesOrOverflowsThenRefuses)
{
    // 22 swords and one potion fill the 23 ordinary slots. The potion, tval 75 against 23, sorts
    // to slot 0, where the later merge is checked.
    fill_pack(22);
    ASSERT_GE(add_to_pack(make(potion, 1)), 0);
    ASSERT_EQ(player.pack_count, 23);
    // With 23 slots taken there is room only for what merges with a stack already there.
    // can_pack_take_item does not count the overflow slot, though add_to_pack will use it.
    EXPECT_TRUE(can_pack_take_item(make(potion, 1)));
    EXPECT_FALSE(can_pack_take_item(make(arrow)));
    EXPECT_EQ(add_to_pack(make(potion, 2)), 0);
    EXPECT_EQ(carried_items[0].number, 3);

    // The next potion kind would sort first, but the overflow slot takes it unordered.
    EXPECT_EQ(add_to_pack(make(potion2)), OVERFLOW_SLOT);
    EXPECT_EQ(carried_items[OVERFLOW_SLOT].kind, potion2);
    EXPECT_EQ(player.pack_count, 24);
    // With the overflow slot taken as well, an item that cannot merge is refused with -1, and the
    // weight must stay as it was.
    EXPECT_EQ(add_to_pack(make(arrow)), -1);
    EXPECT_EQ(player.total_weight, pack_weight());
}

// With pval 6 and spread 2, three of the five wands hold 6 charges and two hold 5, 28 in all.
// Taking off four moves 6 + 6 + 6 + 5 = 23 to the pack and leaves one wand with 5, so no charge is
// gained or lost.
TEST_F(PackTest, TakingOffPartOfAChargingStackSplitsTheSpread)
{
    item& wands = world.carry(INVEN_WIELD, wand);
    wands.number = 5;
    wands.spread = 2;  // two of the five are one charge lower
    wands.pval = 6;
    wands.timeout = 4;
    wands.ident |= IDENT_KNOWN;
    player.equipment_count = 1;
    // The stack size was set by hand after carry, so the total is brought into line here; the
    // check at the end compares it with a fresh sum.
    player.total_weight = static_cast<std::int16_t>(pack_weight());

    EXPECT_EQ(take_off_item(INVEN_WIELD, 4), 0);
    EXPECT_EQ(carried_items[0].number, 4);
    EXPECT_EQ(carried_items[0].spread, 1);
    EXPECT_EQ(carried_items[0].pval, 6);
    const item& left = carried_items[INVEN_WIELD];
    EXPECT_EQ(left.number, 1);
    EXPECT_EQ(left.spread, 0);
    EXPECT_EQ(left.pval, 5);
    // The one wand left in the slot starts with no timeout, although the stack had 4.
    EXPECT_EQ(left.timeout, 0);
    EXPECT_EQ(player.total_weight, pack_weight());
    EXPECT_TRUE(has_message("(a)を手に持つのをやめた。"));
}

// The verb in the message depends on the slot. The temporary item vanishes instead of moving: the
// result is -1, its slot is emptied, and pack_count stays at 1 for the torch alone.
TEST_F(PackTest, TakeOffVerbsAndVanishingMagic)
{
    item& light = world.carry(INVEN_LITE, torch);
    light.pval = 1000;
    item& magic = world.carry(INVEN_BODY, temporary);
    (void)magic;
    player.equipment_count = 2;
    player.total_weight = static_cast<std::int16_t>(pack_weight());

    EXPECT_EQ(take_off_item(INVEN_LITE, 1), 0);
    EXPECT_TRUE(has_message("(a)を光源からはずした。"));
    EXPECT_EQ(take_off_item(INVEN_BODY, 1), -1);
    EXPECT_TRUE(has_message("の魔法が消えた。"));
    EXPECT_EQ(carried_items[INVEN_BODY].kind, 0);
    EXPECT_EQ(player.pack_count, 1);
    EXPECT_EQ(player.equipment_count, 0);
    // The slot is already empty and the amount is zero, so nothing comes off and the result is -1.
    EXPECT_EQ(take_off_item(INVEN_LITE, 0), -1);
}

// The 23 swords fill slots 0 to 22, so the torch lands in slot 23, shown as letter (x). It stays
// there, counted in the pack, until drop_overflow_item puts it on the floor.
TEST_F(PackTest, ATakenOffItemOverflowsAndFallsByThePlayer)
{
    fill_pack(23);
    item& light = world.carry(INVEN_LITE, torch);
    light.pval = 1000;
    player.equipment_count = 1;
    player.total_weight = static_cast<std::int16_t>(pack_weight());

    EXPECT_EQ(take_off_item(INVEN_LITE, 1), OVERFLOW_SLOT);
    EXPECT_TRUE(has_message("(x)を光源からはずした。"));
    drop_overflow_item();
    EXPECT_TRUE(has_message("ザックからアイテムがあふれた！"));
    EXPECT_TRUE(has_message("が落ちた。(x)"));
    EXPECT_EQ(carried_items[OVERFLOW_SLOT].kind, 0);
    EXPECT_EQ(player.pack_count, 23);
    EXPECT_EQ(floor_items(torch), 1);
    // The torch lies on the player's own square, at the head of its pile.
    EXPECT_EQ(item_list[grid_item[player.grid_y][player.grid_x]].kind, torch);
    EXPECT_EQ(player.total_weight, pack_weight());
}

TEST_F(PackTest, DroppingWornItemsTakesThemOffFirst)
{
    item& arrows = world.carry(INVEN_WIELD, arrow);
    arrows.number = 8;
    player.equipment_count = 1;
    player.total_weight = static_cast<std::int16_t>(pack_weight());
    // Three of eight arrows go to the floor and five stay worn. Any pack slot used on the way has
    // to be empty again afterwards, with pack_count back at 0.
    drop_from_pack(INVEN_WIELD, 3);
    EXPECT_EQ(carried_items[INVEN_WIELD].number, 5);
    EXPECT_EQ(carried_items[0].kind, 0) << "nothing is left in the pack";
    EXPECT_EQ(player.pack_count, 0);
    EXPECT_EQ(floor_items(arrow), 3);
    EXPECT_EQ(player.total_weight, pack_weight());
}

TEST_F(PackTest, TakingOffIntoAPackThatRefusesDropsItByThePlayer)
{
    // Takes the overflow slot too, so add_to_pack has nowhere left to put the torch.
    fill_pack(24);
    item& light = world.carry(INVEN_LITE, torch);
    light.pval = 1000;
    player.equipment_count = 1;
    // Here -1 means the item fell to the floor, while for the temporary item it meant the item was
    // gone. The caller cannot tell the two apart from the result.
    EXPECT_EQ(take_off_item(INVEN_LITE, 1), -1);
    EXPECT_EQ(carried_items[INVEN_LITE].kind, 0);
    EXPECT_EQ(player.equipment_count, 0);
    EXPECT_EQ(floor_items(torch), 1);
    EXPECT_TRUE(has_message("が落ちた。"));
}

// By tval the pack is potion, sword, arrows in slots 0, 1 and 2, so the shared flag sits on the
// potion and the sword. Using the last potion also clears it from the sword.
TEST_F(PackTest, UsingUpTheLastItemClearsMaybeFlagsAndClosesTheGap)
{
    add_to_pack(make(potion, 1));
    add_to_pack(make(arrow, 3));
    add_to_pack(make(sword));
    carried_items[0].maybe_flags[1] = carried_items[1].maybe_flags[1] = FLAG2_RES_FIRE;

    change_pack_count(0, -1);
    // A count of zero does not free the slot. Later items keep their positions until
    // remove_empty_pack_slot moves them up, so slot numbers stay valid between the two calls.
    EXPECT_EQ(carried_items[0].number, 0);
    EXPECT_FALSE(carried_items[1].maybe_flags[1] & FLAG2_RES_FIRE);
    remove_empty_pack_slot(0);
    EXPECT_EQ(carried_items[0].kind, sword);
    EXPECT_EQ(carried_items[1].kind, arrow);
    EXPECT_EQ(carried_items[2].kind, 0);
    EXPECT_EQ(player.pack_count, 2);
    EXPECT_EQ(player.total_weight, pack_weight());
}

// With pval 4 and spread 2 one wand holds 4 charges and two hold 3. The one removed is the fuller
// wand, which is why both left are at 3.
TEST_F(PackTest, CountChangesClampAndFixTheSpread)
{
    add_to_pack(make(wand, 3));
    item& wands = carried_items[0];
    wands.pval = 4;
    wands.spread = 2;
    change_pack_count(0, -1);  // two left, both lower: a plain stack one below
    EXPECT_EQ(wands.number, 2);
    EXPECT_EQ(wands.spread, 0);
    EXPECT_EQ(wands.pval, 3);
    // The count stops at 255, and the weight has to follow the real change and not the 1000 asked
    // for.
    change_pack_count(0, 1000);
    EXPECT_EQ(wands.number, 255);
    EXPECT_EQ(player.total_weight, pack_weight());
}

TEST_F(PackTest, DroppingTheWholeStackReportsAndRemovesIt)
{
    add_to_pack(make(potion, 2));
    add_to_pack(make(arrow, 1));
    carried_items[0].maybe_flags[1] = carried_items[1].maybe_flags[1] = FLAG2_RES_FIRE;
    // Asking for 5 of 2 potions drops just the 2. The stack is then gone, so the arrow moves up to
    // slot 0, while the message still names the old letter (a).
    drop_from_pack(0, 5);
    EXPECT_EQ(floor_items(potion), 2);
    EXPECT_EQ(carried_items[0].kind, arrow);
    EXPECT_FALSE(carried_items[0].maybe_flags[1] & FLAG2_RES_FIRE);
    EXPECT_EQ(player.pack_count, 1);
    EXPECT_TRUE(has_message("(a)を落とした。"));
    EXPECT_TRUE(has_message("もう"));
    EXPECT_EQ(player.total_weight, pack_weight());

    // An amount of zero drops nothing.
    drop_from_pack(0, 0);
    EXPECT_EQ(carried_items[0].number, 1);
}

TEST_F(PackTest, CombiningAndSortingTidyThePack)
{
    // Put in out of order and unmerged, as the pack is after items change.
    carried_items[0] = make(arrow, 2);
    carried_items[1] = make(potion, 1);
    carried_items[2] = make(arrow, 3);
    carried_items[3] = make(prayer_book);
    // Writing slots directly bypasses add_to_pack, so the count has to be set by hand.
    player.pack_count = 4;

    // Merging turns 2 + 3 arrows into 5 in the earlier slot and closes the gap, so slot 3 becomes
    // empty. It does not reorder: the arrows still stand before the potion until sort_pack runs.
    merge_pack_stacks();
    EXPECT_EQ(player.pack_count, 3);
    EXPECT_EQ(carried_items[0].number, 5);
    EXPECT_EQ(carried_items[3].kind, 0);
    EXPECT_TRUE(has_message("ザックの中のアイテムをまとめ直した。"));

    sort_pack();
    EXPECT_EQ(carried_items[0].kind, prayer_book);
    EXPECT_EQ(carried_items[1].kind, potion);
    EXPECT_EQ(carried_items[2].kind, arrow);
    EXPECT_TRUE(has_message("ザックの中のアイテムを並べ直した。"));

    // Starts an empty log, so the last check shows that both passes say nothing when the pack is
    // already tidy.
    free_message_log();
    init_message_log();
    merge_pack_stacks();
    sort_pack();
    EXPECT_EQ(item_world::messages(), "");
}

TEST_F(PackTest, ChargeAndFloorReports)
{
    add_to_pack(make(wand));
    carried_items[0].pval = 3;
    report_pack_charges(0);
    EXPECT_EQ(item_world::messages(), "") << "unknown wands say nothing";
    carried_items[0].ident |= IDENT_KNOWN;
    report_pack_charges(0);
    EXPECT_TRUE(has_message("あと 3 回分の魔力が残っている。"));

    int index = world.drop(wand);
    item_list[index].number = 2;
    item_list[index].noticed = 1;
    // As in the pack, a count of zero leaves the floor record in place. The report reads it by
    // index, so it has to run before remove_empty_floor_item clears the record.
    change_floor_count(index, -2);
    report_floor_count(index);
    EXPECT_TRUE(has_message("床上には、もう"));
    remove_empty_floor_item(index);
    EXPECT_EQ(item_list[index].kind, 0);
}

}  // namespace
