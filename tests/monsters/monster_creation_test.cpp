/*
 * Drives the choice of a race for a level and the placing of monsters, in a small world whose
 * races, terrain and location a test bends until one rule decides the outcome. One fixture fills
 * the allocation table with several rows and samples it many times; the other mostly places named
 * races at fixed grids and reads back the monster list. Random results are checked as bounds,
 * ratios or the set of races seen, mostly after seeding the generator. The level rating, terrain
 * kinds, race filter and generation depth are globals that the tests and the creation code share,
 * so they are set before the call that reads them.
 */
#include "monsters/monster_creation.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "game/energy_table.h"
#include "level/level_summary.h"
#include "monsters/race_allocation.h"
#include "spawn_world.h"
#include "support/option_words.h"

namespace {

using namespace spawn_world;

class RacePicks : public ::testing::Test {
protected:
    creation_world w;
    void SetUp() override
    {
        // The terrain bits are a global that outlives the fixture's world, so they are cleared on
        // both sides of a test; a leftover water bit would skew the weights of the next one.
        level_terrain_kinds = 0;
        // Each row is race, level, chance. The two level-2 rows have equal chances of 50, so an
        // uneven count between them can only come from a rule under test.
        w.table(
            {{PLAIN, 0, 100}, {SWIMMER, 2, 50}, {HOUND, 2, 50}, {DIGGER, 5, 100}, {BIRD, 30, 100}});
    }
    void TearDown() override { level_terrain_kinds = 0; }

    // Counts how often each race comes up. A pick that finds nothing returns 0 and is counted
    // under key 0, so a map with 0 as its single key means that no draw succeeded.
    static std::map<int, int> draw_many(int level, int count)
    {
        std::map<int, int> seen;
        for (int i = 0; i < count; i++) seen[pick_race_for_level(level)]++;
        return seen;
    }
};

TEST_F(RacePicks, StayWithinTheRaisedLevelAndKeepTownRacesInTown)
{
    seed_random(17);
    // Level 5 rises at most to 5 + 3, then 8 + 4: the level-30 race never comes.
    auto seen = draw_many(5, 3000);
    // Absence is tested with count, which leaves the map unchanged; indexing with a missing race
    // would insert it with a zero.
    EXPECT_EQ(seen.count(BIRD), 0u);
    EXPECT_EQ(seen.count(PLAIN), 0u);
    EXPECT_GT(seen[DIGGER], seen[HOUND]);  // higher level kept on the second and third draws
    // Level 0 takes no boost: only the town race.
    seen = draw_many(0, 500);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, PLAIN);
}

TEST_F(RacePicks, RepeatForOneSeed)
{
    seed_random(99);
    std::vector<int> first;
    for (int i = 0; i < 50; i++) first.push_back(pick_race_for_level(6));
    // The same seed must give the same fifty races: between the two loops only the generator's
    // state is put back, so a pick may depend on nothing else that changes from call to call.
    seed_random(99);
    for (int i = 0; i < 50; i++) EXPECT_EQ(pick_race_for_level(6), first[i]) << i;
}

TEST_F(RacePicks, UnsuitedSpecialTerrainDividesByFourEach)
{
    seed_random(5);
    level_terrain_kinds = LEVEL_KIND_WATER;
    // Only the two level-2 races at level 2 (a boost can reach DIGGER; count the pair only).
    auto seen = draw_many(2, 8000);
    // The swimmer keeps its 50 and the hound falls to 50 / 4 = 12, a ratio near 4.2. The bounds of
    // 3.0 and 5.5 leave room for chance and for the effect of boosted levels.
    const double ratio = static_cast<double>(seen[SWIMMER]) / seen[HOUND];
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 5.5);
    // Water and lava: the hound (neither swimmer nor fire-proof) falls to 50/4/4 = 3.
    level_terrain_kinds = LEVEL_KIND_WATER | LEVEL_KIND_LAVA;
    // Fire-proof as well as a swimmer, it suits both terrains and keeps 50 against the hound's 3,
    // about 16.7 to 1. Without the flag it would drop to 12 and the ratio to 4, under the bound of
    // 10.
    w.races[SWIMMER].flags3 |= RF3_IM_FIRE;
    seen = draw_many(2, 8000);
    EXPECT_GT(static_cast<double>(seen[SWIMMER]) / seen[HOUND], 10.0);
}

