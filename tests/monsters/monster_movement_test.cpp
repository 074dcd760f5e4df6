/*
 * Draws small maps by hand, puts one monster or a small pack on them, and checks where the
 * monsters go, what terrain and items they leave, and what the log says. The fixture registers
 * doors and a trap; a test then draws a map, adjusts race flags, places monsters and runs either
 * whole turns or one movement rule. They share global grids, lists and the player record, so order
 * matters: drawing a map wipes the grid flags, and grids are shown or remembered after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/pending_change_bits.h"
#include "level/noise_scent.h"
#include "monsters/monster_goals.h"
#include "monsters/monster_steps.h"
#include "monsters/monster_summoning.h"
#include "monsters/monster_turns.h"
#include "monsters/monster_visibility.h"
#include "data/object_defs.h"
#include "objects/object_flags.h"
#include "spawn_world.h"

namespace {

using namespace spawn_world;

// Doors and a trap of the tests' own, named in the terrain pool.
enum : int {
    OPEN_DOOR = 4,
    BROKEN_DOOR = 5,
    CLOSED_DOOR = 32,
    STUCK_DOOR = 33,
    PIT_TRAP = 40,
};

class MonsterMovement : public ::testing::Test {
protected:
    creation_world w;

    MonsterMovement()
    {
        named(OPEN_DOOR, "開いたドア", {TF_MOVE, TF_LOS, TF_PROJECT, TF_DOOR, TF_PLACE, TF_DROP},
              {});
        named(BROKEN_DOOR, "壊れたドア", {TF_MOVE, TF_LOS, TF_PROJECT, TF_DOOR, TF_PLACE, TF_DROP},
              {});
        named(CLOSED_DOOR, "ドア", {TF_DOOR, TF_OPEN, TF_REMEMBER}, {{TF_OPEN, OPEN_DOOR}});
        named(STUCK_DOOR, "固いドア", {TF_DOOR, TF_BASH, TF_REMEMBER},
              {{TF_OPEN, OPEN_DOOR}, {TF_BASH, BROKEN_DOOR}});
        w.terrains[STUCK_DOOR].power = 2;
        named(PIT_TRAP, "落とし穴",
              {TF_TRAP, TF_HIT_TRAP, TF_MOVE, TF_LOS, TF_PROJECT, TF_REMEMBER},
              {{TF_DISARM, FLOOR}});
        w.blow(PIT_TRAP, 61, 1, 4);  // HURT
        w.terrains[PIT_TRAP].power = 0;
        // Taken after the last name is appended: growing the string can move its buffer, and a
        // pointer fetched earlier would dangle.
        terrain_names = w.terrain_pool.data();
        player.level = 1;
        player.speed = 110;
        player.hit_points = player.max_hit_points = 20;
    }

    // Registers a terrain under number t. Its name goes to the end of the shared pool and the
    // record keeps the offset of its first byte, which stays valid when the pool grows.
    void named(int t, const char* name, std::initializer_list<int> flags,
               std::initializer_list<std::pair<int, int>> changes)
    {
        w.terrain(t, flags);
        terrain_def& def = w.terrains[t];
        def.name = static_cast<std::uint32_t>(w.terrain_pool.size());
        w.terrain_pool += name;
        w.terrain_pool += '\0';
        def.default_change = static_cast<std::uint16_t>(t);
        // Frees the whole table first, so slots beyond the listed changes do not look like real
        // ones. STUCK_DOOR fills two slots, OPEN_DOOR none.
        for (terrain_change& change : def.changes) change.action = terrain_free_change;
        int slot = 0;
        for (auto [action, result] : changes) {
            def.changes[slot].action = static_cast<std::uint8_t>(action);
            def.changes[slot].result = static_cast<std::uint16_t>(result);
            slot++;
        }
    }

    // Granite everywhere but the rows given (from row 0, column 0): '#'
    // granite, '.' floor, '@' the player, '+' a closed door, 'd' a stuck
    // door, '^' a trap.
    static void map(std::initializer_list<const char*> rows)
    {
        // Takes the player's mark off the old grid before '@' sets a new one. Monster marks are
        // left alone, so a test that draws twice must remove its monsters itself.
        grid_monster[player.grid_y][player.grid_x] = 0;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                grid_terrain[y][x] = GRANITE;
                // Assigned, not or-ed: earlier flags on the grid, such as GRID_REMEMBERED, are
                // lost.
                grid_info[y][x] = GRID_BLOCKS_SIGHT;
            }
        }
        int y = 0;
        for (const char* row : rows) {
            // Rows are read to their terminator with no width check, so they must fit the level.
            // An empty string still uses up a row number, which is how tests reach row 10.
            for (int x = 0; row[x] != '\0'; x++) {
                int t = GRANITE;
                switch (row[x]) {
                case '.':
                    t = FLOOR;
                    break;
                case '@':
                    t = FLOOR;
                    player.grid_y = static_cast<std::int16_t>(y);
                    player.grid_x = static_cast<std::int16_t>(x);
                    grid_monster[y][x] = -1;
                    break;
                case '+':
                    t = CLOSED_DOOR;
                    break;
                case 'd':
                    t = STUCK_DOOR;
                    break;
                case '^':
                    t = PIT_TRAP;
                    break;
                default:
                    break;
                }
                grid_terrain[y][x] = static_cast<std::int16_t>(t);
                if (terrain_has(t, TF_LOS))
                    grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_BLOCKS_SIGHT);
            }
            y++;
        }
    }

    int put(int y, int x, int race)
    {
        const int index = w.place(y, x, race);
        monster_list[index].speed = 110;
        return index;
    }

    // A monster the player sees.
    int put_seen(int y, int x, int race)
    {
        world::show(y, x);
        const int index = put(y, x, race);
        refresh_monster_visibility(index, true);
        return index;
    }

    // Plays count rounds with one turn per monster, in the order listed. pack_exposure returns to
    // 0 at the start of a round, so after the call it holds the last round's value alone.
    static void turns(int count, std::initializer_list<int> monsters)
    {
        for (int t = 0; t < count; t++) {
            player.pack_exposure = 0;
            for (int index : monsters) run_monster_turn(index);
            game_turn++;
        }
    }

    static bool logged(const std::string& text)
    {
        for (int i = 0; i < count_logged_messages(); i++) {
            if (std::string(get_logged_message_text(i)).find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(MonsterMovement, OpenDoorRaceOpensTheDoorAndStopsThenWalksIn)
{
    w.races[SHARP_WIT].flags2 |= RF2_OPEN_DOOR;
    map({"", "", "", "", "", "", "", "", "", "", "##########@...+..#"});
    const int scholar = put(10, 16, SHARP_WIT);
    // A door without power is at most an even chance.
    EXPECT_EQ(rate_grid_for_monster(monster_list[scholar], 10, 14, nullptr), 50);

    // Opening can fail, so the door gets up to 50 rounds. The loop ends in the round that opens
    // it, which keeps the scholar at column 15 for the check below.
    for (int t = 0; t < 50 && grid_terrain[10][14] == CLOSED_DOOR; t++) turns(1, {scholar});
    EXPECT_EQ(grid_terrain[10][14], OPEN_DOOR);
    EXPECT_EQ(monster_list[scholar].x, 15);  // opening took the turn
    turns(1, {scholar});
    EXPECT_EQ(monster_list[scholar].x, 14);
}

// The player is at column 1, the stuck door at 53 and the monster at 54. The true gap is 53
// columns, so the distance field is overwritten to try both sides of the limit: 29 must log the
// noise, 30 must not.
TEST_F(MonsterMovement, BashingIsHeardOnlyNearerThanThirty)
{
    w.races[PLAIN].flags2 |= RF2_BASH_DOOR;
    for (int distance : {29, 30}) {
        const std::string row = "#@" + std::string(51, '.') + "d..#";
        map({"", "", "", "", "", "", "", "", "", "", row.c_str()});
        remove_monster_at(10, 54);
        // Without an empty log, the message from the pass at 29 would still be found in the pass
        // at 30.
        init_message_log();
        const int brute = put(10, 54, PLAIN);
        monster_list[brute].distance = static_cast<std::uint8_t>(distance);
        bool bash = false;
        ASSERT_GT(rate_grid_for_monster(monster_list[brute], 10, 53, &bash), 0);
        ASSERT_TRUE(bash);
        perform_monster_move(brute, 10, 53, true);
        // The door's changes lead to OPEN_DOOR or BROKEN_DOOR; either result is accepted.
        EXPECT_NE(grid_terrain[10][53], STUCK_DOOR);
        EXPECT_EQ(monster_list[brute].x, 53);  // it moves in
        EXPECT_EQ(logged("ドアを叩き開ける音がした！"), distance < 30) << distance;
        remove_monster(brute);
    }
}

// The scholar at column 6 moves towards the trap at 5. Disarming uses up the move: TF_DISARM turns
// the trap into FLOOR and the scholar is still at 6. The player is watching, so the race's lore
// gains the smart flag.
TEST_F(MonsterMovement, SmartRaceDisarmsAVisibleTrapAndStays)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@...^.#"});
    grid_info[10][5] |= GRID_REMEMBERED;
    const int scholar = put_seen(10, 6, SHARP_WIT);
    w.races[SHARP_WIT].level = 10;
    ASSERT_EQ(monster_list[scholar].visible, 1);
    perform_monster_move(scholar, 10, 5, false);
    EXPECT_EQ(grid_terrain[10][5], FLOOR);
    EXPECT_EQ(monster_list[scholar].x, 6);
    EXPECT_EQ(world::last_message(), "学者は落とし穴を解除した。");
    EXPECT_TRUE(lore_of(SHARP_WIT)->known_flags[LORE_FLAGS2] & RF2_SMART);
}

// The shortest route from (5,9) is seven steps west, one diagonal to (6,1) and three south to
// (9,1): eleven moves, well within 30 rounds. It is walked twice, first by noise, then by scent
// alone.
TEST_F(MonsterMovement, HuntsByNoiseThenByScentRoundACorner)
{
    // The player stands at the end of an L; the hunter waits round the
    // corner, out of his view.
    // clang-format off
    const std::initializer_list<const char*> corridor = {
        "", "", "", "", "",
        "#.........#",
        "#.#########",
        "#.#",
        "#.#",
        "#.#",
        "#@#",
    };
    // clang-format on
    map(corridor);
    rebuild_noise_map();
    const int hound = put(5, 9, HOUND);
    for (int t = 0; t < 30 && monster_list[hound].distance > 1; t++) turns(1, {hound});
    EXPECT_EQ(monster_list[hound].distance, 1);
    EXPECT_EQ(monster_list[hound].y, 9);
    EXPECT_EQ(monster_list[hound].x, 1);

    // No noise now: a trail of scent, fresher towards the player.
    map(corridor);
    // Wipes the noise of the first hunt, which could otherwise lead the tracker and leave the
    // scent untested.
    std::memset(noise_map, 0, sizeof(noise_map[0]) * LEVEL_HEIGHT);
    scent_counter = 100;
    const int trail[][2] = {{10, 1}, {9, 1}, {8, 1}, {7, 1}, {6, 1}, {5, 1}, {5, 2},
                            {5, 3},  {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}};
    // Ages rise by one per grid away from the player: (10,1) is stored as 101, and (5,9),
    // fourteenth in the list, as 114. Seeking lower ages leads to the player.
    int age = 1;
    for (const auto& grid : trail)
        scent_map[grid[0]][grid[1]] = static_cast<std::uint8_t>(scent_counter + age++);
    remove_monster(hound);
    const int tracker = put(5, 9, HOUND);
    ASSERT_TRUE(can_follow_scent(monster_list[tracker]));
    for (int t = 0; t < 30 && monster_list[tracker].distance > 1; t++) turns(1, {tracker});
    EXPECT_EQ(monster_list[tracker].y, 9);
    EXPECT_EQ(monster_list[tracker].x, 1);
}

// Row 10 is a corridor up to column 9, with the player at 7; the room spans columns 10 to 23 of
// rows 5 to 15. The pack must wait while he has 20 hit points and rush him when he has 3.
TEST_F(MonsterMovement, PackKeepsOutOfTheCorridorUntilThePlayerIsHurt)
{
    w.races[HOUND].flags1 |= RF1_FRIENDS;
    // A corridor opening into a lit room that the player looks into.
    map({"", "", "", "", "", "##########..............#", "##########..............#",
         "##########..............#", "##########..............#", "##########..............#",
         "#......@................#", "##########..............#", "##########..............#",
         "##########..............#", "##########..............#", "##########..............#"});
    for (int y = 5; y <= 15; y++) {
        for (int x = 1; x <= 23; x++) {
            if (grid_terrain[y][x] == FLOOR) world::show(y, x);
        }
    }
    const int pack[] = {put_seen(7, 18, HOUND), put_seen(10, 20, HOUND), put_seen(13, 18, HOUND)};
    const auto nearest = [&]() {
        int best = 255;
        for (int index : pack) best = std::min<int>(best, monster_list[index].distance);
        return best;
    };
    const auto in_corridor = [&]() {
        for (int index : pack) {
            if (monster_list[index].x <= 9) return true;
        }
        return false;
    };
    for (int t = 0; t < 40; t++) {
        turns(1, {pack[0], pack[1], pack[2]});
        ASSERT_FALSE(in_corridor()) << t;
        ASSERT_GT(nearest(), 1) << t;
    }
    EXPECT_LE(player.pack_exposure, 4);

    player.hit_points = 3;
    // Stops once a hound is next to the player, so the exposure checked below is that of the round
    // in which it arrived.
    for (int t = 0; t < 40 && nearest() > 1; t++) turns(1, {pack[0], pack[1], pack[2]});
    EXPECT_EQ(nearest(), 1);
    EXPECT_EQ(player.pack_exposure, 100);
}

// Column 1 is a dead end whose one open neighbour is the player's own grid. With nowhere to run, a
// single turn must drop both the fear and the fleeing distance.
TEST_F(MonsterMovement, CorneredFrightenedMonsterTurnsToFight)
{
    map({"", "", "", "", "", "", "", "", "", "", "#.@....#"});
    const int orc = put_seen(10, 1, ORC_WOMAN);
    world::show(10, 2);
    monster_list[orc].fear = 10;
    monster_list[orc].keep_distance = KEEP_FLEEING;
    ASSERT_EQ(monster_list[orc].visible, 1);
    run_monster_turn(orc);
    EXPECT_EQ(world::last_message(), "オークは戦いを決意した！");
    EXPECT_EQ(monster_list[orc].fear, 0);
    EXPECT_EQ(monster_list[orc].keep_distance, 0);
}

// The floor ends at column 5. From 4 the orc flees one grid east; from 5 the plan is its own grid.
// plan_flight still returns true there, while choose_monster_goal returns false for the same
// monster.
TEST_F(MonsterMovement, FlightWithoutABetterGridStepsAwayOrStays)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@....#"});
    const int orc = put(10, 4, ORC_WOMAN);
    monster_list[orc].fear = 10;
    int y = 0, x = 0;
    ASSERT_TRUE(plan_flight(monster_list[orc], &y, &x));
    EXPECT_EQ(y, 10);
    EXPECT_EQ(x, 5);  // a grid, never an offset
    remove_monster(orc);
    const int cornered = put(10, 5, ORC_WOMAN);
    monster_list[cornered].fear = 10;
    ASSERT_TRUE(plan_flight(monster_list[cornered], &y, &x));
    EXPECT_EQ(y, 10);
    EXPECT_EQ(x, 5);  // nowhere farther: it stays
    bool fleeing = false;
    EXPECT_FALSE(choose_monster_goal(monster_list[cornered], &y, &x, &fleeing, false));
    // Changes the stored distance alone; the orc is really 4 columns away. At 25 no flight is
    // planned.
    monster_list[cornered].distance = 25;
    EXPECT_FALSE(plan_flight(monster_list[cornered], &y, &x));
}

TEST_F(MonsterMovement, ConfusedMonsterBlockedByAnotherStays)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@....#"});
    const int first = put(10, 4, PLAIN);
    const int second = put(10, 5, PLAIN);
    monster_list[second].confusion = 5;
    perform_monster_move(second, 10, 4, false);
    EXPECT_EQ(monster_list[second].x, 5);
    EXPECT_EQ(monster_list[first].x, 4);
}

// Experience 10 lets the orc's race outrank the plain one. The occupied grid rates 80 for it and
// the two swap; the weaker monster then rates its old grid 0, so they cannot trade places back and
// forth.
TEST_F(MonsterMovement, PushedMonstersCannotBePushedAgain)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@....#"});
    w.races[ORC_WOMAN].experience = 10;
    const int strong = put(10, 5, ORC_WOMAN);
    const int weak = put(10, 4, PLAIN);
    EXPECT_EQ(rate_grid_for_monster(monster_list[strong], 10, 4, nullptr), 80);
    perform_monster_move(strong, 10, 4, false);
    EXPECT_EQ(monster_list[strong].x, 4);  // swapped
    EXPECT_EQ(monster_list[weak].x, 5);
    EXPECT_EQ(rate_grid_for_monster(monster_list[weak], 10, 4, nullptr), 0);
}

// Scent limits are tried on both sides: C follows an age of 60 but not 61, o follows 50 but not
// 51. W follows at 55 when unique, yet not at 10 otherwise, and p does not follow even at age 1.
TEST_F(MonsterMovement, RangesAndScentRules)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@....#"});
    struct {
        char symbol;
        std::uint32_t flags1;
        int age;
        bool follows;
    } cases[] = {
        {'C', 0, 60, true},          {'C', 0, 61, false}, {'o', 0, 50, true}, {'o', 0, 51, false},
        {'W', RF1_UNIQUE, 55, true}, {'W', 0, 10, false}, {'p', 0, 1, false},
    };
    scent_counter = 100;
    for (const auto& c : cases) {
        w.races[PLAIN].default_symbol = static_cast<std::uint8_t>(c.symbol);
        w.races[PLAIN].flags1 = c.flags1;
        scent_map[10][4] = static_cast<std::uint8_t>(scent_counter + c.age);
        const int index = put(10, 4, PLAIN);
        EXPECT_EQ(can_follow_scent(monster_list[index]), c.follows) << c.symbol << c.age;
        remove_monster(index);
    }
    EXPECT_EQ(get_scent_age(10, 5), -1);

    // A weak monster facing a strong player keeps its distance, unless the
    // courage bit of its index lifts it.
    w.races[PLAIN].flags1 = 0;
    player.level = 25;
    // Placement takes the slot at the top of the list, so setting the top picks the index: 7 here,
    // 8 below. In binary these are 0111 and 1000, and the single bit set in 8 is the one that
    // brings courage.
    monster_list_top = 7;
    const int timid = put(10, 4, PLAIN);
    set_monster_ranges(monster_list[timid]);
    EXPECT_EQ(monster_list[timid].keep_distance, KEEP_FLEEING);
    remove_monster(timid);
    monster_list_top = 8;
    const int brave = put(10, 4, PLAIN);
    ASSERT_EQ(brave, 8);
    set_monster_ranges(monster_list[brave]);
    EXPECT_EQ(monster_list[brave].keep_distance, 1);
}

// The archer's distance of 4 equals both its least and its preferred distance, so it gets no goal.
// fleeing starts as true so that the final false proves the call wrote it.
TEST_F(MonsterMovement, ArcherInViewWithAClearPathStays)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@........#"});
    for (int x = 1; x <= 9; x++) world::show(10, x);
    const int archer = put_seen(10, 5, PLAIN);
    monster_list[archer].keep_distance = 4;
    monster_list[archer].preferred_distance = 4;
    ASSERT_EQ(monster_list[archer].distance, 4);
    int y = 0, x = 0;
    bool fleeing = true;
    EXPECT_FALSE(choose_monster_goal(monster_list[archer], &y, &x, &fleeing, false));
    EXPECT_FALSE(fleeing);
}

// No grid is free and the town number has no table entry, so the search has to give up by itself;
// an endless retry would hang the test. The goal is then 0, 0.
TEST_F(MonsterMovement, TownWandererGoalIsBounded)
{
    map({"", "", "", "", "", "", "", "", "", "", "#@#"});
    const int wanderer = put(10, 1, PLAIN);
    grid_monster[10][1] = -1;  // nowhere free at all
    grid_monster[player.grid_y][player.grid_x] = -1;
    monster_list[wanderer].marks |= MARK_TOWN_WANDERER;
    player.stocked_town = 5;  // outside the location table
    pick_town_destination(monster_list[wanderer]);
    EXPECT_EQ(monster_list[wanderer].goal_y, 0);
    EXPECT_EQ(monster_list[wanderer].goal_x, 0);
}

// drop() adds at the head, so the plain item lies on top of the blade. The orc's step destroys the
// plain one; the blade that slays orcs stays, becomes the head of the pile and is marked as felt.
TEST_F(MonsterMovement, ItemDestroyerLeavesWhatSlaysItsKindAndMarksIt)
{
    std::vector<object_def> kinds(3);
    kinds[1].flags1 = FLAG1_SLAY_ORC;  // an orc-bane blade
    object_defs = kinds.data();
    w.limits.kind_count = 3;
    w.races[ORC_WOMAN].flags2 |= RF2_KILL_ITEM;
    map({"", "", "", "", "", "", "", "", "", "", "#@....#"});
    const auto drop = [](int kind) {
        const int index = claim_item_slot();
        item& object = item_list[index];
        object.kind = static_cast<std::int16_t>(kind);
        object.tval = 20;
        object.number = 1;
        object.y = 10;
        object.x = 4;
        object.next_in_pile = grid_item[10][4];
        grid_item[10][4] = static_cast<std::int16_t>(index);
        return index;
    };
    const int blade = drop(1);
    drop(2);
    const int orc = put(10, 5, ORC_WOMAN);
    world::show(10, 4);
    perform_monster_move(orc, 10, 4, false);
    EXPECT_EQ(monster_list[orc].x, 4);
    EXPECT_NE(world::last_message().find("を破壊した。"), std::string::npos);
    ASSERT_EQ(grid_item[10][4], blade);
    EXPECT_EQ(item_list[blade].next_in_pile, 0);  // the plain one is gone
    EXPECT_EQ(item_list[blade].discount_code, 114);
    EXPECT_TRUE(item_list[blade].ident & IDENT_FELT);
    // The table is a local vector, so the global pointer is cleared before the vector goes away.
    object_defs = nullptr;
}

class MonsterBreeding : public MonsterMovement {};

// 1600 turns at one in eight give 200 births on average. The standard deviation is about 13, the
// root of 1600 x 1/8 x 7/8, so a tolerance of 45 is over three deviations and chance alone seldom
// breaks it.
TEST_F(MonsterBreeding, LoneBreederBreedsOneTimeInEight)
{
    w.races[PLAIN].flags2 |= RF2_MULTIPLY;
    w.table({{PLAIN, 1, 100}});
    map({"", "", "", "", "", "", "", "", "", "", "#@.........#", "#..........#", "#..........#"});
    const int parent = put(11, 8, PLAIN);
    monster_list[parent].marks |= MARK_ACTIVE;
    int bred = 0;
    for (int t = 0; t < 1600; t++) {
        run_monster_turn(parent);
        // Children are removed at once, since they would take up the room around the parent and no
        // longer leave it a lone breeder.
        for (int i = 1; i < monster_list_top; i++) {
            if (i != parent && monster_list[i].race != 0) {
                EXPECT_TRUE(monster_list[i].marks & MARK_SPAWNED);
                remove_monster(i);
                bred++;
            }
        }
        // Puts the parent back on (11,8), whose eight neighbours are floor, so each turn starts
        // with the same room to breed.
        if (monster_list[parent].y != 11 || monster_list[parent].x != 8) {
            exchange_grid_occupants(monster_list[parent].y, monster_list[parent].x, 11, 8);
        }
    }
    EXPECT_NEAR(bred, 200, 45);
}

// The pocket at (10,4) has granite on all sides and no grid for a child. In the open,
// breeder_count at 100 is what stops the race: at one in eight, 200 turns would otherwise bring
// about 25 births.
TEST_F(MonsterBreeding, WalledInOrAtTheLimitNeverBreeds)
{
    w.races[PLAIN].flags2 |= RF2_MULTIPLY;
    w.table({{PLAIN, 1, 100}});
    map({"", "", "", "", "", "", "", "", "", "", "#@##.#"});
    const int parent = put(10, 4, PLAIN);
    for (int t = 0; t < 200; t++) EXPECT_FALSE(breed_monster(parent));

    map({"", "", "", "", "", "", "", "", "", "", "#@.........#", "#..........#", "#..........#"});
    remove_monster(parent);
    const int lone = put(11, 8, PLAIN);
    breeder_count = 100;
    for (int t = 0; t < 200; t++) run_monster_turn(lone);
    EXPECT_EQ(w.count_race(PLAIN), 1);
}

// Kind 20 matches no race and must leave the level as it was; kind 13 must pass over the plain
// race and take the hound.
TEST_F(MonsterBreeding, SummonsPickTheirKind)
{
    w.table({{PLAIN, 1, 100}, {HOUND, 3, 100}});
    map({"", "", "", "", "", "", "", "", "", "", "#@.........#", "#..........#", "#..........#"});
    EXPECT_FALSE(summon_monster_type(11, 5, 10, 20));  // a kind that accepts nothing
    EXPECT_EQ(w.count_race(PLAIN) + w.count_race(HOUND), 0);
    EXPECT_TRUE(summon_monster_type(11, 5, 10, 13));
    EXPECT_EQ(w.count_race(HOUND), 1);
    EXPECT_EQ(w.count_race(PLAIN), 0);
    // The filter is global. Left set after a summons, it would go on narrowing later, unrelated
    // picks.
    EXPECT_EQ(race_filter_hook, nullptr);

    w.races[SNEAK].flags1 |= RF1_UNIQUE;
    w.races[SNEAK].max_alive = 1;
    w.races[SNEAK].alive = 1;
    EXPECT_FALSE(summon_race_near(11, 5, SNEAK, false));
    EXPECT_TRUE(summon_race_near(11, 5, PLAIN, false));
    for (int i = 1; i < monster_list_top; i++) {
        if (monster_list[i].race == PLAIN) {
            EXPECT_TRUE(monster_list[i].marks & MARK_SPAWNED);
        }
    }
}

// The egg is passed as its negated item index. While the player fills the one floor grid it cannot
// hatch: the item stays and its timeout becomes 1. Given free floor, the hound appears and the egg
// leaves the grid.
TEST_F(MonsterBreeding, EggHatchesOrWaitsForRoom)
{
    std::vector<object_def> kinds(2);
    object_defs = kinds.data();
    w.limits.kind_count = 2;
    map({"", "", "", "", "", "", "", "", "", "", "#@#"});
    const int egg = claim_item_slot();
    item& object = item_list[egg];
    object.kind = 1;
    object.tval = 9;
    object.number = 1;
    object.race = HOUND;
    object.y = 10;
    object.x = 1;
    grid_item[10][1] = static_cast<std::int16_t>(egg);
    EXPECT_FALSE(bring_item_to_life(-egg));  // nowhere to come out
    EXPECT_EQ(item_list[egg].timeout, 1);
    EXPECT_EQ(w.count_race(HOUND), 0);

    map({"", "", "", "", "", "", "", "", "", "", "#@...#"});
    grid_item[10][1] = static_cast<std::int16_t>(egg);
    EXPECT_TRUE(bring_item_to_life(-egg));
    EXPECT_EQ(w.count_race(HOUND), 1);
    EXPECT_EQ(grid_item[10][1], 0);  // the egg is used up
    EXPECT_NE(world::last_message().find("が孵った。"), std::string::npos);
    object_defs = nullptr;
}

}  // namespace
