/*
 * Exercises the monster list by changing it through its public calls and then reading back the
 * globals that must agree with it: the list and its top, the monster and breeder counts, each
 * race's living count, the occupant grid, item holders and the player's target and health bar.
 * Index 0 stands for no monster, and -1 in the occupant grid stands for the player, who starts on
 * grid 1,1. Every test begins from a world built in SetUp and dropped in TearDown, so indexes
 * start again at 1. Many tests end with find_list_faults, which cross-checks the lists after the
 * specific expectations.
 */
#include "monsters/monster_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "objects/item_record.h"
#include "objects/list_invariants.h"
#include "objects/list_world.h"
#include "support/message_log.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MonsterListTest : public ::testing::Test {
protected:
    list_world world;
    int plain_race = 0;
    int trinket = 0;

    void SetUp() override
    {
        // The 48 bounds the monster list. Entry 0 is never handed out, so 47 monsters fit, and
        // tests that fill the list or keep below its limit depend on this number.
        world.set_up(64, 48);
        plain_race = world.add_race(0);
        trinket = world.add_kind(50, 1, 0);
    }
    void TearDown() override { world.tear_down(); }

    static std::string last_message()
    {
        // Message 0 is the newest one. The count is checked first so that an empty log gives an
        // empty string instead of a lookup.
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }

    // Marks every live monster's race with its list index before a squeeze
    // renumbers them: `hp` carries the tag.
    static std::vector<int> live_tags()
    {
        // Tags come back in list order with holes (race 0) skipped, so the result shows both who
        // survived and in which order the entries now stand.
        std::vector<int> tags;
        for (int i = 1; i < monster_list_top; i++) {
            if (monster_list[i].race != 0) tags.push_back(monster_list[i].hp);
        }
        return tags;
    }
    // Returns the list index, or 0 when the grid was refused; in that case no tag is written,
    // which keeps entry 0 untouched. The tag overwrites the hit points after placement, and it
    // travels with the record when a squeeze changes the index.
    int place_tagged(int y, int x, int race, int tag, int distance)
    {
        int index = world.place_monster(y, x, race, distance);
        if (index != 0) monster_list[index].hp = static_cast<std::int16_t>(tag);
        return index;
    }
};

TEST_F(MonsterListTest, ClaimsHandOutTheTopThenReuseHoles)
{
    EXPECT_EQ(monster_list_top, 1);
    // Lays the monsters out in rows of 40 so that no grid repeats: 1 goes to 10,11, then 40 to
    // 11,10 and 47 to 11,17. On a fresh list each claim must return the next index.
    for (int i = 1; i < 48; i++)
        ASSERT_EQ(world.place_monster(10 + i / 40, 10 + i % 40, plain_race), i);
    remove_monster(5);
    // The top has reached the capacity of 48, so the claim has to find the hole at 5. The count
    // goes from 46 back to 47 while the top stays put.
    ASSERT_EQ(claim_monster_slot(), 5);
    EXPECT_EQ(monster_list_top, 48);
    EXPECT_EQ(monster_count, 47);
    EXPECT_EQ(count_logged_messages(), 0);

    // Full: silent while a level is built, told on a level in play.
    monster_list[5].race = static_cast<std::int16_t>(plain_race);
    level_ready = false;
    EXPECT_EQ(claim_monster_slot(), 0);
    EXPECT_EQ(count_logged_messages(), 0);
    level_ready = true;
    EXPECT_EQ(claim_monster_slot(), 0);
    EXPECT_EQ(last_message(), "モンスターが多すぎる！");
    // Refused claims must not count: the total is still 47 after both failures.
    EXPECT_EQ(monster_count, 47);
}