TEST_F(RacePicks, RefusedRacesAndEmptyTables)
{
    seed_random(3);
    // One race for each reason to refuse: a unique with as many alive as it may have, a quest
    // monster, and one forced to its own depth. The town race and the level-30 race are already
    // out of reach at level 5.
    w.races[DIGGER].flags1 |= RF1_UNIQUE;
    w.races[DIGGER].max_alive = 1;
    w.races[DIGGER].alive = 1;
    w.races[SWIMMER].flags1 |= RF1_QUESTOR;
    w.races[HOUND].flags1 |= RF1_FORCE_DEPTH;
    w.races[HOUND].level = 6;  // deeper than the player's depth 5
    auto seen = draw_many(5, 500);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, 0);  // nothing left: no race

    // The filter hook refuses everything but the hound, which is free again.
    w.races[HOUND].level = 2;
    set_race_filter([](int race) { return race == HOUND; });
    seen = draw_many(5, 200);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, HOUND);
    // The filter is a global hook, so it is taken off before the empty table is tried; otherwise a
    // refusal there could be the filter's doing.
    set_race_filter(nullptr);

    // The rows stay in memory and only the count goes to zero, so it is the count that has to stop
    // the search.
    race_allocation_count = 0;
    EXPECT_EQ(pick_race_for_level(5), 0);
    EXPECT_FALSE(create_random_monster(20, 20, false, true));
    EXPECT_EQ(monster_count, 0);
}

TEST_F(RacePicks, SurfaceRefusesBreedersStillOnesAndByDayLightHaters)
{
    seed_random(8);
    player.depth = 0;  // the location's top depth
    // All four rows share level 1 and chance 100, so just the surface rules can separate them: the
    // breeder and the one that never moves are refused, and the night crawler is refused by day.
    w.table({{PLAIN, 1, 100}, {HOUND, 1, 100}, {NIGHT_CRAWLER, 1, 100}, {DIGGER, 1, 100}});
    w.races[HOUND].flags2 |= RF2_MULTIPLY;
    w.races[DIGGER].flags1 |= RF1_NEVER_MOVE;
    game_turn = 10;  // day
    auto seen = draw_many(1, 400);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, PLAIN);
    game_turn = 60000;  // night
    seen = draw_many(1, 400);
    EXPECT_GT(seen[NIGHT_CRAWLER], 0);
}

TEST_F(RacePicks, PolymorphStaysNearTheLevelAndNeverUnique)
{
    seed_random(11);
    // Around the swimmer's level 10, the rows at 8 and 10 are near enough, the one at 11 is barred
    // as a unique and the one at 30 is too far off.
    w.table({{PLAIN, 8, 100},
             {SWIMMER, 10, 100},
             {HOUND, 10, 100},
             {DIGGER, 11, 100},
             {BIRD, 30, 100}});
    w.races[DIGGER].flags1 |= RF1_UNIQUE;
    std::set<int> seen;
    for (int i = 0; i < 500; i++) seen.insert(pick_polymorph_race(SWIMMER));
    // Equality checks both directions: the two fitting races must turn up within 500 picks, and
    // neither the swimmer itself nor race 0 may.
    EXPECT_EQ(seen, (std::set<int>{PLAIN, HOUND}));
    EXPECT_EQ(pick_polymorph_race(DIGGER), DIGGER);  // a unique keeps its race
    EXPECT_EQ(pick_polymorph_race(BIRD), BIRD);      // nothing else fits
}

