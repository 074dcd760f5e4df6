/*
 * Checks the global item list through the life of its records: claiming, linking, unlinking,
 * moving, squeezing and clearing. A record hangs in one chain, which starts at grid_item for a
 * floor pile or at first_carried for a monster's load and continues through next_in_pile. The
 * tests tag items by pval, so they can follow an item whose index changes. After larger changes
 * find_list_faults() confirms that links and counts still agree.
 */
#include "objects/item_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "monsters/monster_record.h"
#include "objects/list_invariants.h"
#include "objects/list_world.h"
#include "support/message_log.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ItemListTest : public ::testing::Test {
protected:
    list_world world;
    int plain = 0;  // a level-0 kind

    void SetUp() override
    {
        // A list of 32 records has 31 usable ones, because index 0 marks the end of a chain. The
        // loops from 1 to 31 below fill it exactly.
        world.set_up(32, 16);
        plain = world.add_kind(50, 1, 0);
    }
    void TearDown() override { world.tear_down(); }

    // The tags of the pile at a grid, top first.
    static std::vector<int> pile_tags(int y, int x)
    {
        std::vector<int> tags;
        // Index 0 ends the walk. New items go in front, so the latest drop comes first in the
        // result.
        for (int i = grid_item[y][x]; i != 0; i = item_list[i].next_in_pile)
            tags.push_back(item_list[i].pval);
        return tags;
    }
    static std::vector<int> load_tags(int holder)
    {
        std::vector<int> tags;
        // The same walk over a monster's load: it differs from a pile only in where the chain
        // starts.
        for (int i = monster_list[holder].first_carried; i != 0; i = item_list[i].next_in_pile) {
            tags.push_back(item_list[i].pval);
        }
        return tags;
    }
    static std::string last_message()
    {
        // An empty log gives an empty string, so a comparison fails cleanly instead of asking for
        // a message that is not there.
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }
};

TEST_F(ItemListTest, ClaimsHandOutTheTopThenReuseHoles)
{
    // The top is the index after the highest slot in use, which makes it 1 for an empty list.
    EXPECT_EQ(item_list_top, 1);
    EXPECT_EQ(item_count, 0);
    EXPECT_EQ(claim_item_slot(), 1);
    EXPECT_EQ(item_list_top, 2);
    EXPECT_EQ(item_count, 1);
    // Gives the record back by hand. The top stays at 2, so slot 1 is now a hole, and the 31 drops
    // that follow must fill it too.
    zero_item(item_list[1]);
    item_count = 0;

    // Fill the list, open a hole at 5: the claim takes it and the top stays.
    for (int i = 1; i < 32; i++) ASSERT_NE(world.drop_item(10, 10, plain, i), 0);
    ASSERT_EQ(item_list_top, 32);
    remove_listed_item(5);
    EXPECT_EQ(claim_item_slot(), 5);
    EXPECT_EQ(item_list_top, 32);
    // 31 drops, less the removed one, plus the new claim. The claim itself counts the item, before
    // any kind is stored in it.
    EXPECT_EQ(item_count, 31);
    EXPECT_EQ(count_logged_messages(), 0);
}

TEST_F(ItemListTest, FullListRefusesWithAMessageOnlyOnALevelInPlay)
{
    for (int i = 1; i < 32; i++) ASSERT_NE(world.drop_item(10, 10, plain, i), 0);
    level_ready = false;  // the generator builds again instead
    EXPECT_EQ(claim_item_slot(), 0);
    EXPECT_EQ(count_logged_messages(), 0);
    level_ready = true;
    EXPECT_EQ(claim_item_slot(), 0);
    // Neither refused claim may have raised the count.
    EXPECT_EQ(item_count, 31);
    EXPECT_EQ(last_message(), "アイテムが多すぎる！");
}