TEST_F(MonsterListTest, InstallPlacesTheRecordAndCountsItsRace)
{
    int breeder = world.add_race(0, 0, race_flag2_multiply);
    int shimmering = world.add_race(0, race_flag1_attr_metal);

    monster record{};
    record.race = static_cast<std::int16_t>(breeder);
    record.marks = MARK_HIDDEN | MARK_ABOVE_GROUND | MARK_SPAWNED;
    record.hp = 33;
    // A stale row, which installing must overwrite with the row it is given, 12.
    record.y = 3;
    int index = install_monster_record(12, 34, record);
    ASSERT_NE(index, 0);
    EXPECT_EQ(grid_monster[12][34], index);
    EXPECT_EQ(monster_list[index].y, 12);
    EXPECT_EQ(monster_list[index].x, 34);
    EXPECT_EQ(monster_list[index].hp, 33);
    // Of the three marks in the record only this one survives installation; the other two are
    // dropped.
    EXPECT_EQ(monster_list[index].marks, MARK_SPAWNED);
    EXPECT_EQ(breeder_count, 1);
    EXPECT_EQ(world.races[breeder].alive, 1);
    // The breeding race has no colour-changing flag, so the pass is not requested until the
    // metal-coloured race is placed below.
    EXPECT_EQ(shimmer_pass_pending, 0);

    EXPECT_NE(world.place_monster(12, 35, shimmering), 0);
    EXPECT_EQ(shimmer_pass_pending, 1);

    // Taken grids (a monster, the player) refuse without claiming a slot.
    int top = monster_list_top;
    EXPECT_EQ(world.place_monster(12, 34, plain_race), 0);
    EXPECT_EQ(world.place_monster(1, 1, plain_race), 0);
    EXPECT_EQ(monster_list_top, top);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, RemovalClearsEveryReferenceAndTheLoad)
{
    int breeder = world.add_race(0, 0, race_flag2_multiply);
    int kept = world.place_monster(10, 10, plain_race);
    int doomed = world.place_monster(10, 11, breeder);
    world.give_item(doomed, trinket, 1);
    world.give_item(doomed, trinket, 2);
    world.give_item(kept, trinket, 3);
    player.target_active = 1;
    player.target_monster = static_cast<std::int16_t>(doomed);
    player.target_grid_y = 10;
    player.target_grid_x = 11;
    player.health_monster = static_cast<std::int16_t>(doomed);

    remove_monster(doomed);
    EXPECT_EQ(grid_monster[10][11], 0);
    EXPECT_EQ(monster_list[doomed].race, 0);
    EXPECT_EQ(monster_count, 1);
    EXPECT_EQ(breeder_count, 0);
    EXPECT_EQ(world.races[breeder].alive, 0);
    // Three items were handed out, two of them to the removed monster. Its load goes with it, and
    // the one item of the other monster stays.
    EXPECT_EQ(item_count, 1);
    EXPECT_EQ(player.target_active, 0);
    EXPECT_EQ(player.target_monster, 0);
    EXPECT_EQ(player.target_grid_y, 0);
    EXPECT_EQ(player.health_monster, 0);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    // Another monster's removal leaves the target alone.
    int other = world.place_monster(10, 12, plain_race);
    player.target_monster = static_cast<std::int16_t>(kept);
    remove_monster(other);
    EXPECT_EQ(player.target_monster, kept);
}

TEST_F(MonsterListTest, RemoveAtTouchesOnlyAMonsterOnTheGrid)
{
    int index = world.place_monster(10, 10, plain_race);
    // The pairs are the player's grid, an empty grid, and positions beyond the bottom, right and
    // top edges. None holds a monster, so the count must stay at 1.
    for (auto [y, x] : {std::pair{1, 1}, std::pair{10, 11}, std::pair{66, 10}, std::pair{10, 198},
                        std::pair{-1, 0}}) {
        remove_monster_at(y, x);
        EXPECT_EQ(monster_count, 1) << y << "," << x;
    }
    // The player's mark is not zero, so a test for a merely non-empty grid would take -1 for a
    // list index.
    EXPECT_EQ(grid_monster[1][1], -1);
    remove_monster_at(10, 10);
    EXPECT_EQ(monster_count, 0);
    EXPECT_EQ(monster_list[index].race, 0);
}

TEST_F(MonsterListTest, RelocationCarriesGridLoadTargetAndHealthBar)
{
    int index = world.place_monster(10, 10, plain_race);
    world.give_item(index, trinket, 1);
    world.give_item(index, trinket, 2);
    player.target_monster = static_cast<std::int16_t>(index);
    player.health_monster = static_cast<std::int16_t>(index);
    // Raised by hand so that entry 30 lies inside the used range. Entries 2 to 29 are holes, which
    // the list allows.
    monster_list_top = 31;
    monster_count = 1;

    relocate_monster_slot(index, 30);
    EXPECT_EQ(monster_list[index].race, 0);
    EXPECT_EQ(monster_list[30].race, plain_race);
    EXPECT_EQ(grid_monster[10][10], 30);
    EXPECT_EQ(player.target_monster, 30);
    EXPECT_EQ(player.health_monster, 30);
    // Walks the load from its head until the link is 0. Every item must name the new index, not
    // just the first one.
    for (int i = monster_list[30].first_carried; i != 0; i = item_list[i].next_in_pile) {
        EXPECT_EQ(item_list[i].holder, 30);
    }
    EXPECT_THAT(find_list_faults(), IsEmpty());

    // Moving an entry onto itself must change nothing; copying and then wiping the source would
    // erase the monster.
    relocate_monster_slot(30, 30);
    EXPECT_EQ(monster_list[30].race, plain_race);
}