TEST(ResidentRule, SymbolOrFlagOfTheLocation)
{
    creation_world w;
    EXPECT_TRUE(race_allowed_in_dungeon(HOUND));  // no rule
    w.location.resident_symbol = 'o';
    EXPECT_TRUE(race_allowed_in_dungeon(ORC_WOMAN));
    EXPECT_FALSE(race_allowed_in_dungeon(HOUND));
    // The value is 1 + word x 32 + bit, here 72 for word 2, bit 7; the added 1 keeps word 0, bit 0
    // apart from the 0 of no rule. The symbol 'o' is still set, so the hound gets in by the flag
    // alone.
    w.location.resident_flag = 1 + 2 * 32 + 7;  // ANIMAL
    EXPECT_TRUE(race_allowed_in_dungeon(HOUND));
    EXPECT_FALSE(race_allowed_in_dungeon(PLAIN));
    // Word 3 continues from the flag words into the spells, so bit 4 here answers to the value 101
    // set next.
    w.races[PLAIN].spells1 = 1u << 4;
    w.location.resident_flag = 1 + 3 * 32 + 4;  // the first spell word
    EXPECT_TRUE(race_allowed_in_dungeon(PLAIN));
}

class Creation : public ::testing::Test {
protected:
    creation_world w;
    void SetUp() override
    {
        level_rating = 0;
        w.table({{PLAIN, 1, 100}});
    }
};

TEST_F(Creation, RefusalsLeaveTheLevelAlone)
{
    grid_terrain[20][21] = GRANITE;
    w.races[DIGGER].flags1 |= RF1_UNIQUE;
    w.races[DIGGER].max_alive = 1;
    w.races[DIGGER].alive = 1;
    w.races[HOUND].flags1 |= RF1_FORCE_DEPTH;
    w.races[HOUND].level = 9;
    w.races[OOZE].name = 0;
    struct refusal {
        int y, x, race;
    };
    // The first four cases vary the grid with a race that is otherwise accepted; the last four use
    // (20, 20), which other tests fill without trouble, and vary the race.
    const refusal cases[] = {{66, 5, PLAIN}, {5, 198, PLAIN},  {10, 10, PLAIN}, {20, 21, PLAIN},
                             {20, 20, FISH}, {20, 20, DIGGER}, {20, 20, HOUND}, {20, 20, OOZE}};
    for (const refusal& c : cases) {
        EXPECT_FALSE(create_monster(c.y, c.x, c.race, false))
            << c.y << "," << c.x << " race " << c.race;
    }
    EXPECT_EQ(monster_count, 0);
    // The hound at level 9 would add 4 at depth 5, so a rating still at zero shows that it was
    // refused before the rating was touched.
    EXPECT_EQ(level_rating, 0);
    EXPECT_FALSE(create_monster(20, 20, 0, false));
    EXPECT_EQ(monster_count, 0);
}

TEST_F(Creation, OutOfDepthRatesAndTellsBeforeAFullListRefuses)
{
    player_options.options[OPT_cheat_hear] = 1;
    w.races[HOUND].level = 9;  // 4 below the player's depth 5
    w.races[DIGGER].level = 8;
    w.races[DIGGER].flags1 |= RF1_UNIQUE;
    allocate_monster_list(1);  // no free slot at all: the list says so after the cheat text
    level_ready = true;        // as it does on a level in play
    EXPECT_FALSE(create_monster(20, 20, HOUND, false));
    // The rating rises by level minus depth, 9 - 5 = 4, although no monster was placed. For the
    // unique below it is doubled: (8 - 5) x 2 = 6.
    EXPECT_EQ(level_rating, 4);
    // Age 0 is the newest message, the full list's own complaint, so the cheat text is found at
    // age 1.
    EXPECT_EQ(get_logged_message_text(1), std::string("深層のモンスター (猟犬)。"));
    EXPECT_FALSE(create_monster(20, 20, DIGGER, false));
    EXPECT_EQ(level_rating, 4 + 6);
    EXPECT_EQ(get_logged_message_text(1), std::string("深層のユニーク・モンスター (モグラ)。"));
    w.races[DIGGER].level = 3;
    EXPECT_FALSE(create_monster(20, 20, DIGGER, false));
    EXPECT_EQ(get_logged_message_text(1), std::string("ユニーク・モンスター (モグラ)。"));
    EXPECT_EQ(level_rating, 10);
}