TEST_F(ItemListTest, FindKindTakesTheFirstMatchBelowTheKindCount)
{
    int second = world.add_kind(50, 2, 0);
    // A duplicate of class and subclass; the search must settle on the lower index.
    int twin = world.add_kind(50, 2, 0);
    ASSERT_NE(twin, second);
    world.kinds[list_world::kind_slots - 1].tval = 60;  // the last record is past the scan
    world.kinds[list_world::kind_slots - 1].sval = 9;
    // Puts the count one below the array size, so the last record matches 60/9 but lies outside
    // the scan and the result is 0.
    world.limits.kind_count = list_world::kind_slots - 1;

    struct case_row {
        int tval, sval, expected;
    };
    for (const case_row& row : {case_row{50, 1, plain}, case_row{50, 2, second}, case_row{50, 3, 0},
                                case_row{60, 9, 0}}) {
        EXPECT_EQ(find_kind(row.tval, row.sval), row.expected) << row.tval << "/" << row.sval;
    }
}

TEST_F(ItemListTest, InitFromKindCopiesTheKindAndMarksBrokenAndCursed)
{
    object_def& kind = world.kinds[plain];
    kind.pval = 7;
    kind.weight = 120;
    kind.to_h = -2;
    kind.to_d = 3;
    kind.to_a = 4;
    kind.ac = 5;
    kind.dice_count = 2;
    kind.dice_sides = 6;

    item object{};
    // Leftovers in the target record. Both must be gone afterwards, which shows that the whole
    // record is reset and not just the copied fields.
    object.has_flags[1] = 0xFFFFFFFFu;
    object.next_in_pile = 9;
    init_item_from_kind(object, plain);
    EXPECT_EQ(object.kind, plain);
    EXPECT_EQ(object.tval, 50);
    EXPECT_EQ(object.sval, 1);
    EXPECT_EQ(object.pval, 7);
    EXPECT_EQ(object.number, 1);
    EXPECT_EQ(object.wgt, 120);
    EXPECT_EQ(object.to_h, -2);
    EXPECT_EQ(object.to_d, 3);
    EXPECT_EQ(object.to_a, 4);
    EXPECT_EQ(object.ac, 5);
    EXPECT_EQ(object.damage_dice, 2);
    EXPECT_EQ(object.damage_sides, 6);
    // Holds because the kind has a positive cost and no curse flag; the rows below vary exactly
    // these two.
    EXPECT_EQ(object.ident, 0);
    EXPECT_EQ(object.has_flags[1], 0u);
    EXPECT_EQ(object.next_in_pile, 0);

    struct case_row {
        std::int32_t cost;
        std::uint32_t flags3;
        std::uint8_t ident;
    };
    // A cost of 0 or less marks the item broken, and the light curse flag marks it cursed. The two
    // are independent, so the fourth row expects both bits, while easy_know alone sets none.
    for (const case_row& row : {case_row{0, 0, IDENT_BROKEN}, case_row{-5, 0, IDENT_BROKEN},
                                case_row{1, kind_flag3_light_curse, IDENT_CURSED},
                                case_row{0, kind_flag3_light_curse, IDENT_BROKEN | IDENT_CURSED},
                                case_row{1, kind_flag3_easy_know, 0}}) {
        kind.cost = row.cost;
        kind.flags3 = row.flags3;
        // The same record serves all rows, so an ident bit left over from the row before would
        // fail the comparison.
        init_item_from_kind(object, plain);
        EXPECT_EQ(object.ident, row.ident) << row.cost << " " << row.flags3;
    }
}

TEST_F(ItemListTest, KnownWhenIdentifiedOrAnAwareEasyKnowKind)
{
    struct case_row {
        std::uint8_t ident;
        std::uint32_t flags3;
        std::uint8_t aware;
        bool known;
    };
    // Easy knowledge counts only together with awareness of the kind, and awareness alone is not
    // enough. Sensed and shown are weaker marks that do not make an item known.
    for (const case_row& row :
         {case_row{IDENT_KNOWN, 0, 0, true}, case_row{0, kind_flag3_easy_know, 1, true},
          case_row{0, kind_flag3_easy_know, 0, false}, case_row{0, 0, 1, false},
          case_row{IDENT_SENSED | IDENT_SHOWN, 0, 0, false}}) {
        world.kinds[plain].flags3 = row.flags3;
        world.kinds[plain].aware = row.aware;
        item object{};
        object.kind = static_cast<std::int16_t>(plain);
        object.ident = row.ident;
        EXPECT_EQ(item_known(object), row.known)
            << int(row.ident) << " " << row.flags3 << " " << int(row.aware);
    }
}