TEST_F(MonsterListTest, SqueezeWithoutCountRenumbersDownward)
{
    // On a fresh list tag and index are equal, so the calls below can name monsters by tag.
    for (int tag = 1; tag <= 6; tag++) place_tagged(10, 10 + tag, plain_race, tag, 0);
    world.give_item(6, trinket, 1);
    player.target_monster = 6;
    player.health_monster = 3;
    // Holes at 2, 4 and 5 leave 1, 3 and 6 alive, with the top still at 7 because the last entry
    // is in use.
    remove_monster(2);
    remove_monster(4);
    remove_monster(5);

    squeeze_monster_list(0);
    EXPECT_EQ(count_logged_messages(), 0);
    EXPECT_EQ(monster_count, 3);
    EXPECT_EQ(monster_list_top, monster_count + 1);
    // The last live entry fills the lowest hole: 6 ends up at 2, while 1 and 3 keep their places.
    // The top falls from 7 to 4, and the order by index becomes 1, 6, 3.
    EXPECT_THAT(live_tags(), ElementsAre(1, 6, 3));
    // The target pointed at 6 and follows it to 2. The health bar pointed at 3, which did not
    // move.
    EXPECT_EQ(player.target_monster, 2);
    EXPECT_EQ(player.health_monster, 3);
    EXPECT_EQ(item_list[monster_list[2].first_carried].holder, 2);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, SqueezeTakesFarShallowMonstersFirst)
{
    // Shallow monsters at distance 100 are candidates from the first pass;
    // close ones (distance 0) wait for pass 20, level-200 races for pass 40.
    int deep = world.add_race(200);
    // Three groups of 15 make 45 monsters, which fits the 47 usable entries. The hundreds of each
    // tag name the group, so survivors can be sorted after renumbering.
    for (int i = 0; i < 15; i++) place_tagged(5, 20 + i, plain_race, 100 + i, 100);
    for (int i = 0; i < 15; i++) place_tagged(6, 20 + i, plain_race, 200 + i, 0);
    for (int i = 0; i < 15; i++) place_tagged(7, 20 + i, deep, 300 + i, 100);

    squeeze_monster_list(1);
    int far_left = 0;
    int near_left = 0;
    int deep_left = 0;
    for (int tag : live_tags()) {
        // Each comparison adds 1 or 0, so these lines count the survivors in each tag band.
        far_left += tag >= 100 && tag < 200;
        near_left += tag >= 200 && tag < 300;
        deep_left += tag >= 300;
    }
    // Removal is a roll, so the exact number of losses is not fixed; asking for one guarantees
    // only that some far monster went.
    EXPECT_LT(far_left, 15);
    EXPECT_EQ(near_left, 15);
    EXPECT_EQ(deep_left, 15);
    // A squeeze that has to remove monsters announces itself, unlike one with a count of 0, which
    // only closes holes.
    EXPECT_EQ(last_message(), "モンスター情報を圧縮しています...");
    EXPECT_EQ(monster_list_top, monster_count + 1);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, QuestorsAreSparedButUniqueQuestorsAreNot)
{
    // A plain questor cannot go before pass 1000, so the first removal is
    // always one of the unique questors, which survive only 99 in 100.
    int questor = world.add_race(0, race_flag1_questor);
    int unique_questor = world.add_race(0, race_flag1_questor | race_flag1_unique);
    for (int i = 0; i < 20; i++) place_tagged(5, 20 + i, questor, 100 + i, 200);
    for (int i = 0; i < 20; i++) place_tagged(6, 20 + i, unique_questor, 200 + i, 200);

    squeeze_monster_list(1);
    int questors_left = 0;
    // Plain questors carry tags 100 to 119 and unique ones 200 to 219, so a tag below 200 means a
    // plain questor.
    for (int tag : live_tags()) questors_left += tag < 200;
    EXPECT_EQ(questors_left, 20);
    // Twenty monsters that each survive 99 times in 100 all get through a pass about 82 times in
    // 100. Getting through hundreds of passes that way is practically impossible, so a unique
    // questor falls long before pass 1000.
    EXPECT_LT(monster_count, 40);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, QuestorsBecomeCandidatesFromPassOneThousand)
{
    // Nothing but questors: passes below 1000 spare them all, so any removal
    // comes from pass 1000 on, where they face the common 90 in 100.
    int questor = world.add_race(0, race_flag1_questor);
    // Fills two rows of 20: number 25, for example, stands on 6,25.
    for (int i = 0; i < 40; i++) place_tagged(5 + i / 20, 20 + i % 20, questor, i, 0);

    squeeze_monster_list(40);
    // All 40 were asked for, but only a loss of at least one is required, because each removal is
    // still a roll.
    EXPECT_LT(monster_count, 40);
    EXPECT_EQ(monster_list_top, monster_count + 1);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, SqueezeRemovesLoadsAndAskingForTooManyEnds)
{
    int questor = world.add_race(0, race_flag1_questor);
    for (int i = 0; i < 4; i++) {
        int index = place_tagged(5, 20 + i, plain_race, i, 0);
        world.give_item(index, trinket, i);
        world.give_item(index, trinket, i);
    }
    place_tagged(6, 20, questor, 9, 0);

    // Far more than the five monsters present. The call must still return instead of looping until
    // 500 are gone.
    squeeze_monster_list(500);
    // The four plain monsters must go; the questor may survive its rolls. It carries nothing, so
    // the item count below is 0 either way.
    EXPECT_LE(monster_count, 1);
    EXPECT_EQ(monster_list_top, monster_count + 1);
    EXPECT_EQ(item_count, 0);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    clear_monster_list();
    // On an empty list there is nothing to remove, yet the call has to end and leave the top at 1.
    squeeze_monster_list(3);
    EXPECT_EQ(monster_list_top, 1);
}