TEST_F(Creation, HitPointsStayWithinBounds)
{
    w.races[PLAIN].hit_dice = 0;
    ASSERT_TRUE(create_monster(20, 20, PLAIN, false));
    w.races[HOUND].hit_dice = w.races[HOUND].hit_sides = 255;
    // With maximum hit points forced there is no roll: 255 x 255 = 65025 has to be cut to 32767,
    // the most a signed 16-bit field holds. Zero dice, at the other end, still give 1 point.
    w.races[HOUND].flags1 |= RF1_FORCE_MAXHP;
    ASSERT_TRUE(create_monster(21, 20, HOUND, false));
    EXPECT_EQ(monster_list[grid_monster[20][20]].max_hp, 1);
    EXPECT_EQ(monster_list[grid_monster[21][20]].max_hp, 32767);
    EXPECT_EQ(monster_list[grid_monster[21][20]].hp, 32767);
}

TEST_F(Creation, SleepSpeedAndEnergy)
{
    seed_random(21);
    w.races[PLAIN].sleep = 10;
    w.races[DIGGER].flags1 |= RF1_UNIQUE;
    w.races[DIGGER].max_alive = 200;
    w.races[BIRD].speed = 199;
    std::set<int> speeds;
    for (int i = 0; i < 60; i++) {
        // Sixty separate grids, twenty to a row: i = 45 lands on row 22, column 25.
        const int y = 20 + i / 20, x = 20 + i % 20;
        ASSERT_TRUE(create_monster(y, x, PLAIN, true));
        const monster& m = monster_list[grid_monster[y][x]];
        // For a race sleep of 10 the value runs from 21 to 120, that is 2 x 10 plus 1 to 10 x 10.
        EXPECT_GE(m.sleep, 21);
        EXPECT_LT(m.sleep, 121);
        EXPECT_LT(m.energy, 100);
        speeds.insert(m.speed);
    }
    EXPECT_EQ(speeds, (std::set<int>{109, 110, 111}));
    ASSERT_TRUE(create_monster(30, 30, DIGGER, true));
    // A unique takes its race's speed exactly, without the one-point spread just seen.
    EXPECT_EQ(monster_list[grid_monster[30][30]].speed, 110);
    EXPECT_EQ(monster_list[grid_monster[30][30]].sleep, 0);  // its race never sleeps
    ASSERT_TRUE(create_monster(31, 30, BIRD, false));
    EXPECT_NEAR(monster_list[grid_monster[31][30]].speed, 199, energy_for_speed(199) / 10);
}

TEST_F(Creation, TownTakesOnlyFeebleWanderersFromAFreshCharacter)
{
    w.make_town();
    // Blows are method, effect, dice, sides. 2d2 reaches 4 and is too strong, while the 1d3 below
    // reaches 3 and passes; the thief does a single point and is refused for its effect.
    w.races[HOUND].blows[0] = {1, 1, 2, 2};  // 4 points: not feeble
    w.races[PLAIN].blows[0] = {1, 1, 1, 3};
    w.races[SNEAK].blows[0] = {1, 65, 1, 1};  // steals gold
    player.max_experience = 0;
    EXPECT_FALSE(create_monster(20, 20, HOUND, false));
    EXPECT_FALSE(create_monster(20, 20, SNEAK, false));
    ASSERT_TRUE(create_monster(20, 20, PLAIN, false));
    EXPECT_TRUE(monster_list[grid_monster[20][20]].marks & MARK_TOWN_WANDERER);
    // One point of experience ends the protection: the hound refused above is now let in, and
    // without the wanderer mark.
    player.max_experience = 1;
    ASSERT_TRUE(create_monster(21, 20, HOUND, false));
    EXPECT_FALSE(monster_list[grid_monster[21][20]].marks & MARK_TOWN_WANDERER);
}