TEST_F(ItemListTest, UnlinkTakesAnItemOutOfItsPileOrLoad)
{
    int bottom = world.drop_item(10, 10, plain, 1);
    int middle = world.drop_item(10, 10, plain, 2);
    int top = world.drop_item(10, 10, plain, 3);
    ASSERT_THAT(pile_tags(10, 10), ElementsAre(3, 2, 1));

    // Middle, top and bottom cover the three cases: the item above must skip the removed one, the
    // grid must name a new head, and the grid must become empty.
    unlink_item(middle);
    EXPECT_THAT(pile_tags(10, 10), ElementsAre(3, 1));
    EXPECT_EQ(item_list[middle].next_in_pile, 0);
    unlink_item(top);
    EXPECT_THAT(pile_tags(10, 10), ElementsAre(1));
    unlink_item(bottom);
    EXPECT_EQ(grid_item[10][10], 0);

    int race = world.add_race(0);
    int holder = world.place_monster(20, 20, race);
    world.give_item(holder, plain, 11);
    int carried = world.give_item(holder, plain, 12);
    world.give_item(holder, plain, 13);
    ASSERT_THAT(load_tags(holder), ElementsAre(13, 12, 11));
    // This item sits in the middle of a load, so the link to repair is in another carried item and
    // not in the monster.
    unlink_item(carried);
    EXPECT_THAT(load_tags(holder), ElementsAre(13, 11));

    // An item that is not in the chain it names is left alone.
    int stray = claim_item_slot();
    init_item_from_kind(item_list[stray], plain);
    item_list[stray].y = 10;
    item_list[stray].x = 10;
    item_list[stray].next_in_pile = 7;
    // The stray names grid (10,10), whose pile is empty by now, so no link to it is found. Its own
    // link of 7 would change if the function wrote to the record anyway.
    unlink_item(stray);
    EXPECT_EQ(item_list[stray].next_in_pile, 7);
}