TEST_F(MonsterListTest, ClearingWipesMonstersAndTheirReferencesOnly)
{
    int breeder = world.add_race(0, race_flag1_attr_multi, race_flag2_multiply);
    int first = world.place_monster(10, 10, breeder);
    world.place_monster(10, 11, plain_race);
    int carried = world.give_item(first, trinket, 1);
    player.target_active = 1;
    player.target_monster = static_cast<std::int16_t>(first);
    player.health_monster = static_cast<std::int16_t>(first);
    ASSERT_EQ(shimmer_pass_pending, 1);

    clear_monster_list();
    EXPECT_EQ(monster_list_top, 1);
    EXPECT_EQ(monster_count, 0);
    EXPECT_EQ(breeder_count, 0);
    EXPECT_EQ(world.races[breeder].alive, 0);
    EXPECT_EQ(world.races[plain_race].alive, 0);
    EXPECT_EQ(grid_monster[10][10], 0);
    EXPECT_EQ(grid_monster[10][11], 0);
    // The wipe clears the grids of monsters but must leave the player's mark where it is.
    EXPECT_EQ(grid_monster[1][1], -1);
    EXPECT_EQ(player.target_active, 0);
    EXPECT_EQ(player.target_monster, 0);
    EXPECT_EQ(player.health_monster, 0);
    // Checks the whole capacity, not only the part below the top, since a later claim expects
    // unused entries to have race 0.
    for (int i = 1; i < monster_list_capacity; i++) EXPECT_EQ(monster_list[i].race, 0) << i;
    // The items go with the item list's own wipe.
    EXPECT_EQ(item_list[carried].kind, trinket);
    // The carried item outlives its holder here, so between this wipe and that of the item list an
    // item can name an entry that no longer holds a monster.
    EXPECT_EQ(item_count, 1);
    // The request for the colour-changing pass is not withdrawn by the wipe.
    EXPECT_EQ(shimmer_pass_pending, 1);
}