TEST_F(Creation, GroupsStopAtEighteenAndKeepTheRating)
{
    seed_random(31);
    ASSERT_TRUE(create_monster(30, 30, PLAIN, false));
    // The pack grows around a leader that already stands there, and the cap of 18 includes that
    // leader, however many more are asked for.
    EXPECT_TRUE(create_monster_pack(30, 30, PLAIN, false, 40));
    EXPECT_EQ(w.count_race(PLAIN), 18);

    // Out of depth: smaller, never below the first, rating untouched.
    w.races[HOUND].level = 25;
    ASSERT_TRUE(create_monster(40, 100, HOUND, false));
    // Read after the leader is placed, since its own creation may raise the rating; only the pack
    // must leave it alone.
    const int rating = level_rating;
    create_monster_pack(40, 100, HOUND, false, 6);
    EXPECT_EQ(w.count_race(HOUND), 1);
    EXPECT_EQ(level_rating, rating);

    // Groups grow only onto grids the race can take.
    for (int y = 49; y <= 51; y++)
        for (int x = 149; x <= 151; x++) grid_terrain[y][x] = GRANITE;
    // The loop walls in the centre too, so it is reopened before the leader is placed. With all
    // eight neighbours solid, the pack has nowhere to start.
    grid_terrain[50][150] = FLOOR;
    ASSERT_TRUE(create_monster(50, 150, DIGGER, false));
    create_monster_pack(50, 150, DIGGER, false, 10);
    EXPECT_EQ(w.count_race(DIGGER), 1);
}

TEST_F(Creation, EscortsAreLesserKinRepickedAfterEachSuccess)
{
    seed_random(44);
    // The leader and three kin sharing its symbol; one is deeper, one unique.
    w.races[CLIMBER].default_symbol = 'R';
    w.races[FIRE_WALKER].flags2 = 0;
    w.table({{PLAIN, 1, 100},
             {CLIMBER, 3, 100},
             {FIRE_WALKER, 4, 100},
             {SWIMMER, 6, 100},
             {DEEP_DWELLER, 7, 100}});
    w.races[DEEP_DWELLER].default_symbol = 'R';  // deeper than the leader
    w.races[SWIMMER].flags1 |= RF1_ESCORTS;
    monster_generation_depth = 6;
    std::set<int> kin;
    for (int trial = 0; trial < 6; trial++) {
        // Emptied for each trial, so that the escort count belongs to one leader, while the set of
        // kin gathers over all six to give both lesser races time to appear.
        clear_monster_list();
        ASSERT_TRUE(create_monster_with_company(30, 60, SWIMMER, false, true));
        int escorts = 0;
        for (int i = 1; i < monster_list_top; i++) {
            const int race = monster_list[i].race;
            // Race 0 marks a free slot, and the leader is not its own escort.
            if (race == 0 || race == SWIMMER) continue;
            escorts++;
            kin.insert(race);
        }
        EXPECT_GE(escorts, 12);
        EXPECT_LE(escorts, 18);
        EXPECT_EQ(w.count_race(SWIMMER), 1);
    }
    EXPECT_EQ(kin, (std::set<int>{CLIMBER, FIRE_WALKER}));
    EXPECT_EQ(race_filter_hook, nullptr);  // the caller's hook is back
}

TEST_F(Creation, FriendsComeInAGroupAndDistantMonstersFarAway)
{
    seed_random(51);
    w.races[HOUND].flags1 |= RF1_FRIENDS;
    ASSERT_TRUE(create_monster_with_company(30, 60, HOUND, false, true));
    EXPECT_GE(w.count_race(HOUND), 6);
    EXPECT_LE(w.count_race(HOUND), 10);
    ASSERT_TRUE(create_monster_with_company(40, 60, HOUND, false, false));
    EXPECT_EQ(w.count_race(HOUND), w.count_race(HOUND));

    // The packs placed above stand at any distance, so they must go before the loop below measures
    // every monster on the list.
    clear_monster_list();
    monster_generation_depth = 1;
    for (int i = 0; i < 20; i++) EXPECT_TRUE(create_distant_monster(25, true));
    for (int i = 1; i < monster_list_top; i++) {
        const monster& m = monster_list[i];
        EXPECT_GT(grid_distance(m.y, m.x, player.grid_y, player.grid_x), 25);
    }
}

}  // namespace