TEST_F(ItemListTest, RemovingListedItemsKeepsPilesAndCounts)
{
    world.drop_item(10, 10, plain, 1);
    int middle = world.drop_item(10, 10, plain, 2);
    world.drop_item(10, 10, plain, 3);
    int race = world.add_race(0);
    int holder = world.place_monster(20, 20, race);
    int carried = world.give_item(holder, plain, 11);
    world.give_item(holder, plain, 12);

    remove_listed_item(middle);
    remove_listed_item(carried);
    // Five items were made, and one was taken from the pile and one from the load.
    EXPECT_EQ(item_count, 3);
    EXPECT_EQ(item_list[middle].kind, 0);
    // The holder goes with the rest of the record; if it stayed, the freed slot would still claim
    // to belong to the monster.
    EXPECT_EQ(item_list[carried].holder, 0);
    EXPECT_THAT(pile_tags(10, 10), ElementsAre(3, 1));
    EXPECT_THAT(load_tags(holder), ElementsAre(12));
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(ItemListTest, RemoveItemsAtWipesOneWholePile)
{
    world.drop_item(10, 10, plain, 1);
    world.drop_item(10, 10, plain, 2);
    world.drop_item(10, 11, plain, 3);

    remove_items_at(10, 10);
    EXPECT_EQ(grid_item[10][10], 0);
    EXPECT_EQ(item_count, 1);
    EXPECT_THAT(pile_tags(10, 11), ElementsAre(3));
    EXPECT_THAT(find_list_faults(), IsEmpty());

    // Rows and columns beyond either end of the level must remove nothing and leave the grids
    // unread.
    for (auto [y, x] :
         {std::pair{66, 10}, std::pair{10, 198}, std::pair{-1, 10}, std::pair{10, -1}}) {
        remove_items_at(y, x);
        EXPECT_EQ(item_count, 1) << y << "," << x;
    }
}

TEST_F(ItemListTest, MovingASlotFixesEveryLinkToIt)
{
    world.drop_item(10, 10, plain, 1);                     // 1
    int floor_middle = world.drop_item(10, 10, plain, 2);  // 2
    int floor_head = world.drop_item(10, 10, plain, 3);    // 3
    int race = world.add_race(0);
    int holder = world.place_monster(20, 20, race);
    world.give_item(holder, plain, 11);                    // 4
    int load_middle = world.give_item(holder, plain, 12);  // 5
    int load_head = world.give_item(holder, plain, 13);    // 6

    struct case_row {
        int from, to;
    };
    int free_slot = 20;
    // Raised by hand so that the target slots 20 down to 17 lie inside the used part of the list,
    // where the fault search looks.
    item_list_top = 21;
    // The rows cover the four kinds of link: from a pile neighbour, from the grid, from a load
    // neighbour and from the monster. The results are 2 to 20, 3 to 19, 5 to 18 and 6 to 17.
    for (const case_row& row :
         {case_row{floor_middle, free_slot}, case_row{floor_head, free_slot - 1},
          case_row{load_middle, free_slot - 2}, case_row{load_head, free_slot - 3}}) {
        // Copied first because the move empties the old slot. It is read anew in each round: by
        // the second row the pile's head already links to 20 instead of 2.
        item before = item_list[row.from];
        move_item_slot(row.from, row.to);
        EXPECT_EQ(item_list[row.from].kind, 0);
        EXPECT_EQ(item_list[row.to].pval, before.pval);
        EXPECT_EQ(item_list[row.to].next_in_pile, before.next_in_pile);
        EXPECT_THAT(find_list_faults(), IsEmpty()) << row.from << " -> " << row.to;
    }
    EXPECT_EQ(grid_item[10][10], free_slot - 1);
    EXPECT_EQ(monster_list[holder].first_carried, free_slot - 3);
    // Slots have changed, but the order within the chains must not.
    EXPECT_THAT(pile_tags(10, 10), ElementsAre(3, 2, 1));
    EXPECT_THAT(load_tags(holder), ElementsAre(13, 12, 11));

    item same = item_list[1];
    // Moving a record onto itself must do nothing; a plain copy followed by a wipe of the source
    // would lose the item.
    move_item_slot(1, 1);
    EXPECT_EQ(item_list[1].pval, same.pval);
    EXPECT_EQ(item_list[1].kind, same.kind);
}

TEST_F(ItemListTest, SqueezeWithoutCountOnlyClosesHolesInOrder)
{
    // Live A, hole, B, hole, C: the last record fills each hole from the top.
    for (int tag = 1; tag <= 5; tag++) world.drop_item(10, 10 + tag, plain, tag);
    remove_listed_item(2);
    remove_listed_item(4);
    int race = world.add_race(0);
    int holder = world.place_monster(20, 20, race);
    world.give_item(holder, plain, 11);  // index 6
    // Leaves slots 1, 3 and 6 live, with holes at 2, 4 and 5 below the top.
    remove_listed_item(5);

    player.pending_redraw = 0;
    squeeze_item_list(0);
    EXPECT_EQ(count_logged_messages(), 0);
    // Asking for no removals just renumbers records, so there is no message and no redraw.
    EXPECT_EQ(player.pending_redraw, 0u);
    EXPECT_EQ(item_count, 3);
    EXPECT_EQ(item_list_top, item_count + 1);
    std::vector<int> order;
    for (int i = 1; i < item_list_top; i++) order.push_back(item_list[i].pval);
    // Tag 11 has come down from slot 6 to slot 2 while 1 and 3 stayed, so list order is not kept.
    // The monster's link has to follow, as checked next.
    EXPECT_THAT(order, ElementsAre(1, 11, 3));
    EXPECT_EQ(monster_list[holder].first_carried, 2);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(ItemListTest, SqueezeSparesNearAndDeepItemsFirst)
{
    // Far, shallow items are candidates from the first pass; items near the
    // player wait for pass 20 and level-200 kinds for pass 40.
    int deep = world.add_kind(50, 2, 200);
    for (int i = 0; i < 10; i++) world.drop_item(5 + i, 150, plain, 100 + i);  // far, shallow
    for (int i = 0; i < 10; i++) world.drop_item(2, 2 + i, plain, 200 + i);    // near
    for (int i = 0; i < 10; i++) world.drop_item(40 + i, 170, deep, 300 + i);  // far, deep
    ASSERT_EQ(item_count, 30);
    // One removal is asked for, but a pass may take more. The far, shallow group must meet the
    // demand before the later passes open up the other two groups.
    squeeze_item_list(1);

    int far_left = 0;
    int near_left = 0;
    int deep_left = 0;
    for (int i = 1; i < item_list_top; i++) {
        int tag = item_list[i].pval;
        // The comparisons add 0 or 1, and the tag ranges 100, 200 and 300 tell the three groups
        // apart after slots have moved.
        far_left += tag >= 100 && tag < 200;
        near_left += tag >= 200 && tag < 300;
        deep_left += tag >= 300;
    }
    // How many go depends on chance, so the test asks merely that some did.
    EXPECT_LT(far_left, 10);
    EXPECT_EQ(near_left, 10);
    EXPECT_EQ(deep_left, 10);
    EXPECT_EQ(last_message(), "アイテム情報を圧縮しています...");
    EXPECT_TRUE(player.pending_redraw & (1u << 27));  // the map
    EXPECT_TRUE(player.pending_window & (1u << 7));   // the overview window
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(ItemListTest, SqueezeKeepsArtifactsAndLinksOfCarriedItems)
{
    int race = world.add_race(0);
    int holder = world.place_monster(30, 100, race);
    for (int i = 0; i < 10; i++) world.give_item(holder, plain, 100 + i);
    int artifact = world.add_artifact();
    // Spreading ten items over three columns, and the next ten over four, makes real piles, so
    // removals also have to repair links inside them.
    for (int i = 0; i < 10; i++) world.drop_item(40, 100 + i % 3, plain, 200 + i, artifact);
    for (int i = 0; i < 10; i++) world.drop_item(50, 100 + i % 4, plain, 300 + i);

    // 12 of the 30 items must go. The 20 that are not artifacts can cover that, so the artifacts
    // should all survive.
    squeeze_item_list(12);
    int artifacts_left = 0;
    for (int i = 1; i < item_list_top; i++) artifacts_left += item_list[i].name1 != 0;
    EXPECT_EQ(artifacts_left, 10);
    // 30 less 12 is 18; a pass can overshoot, so fewer may remain.
    EXPECT_LE(item_count, 18);
    EXPECT_EQ(item_list_top, item_count + 1);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(ItemListTest, SqueezeTakesCarriedItemsTenTimesMoreRarely)
{
    // Carried items face one draw more (90 in 100 skipped), so over many
    // squeezes far fewer of them go than of the floor items beside them.
    int race = world.add_race(0);
    int holder = world.place_monster(30, 150, race);
    int carried_removed = 0;
    int floor_removed = 0;
    for (int trial = 0; trial < 20; trial++) {
        // Starts every trial with an empty list, so the 15 carried and 15 floor items are the
        // whole population.
        clear_item_list();
        for (int i = 0; i < 15; i++) world.give_item(holder, plain, 100 + i);
        for (int i = 0; i < 15; i++) world.drop_item(40, 150 + i, plain, 200 + i);
        squeeze_item_list(1);
        ASSERT_THAT(find_list_faults(), IsEmpty());
        for (int i = 1; i < item_list_top; i++) {
            // Subtracts the survivors here and adds the 15 starters after the loop. With 12 floor
            // items left, for example, the trial adds 3 to the floor total.
            carried_removed -= item_list[i].holder != 0;
            floor_removed -= item_list[i].holder == 0;
        }
        carried_removed += 15;
        floor_removed += 15;
    }
    // The expected ratio is about ten to one; asking for three to one over 20 trials leaves room
    // for chance.
    EXPECT_GT(floor_removed, 3 * carried_removed) << floor_removed << " " << carried_removed;
}

TEST_F(ItemListTest, ArtifactsBecomeCandidatesFromPassOneThousand)
{
    // Nothing but far artifacts: passes below 1000 spare them all, so any
    // removal comes from pass 1000 on.
    int artifact = world.add_artifact();
    for (int i = 0; i < 30; i++) world.drop_item(40, 100 + i, plain, i, artifact);

    squeeze_item_list(30);
    EXPECT_LT(item_count, 30);
    EXPECT_EQ(item_list_top, item_count + 1);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(ItemListTest, SqueezeAskingForMoreThanIsLiveEnds)
{
    int race = world.add_race(0);
    int holder = world.place_monster(30, 100, race);
    world.give_item(holder, plain, 1);
    world.drop_item(2, 2, plain, 2);
    world.drop_item(40, 100, plain, 3, world.add_artifact());

    // Far more than the three live items, so the squeeze needs an end other than reaching its
    // goal. One survivor is allowed, because the draws can spare an item to the last.
    squeeze_item_list(1000);
    EXPECT_LE(item_count, 1);
    EXPECT_EQ(item_list_top, item_count + 1);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    clear_item_list();
    // With nothing in the list the call must still return and leave the top at 1.
    squeeze_item_list(5);
    EXPECT_EQ(item_list_top, 1);
}

TEST_F(ItemListTest, ClearingFreesUnknownArtifactsUnderPreserveOrOffALevelInPlay)
{
    struct case_row {
        bool in_play;
        bool preserve;
        bool known;
        int created_after;
    };
    // An unknown artifact on a level in play stays marked as created, and so is lost, unless
    // preserve is on. Off a level in play it is freed without preserve. A known one stays marked
    // in both situations.
    for (const case_row& row : {case_row{true, false, false, 1}, case_row{true, true, false, 0},
                                case_row{true, true, true, 1}, case_row{false, false, false, 0},
                                case_row{false, false, true, 1}}) {
        level_ready = row.in_play;
        player_options.options[OPT_adult_preserve] = row.preserve;
        // A new artifact for each row, so the created mark of one row cannot influence the next.
        int artifact = world.add_artifact();
        world.artifacts[artifact].created = 1;
        int index = world.drop_item(10, 10, plain, 1, artifact);
        if (row.known) item_list[index].ident |= IDENT_KNOWN;
        clear_item_list();
        EXPECT_EQ(world.artifacts[artifact].created, row.created_after)
            << row.in_play << " " << row.preserve << " " << row.known;
    }
}

TEST_F(ItemListTest, ClearingEmptiesPilesAndLoadsOnly)
{
    int race = world.add_race(0);
    int holder = world.place_monster(20, 20, race);
    world.give_item(holder, plain, 1);
    world.drop_item(10, 10, plain, 2);
    world.drop_item(10, 10, plain, 3);
    world.drop_item(11, 12, plain, 4);
    // The player's items live in an array of their own, and clearing the level's list must leave
    // them alone.
    carried_items[INVEN_WIELD].kind = static_cast<std::int16_t>(plain);

    clear_item_list();
    EXPECT_EQ(item_list_top, 1);
    EXPECT_EQ(item_count, 0);
    EXPECT_EQ(grid_item[10][10], 0);
    EXPECT_EQ(grid_item[11][12], 0);
    EXPECT_EQ(monster_list[holder].first_carried, 0);
    // Runs to the capacity rather than the top: the top is already 1, so stopping there would
    // check nothing.
    for (int i = 1; i < item_list_capacity; i++) EXPECT_EQ(item_list[i].kind, 0) << i;
    // The monster loses its load but keeps its record and its place on the map.
    EXPECT_EQ(monster_list[holder].race, race);
    EXPECT_EQ(grid_monster[20][20], holder);
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, plain);
    // Claims start again from the first slot.
    EXPECT_EQ(claim_item_slot(), 1);
}

}  // namespace