TEST_F(MonsterListTest, GivenItemsJoinTheHeadOfTheLoad)
{
    int index = world.place_monster(10, 10, plain_race);
    item object{};
    init_item_from_kind(object, trinket);
    object.y = 4;
    object.x = 5;
    object.noticed = 1;
    // The position, the noticed mark and this link are leftovers that giving must reset; a kept 17
    // would tie the load to an unrelated entry.
    object.next_in_pile = 17;

    int first = give_item_to_monster(index, object);
    int second = give_item_to_monster(index, object);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    // These two items do not stack, so each takes its own entry and the newer goes in front: the
    // load reads second, first, end.
    EXPECT_EQ(monster_list[index].first_carried, second);
    EXPECT_EQ(item_list[second].next_in_pile, first);
    EXPECT_EQ(item_list[first].next_in_pile, 0);
    EXPECT_EQ(item_list[first].holder, index);
    EXPECT_EQ(item_list[first].y, 0);
    EXPECT_EQ(item_list[first].x, 0);
    EXPECT_EQ(item_list[first].noticed, 0);
    EXPECT_EQ(item_list[first].kind, trinket);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    EXPECT_EQ(give_item_to_monster(40, object), 0);  // no monster there
    while (item_list_top < item_list_capacity) world.drop_item(20, 20, trinket, 0);
    EXPECT_EQ(give_item_to_monster(index, object), 0);
    // A refused item must leave the load as it was, with the same head.
    EXPECT_EQ(monster_list[index].first_carried, second);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, AGivenItemJoinsALikeItemOfTheLoad)
{
    int index = world.place_monster(10, 10, plain_race);
    int potion = world.add_kind(75, 1, 0);
    item object{};
    init_item_from_kind(object, potion);
    object.number = 2;
    item other{};
    init_item_from_kind(other, trinket);

    int first = give_item_to_monster(index, object);
    ASSERT_NE(give_item_to_monster(index, other), 0);
    // The other item is now at the head, so the match is found only by searching further down the
    // load. The stack grows from 2 to 4 and no new entry is used.
    EXPECT_EQ(give_item_to_monster(index, object), first);
    EXPECT_EQ(item_list[first].number, 4);
    EXPECT_EQ(item_count, 2);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    // A full list still takes what joins a stack.
    while (item_list_top < item_list_capacity) world.drop_item(20, 20, trinket, 0);
    EXPECT_EQ(give_item_to_monster(index, object), first);
    // Joining needs no free entry, so 2 more pieces bring the stack from 4 to 6.
    EXPECT_EQ(item_list[first].number, 6);
}

TEST_F(MonsterListTest, ExchangeMovesWhoeverStandsOnEitherGrid)
{
    int index = world.place_monster(1, 2, plain_race);
    // Both grids are occupied, so each occupant has to be read before either grid is written;
    // otherwise one of them would be lost.
    exchange_grid_occupants(1, 1, 1, 2);
    EXPECT_EQ(grid_monster[1][1], index);
    EXPECT_EQ(grid_monster[1][2], -1);
    EXPECT_EQ(player.grid_x, 2);
    EXPECT_EQ(monster_list[index].x, 1);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    exchange_grid_occupants(1, 1, 5, 5);  // the monster to an empty grid
    EXPECT_EQ(grid_monster[1][1], 0);
    EXPECT_EQ(grid_monster[5][5], index);
    EXPECT_EQ(monster_list[index].y, 5);
    EXPECT_EQ(player.grid_y, 1);
    EXPECT_EQ(player.grid_x, 2);
    EXPECT_THAT(find_list_faults(), IsEmpty());

    // Here the empty grid comes first and the player second, so the order of the arguments must
    // not matter.
    exchange_grid_occupants(8, 8, 1, 2);  // the player to an empty grid
    EXPECT_EQ(player.grid_y, 8);
    EXPECT_EQ(player.grid_x, 8);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

TEST_F(MonsterListTest, ExchangeRequestsWhatEachArrivalChanges)
{
    constexpr std::uint32_t update_room = 1u << 30;
    constexpr std::uint32_t update_view = 1u << 17;
    constexpr std::uint32_t update_monster_visibility = 1u << 28;
    // Requested by every move of the player. The results are compared for equality, so an extra
    // request fails the test as much as a missing one.
    constexpr std::uint32_t player_updates =
        (1u << 31) | (1u << 29) | update_view | (1u << 0) | (1u << 7);
    constexpr std::uint32_t window_overview_map = 1u << 7;
    constexpr std::uint32_t window_room_text = 1u << 10;
    grid_info[5][5] |= GRID_IN_ROOM;
    grid_info[5][6] |= GRID_IN_ROOM;

    struct case_row {
        int to_y, to_x;
        std::uint32_t update;
        std::uint32_t window;
    };
    // The rows form one walk, each starting where the last ended. Going from 1,1 to 5,5 enters a
    // room and asks for the room update and text; 5,5 to 5,6 stays inside and 5,6 to 8,8 leaves,
    // and neither asks for them.
    for (const case_row& row :
         {case_row{5, 5, player_updates | update_room, window_overview_map | window_room_text},
          case_row{5, 6, player_updates, window_overview_map},
          case_row{8, 8, player_updates, window_overview_map}}) {
        player.pending_update = 0;
        player.pending_window = 0;
        exchange_grid_occupants(player.grid_y, player.grid_x, row.to_y, row.to_x);
        EXPECT_EQ(player.pending_update, row.update) << row.to_y << "," << row.to_x;
        EXPECT_EQ(player.pending_window, row.window) << row.to_y << "," << row.to_x;
    }

    int lit = world.add_race(0, 0, race_flag2_has_lite);
    int needs_light = world.add_race(0, 0, race_flag2_need_lite);
    struct race_row {
        int race;
        std::uint32_t update;
    };
    for (const race_row& row :
         {race_row{plain_race, 0}, race_row{lit, update_view | update_monster_visibility},
          race_row{needs_light, update_view | update_monster_visibility}}) {
        int index = world.place_monster(30, 30, row.race);
        player.pending_update = 0;
        exchange_grid_occupants(30, 30, 30, 31);
        EXPECT_EQ(player.pending_update, row.update) << row.race;
        // Frees the list entry and the grid the monster moved to, so the next race starts from the
        // same state.
        remove_monster(index);
    }
}

TEST_F(MonsterListTest, PlayerIsOutsideOnlyOnOpenSkyAtTheTopDepth)
{
    constexpr int open_sky = 1;
    constexpr int roofed = 2;
    constexpr std::uint32_t redraw_map = 1u << 27;
    world.terrains[open_sky].flags3 = terrain_flag3_outside;
    world.dungeons[0].zones[0].first_depth = 3;
    // Takes the player's mark off the starting grid by hand, so that placing him below leaves only
    // one mark.
    grid_monster[1][1] = 0;

    struct case_row {
        int depth;
        int terrain;
        int outside;
    };
    for (const case_row& row :
         {case_row{3, open_sky, 1}, case_row{4, open_sky, 0}, case_row{3, roofed, 0}}) {
        player.depth = static_cast<std::int16_t>(row.depth);
        grid_terrain[20][20] = static_cast<std::int16_t>(row.terrain);
        // Both grids get the same terrain, so moving between them cannot change the flag by
        // itself.
        grid_terrain[21][21] = static_cast<std::int16_t>(row.terrain);
        // The previous row leaves the player standing here, and placement refuses an occupied
        // grid.
        grid_monster[20][20] = 0;
        grid_monster[21][21] = 0;
        // A changed flag redraws the map after a move, never on placement.
        player.outside = static_cast<std::uint8_t>(!row.outside);
        player.pending_redraw = 0;
        ASSERT_TRUE(set_player_position(20, 20));
        EXPECT_EQ(player.outside, row.outside) << row.depth << " " << row.terrain;
        EXPECT_EQ(player.pending_redraw, 0u);
        // Set wrong again, because the placement has just corrected it and the move must find a
        // difference to react to.
        player.outside = static_cast<std::uint8_t>(!row.outside);
        exchange_grid_occupants(20, 20, 21, 21);
        EXPECT_EQ(player.outside, row.outside) << row.depth << " " << row.terrain;
        EXPECT_EQ(player.pending_redraw, redraw_map);
        player.pending_redraw = 0;
        // The flag is already right on the way back, so a move that changes nothing asks for no
        // redraw.
        exchange_grid_occupants(21, 21, 20, 20);
        EXPECT_EQ(player.pending_redraw, 0u);
    }
}

TEST_F(MonsterListTest, PlacingThePlayerNeedsAnEmptyGrid)
{
    int index = world.place_monster(10, 10, plain_race);
    EXPECT_FALSE(set_player_position(10, 10));
    EXPECT_EQ(grid_monster[10][10], index);
    // A refused placement must leave the player's own coordinates alone as well as the grid.
    EXPECT_EQ(player.grid_y, 1);
    EXPECT_EQ(player.grid_x, 1);
    EXPECT_FALSE(set_player_position(66, 10));

    // Without this the old grid would keep its mark and the player would appear to stand in two
    // places.
    grid_monster[1][1] = 0;
    EXPECT_TRUE(set_player_position(12, 13));
    EXPECT_EQ(grid_monster[12][13], -1);
    EXPECT_EQ(player.grid_y, 12);
    EXPECT_EQ(player.grid_x, 13);
    EXPECT_THAT(find_list_faults(), IsEmpty());
}

}  // namespace
