/*
 * Checks the movement code a race gets on a terrain, whether it can endure that terrain, and which
 * cover marks it ends up with. The tests write straight into the global grids and item list and
 * adjust the terrain table that the fixture's world holds. A movement code is the link between the
 * parts: classify_monster_passage gives it, and update_monster_cover takes it and changes the
 * monster's marks. The last test leaves both steps to placing a monster.
 */
#include "monsters/monster_terrain.h"

#include <gtest/gtest.h>

#include "level/level_grids.h"
#include "monster_world.h"

namespace {

using namespace monster_world;

class MonsterTerrain : public ::testing::Test {
protected:
    world w;

    // The terrain alone at (20, 20), among floor.
    static int code_on(int terrain, int race)
    {
        // Just the terrain of the grid is replaced, so repeated calls in one test reuse the same
        // spot, and an item put there stays for the next call.
        grid_terrain[20][20] = static_cast<std::int16_t>(terrain);
        return classify_monster_passage(20, 20, race);
    }
};

TEST_F(MonsterTerrain, RacesByTerrainsGiveTheirMovementCodes)
{
    // Column i of a row's codes belongs to terrains[i], so a terrain added here needs a column in
    // every row and a larger count in the array and the loop.
    const int terrains[] = {FLOOR, GRANITE, DEEP_WATER, RUBBLE,      CHASM,
                            TREE,  LAVA,    CRACK,      COVERED_PIT, CURSED_GROUND};
    struct row {
        int race;
        int codes[10];
    };
    // clang-format off
    const row rows[] = {
        //               floor wall water rubble chasm tree lava crack pit cursed
        {PLAIN,         {1,    0,   -1,   0,     0,    1,   -1,  0,    1,  -1}},
        {FISH,          {-1,   -1,  4,    -1,    -1,   -1,  -1,  -1,   -1, -1}},
        {SWIMMER,       {1,    0,   4,    0,     0,    1,   -1,  0,    1,  -1}},
        {DIGGER,        {1,    0,   -1,   5,     0,    1,   -1,  0,    1,  -1}},
        {GHOST,         {7,    7,   -1,   7,     7,    7,   -1,  7,    1,  -1}},
        {BIRD,          {1,    0,   -1,   0,     2,    1,   -1,  0,    1,  -1}},
        {CLIMBER,       {1,    0,   -1,   0,     0,    3,   -1,  0,    1,  -1}},
        {OOZE,          {1,    0,   -1,   0,     0,    1,   -1,  8,    1,  -1}},
        {DEEP_DWELLER,  {1,    0,   9,    0,     0,    1,   -1,  0,    1,  -1}},
        {FIRE_WALKER,   {1,    0,   -1,   0,     0,    1,   1,   0,    1,  -1}},
    };
    // clang-format on
    for (const row& r : rows) {
        for (int i = 0; i < 10; i++) {
            // A hundred checks share one line below; without this trace a failure would not tell
            // which pair of race and terrain broke.
            SCOPED_TRACE(::testing::Message() << "race " << r.race << " terrain " << terrains[i]);
            EXPECT_EQ(code_on(terrains[i], r.race), r.codes[i]);
        }
    }
    // Race 0 means no race, so even plain floor gives it no passage.
    EXPECT_EQ(code_on(FLOOR, 0), PASSAGE_NONE);
}

TEST_F(MonsterTerrain, EnduranceRulesInTheirOrder)
{
    // A STUPID race treats every trap as safe, even one that casts.
    w.terrains[DART_TRAP].spell = 100;
    EXPECT_TRUE(can_race_endure_terrain(DART_TRAP, DIM_WIT));
    // The SMART race refuses the trap while it casts. The spell is then cleared so that the next
    // check judges the blow alone.
    EXPECT_FALSE(can_race_endure_terrain(DART_TRAP, SHARP_WIT));
    w.terrains[DART_TRAP].spell = 0;
    // A SMART race judges the blow: a hurting blow without dice is harmless.
    EXPECT_FALSE(can_race_endure_terrain(DART_TRAP, SHARP_WIT));
    w.terrains[DART_TRAP].trap_sides = 0;
    EXPECT_TRUE(can_race_endure_terrain(DART_TRAP, SHARP_WIT));
    // Race 0 is refused even on the trap that has just become harmless to the SMART race.
    EXPECT_FALSE(can_race_endure_terrain(DART_TRAP, 0));

    // An item lying on a trap makes the grid safe to step on.
    w.terrains[DART_TRAP].trap_sides = 4;
    // The baseline with nothing on the grid: the trap has its sides back and is deadly, so the
    // later change to a walk can come only from the item.
    EXPECT_EQ(code_on(DART_TRAP, SHARP_WIT), PASSAGE_DEADLY);
    item object{};
    object.kind = 1;
    int pile = claim_item_slot();
    // Slot 0 in grid_item means an empty grid, so a pile needs a slot other than 0.
    ASSERT_NE(pile, 0);
    item_list[pile] = object;
    grid_item[20][20] = static_cast<std::int16_t>(pile);
    EXPECT_EQ(code_on(DART_TRAP, SHARP_WIT), PASSAGE_WALK);
}

TEST_F(MonsterTerrain, ARaceWithoutSmartStepsOnAHurtingTrapFiveTimesInAHundred)
{
    int safe = 0;
    for (int i = 0; i < 4000; i++) safe += can_race_endure_terrain(DART_TRAP, PLAIN) ? 1 : 0;
    // Five in a hundred of 4000 tries is 200 on average, with a standard deviation of about 14.
    // Both limits lie 80 away, so chance alone will hardly ever fail the test.
    EXPECT_GT(safe, 120);
    EXPECT_LT(safe, 280);
}

TEST_F(MonsterTerrain, OpenSkyByDayOnTheSurfaceBurnsLightHaters)
{
    EXPECT_TRUE(can_race_endure_terrain(OPEN_SKY, NIGHT_CRAWLER));  // below the surface
    // Depth 0 is the surface. The turn is still the one the world began with, which has to fall in
    // daytime for the next check.
    player.depth = 0;
    EXPECT_FALSE(can_race_endure_terrain(OPEN_SKY, NIGHT_CRAWLER));
    // The same daylight does no harm here, because the floor is not open sky.
    EXPECT_TRUE(can_race_endure_terrain(FLOOR, NIGHT_CRAWLER));
    game_turn = 60000;  // night
    EXPECT_TRUE(can_race_endure_terrain(OPEN_SKY, NIGHT_CRAWLER));
}

TEST_F(MonsterTerrain, AClimberCrossesAChasmOnlyBesideAClimbableGrid)
{
    EXPECT_EQ(code_on(CHASM, CLIMBER), PASSAGE_NONE);
    // This is a diagonal neighbour of (20, 20), so diagonals count as beside.
    grid_terrain[21][21] = CLIFF;
    EXPECT_EQ(code_on(CHASM, CLIMBER), PASSAGE_CLIMB);
    // At the level's edge the missing neighbours are simply not there.
    grid_terrain[0][0] = CHASM;
    // In the corner five of the eight neighbours lie outside the level, so the search has to check
    // its bounds before it reads a grid.
    EXPECT_EQ(classify_monster_passage(0, 0, CLIMBER), PASSAGE_NONE);
}

TEST_F(MonsterTerrain, CoverFollowsTheCodeAndTheTerrain)
{
    struct case_ {
        const char* name;
        int terrain;
        int race;
        // Passed on as it stands instead of being worked out from the terrain, so a case tests the
        // cover rules alone.
        int code;
        // Several cases start with a mark that must go, so clearing is tested as well as setting:
        // the bird begins with H and ends with A.
        std::uint16_t before;
        std::uint16_t after;
    };
    const std::uint16_t H = MARK_HIDDEN;
    const std::uint16_t A = MARK_ABOVE_GROUND;
    // clang-format off
    const case_ cases[] = {
        {"swimmer under water", DEEP_WATER, SWIMMER, PASSAGE_SWIM, 0, H},
        {"digger in rubble", RUBBLE, DIGGER, PASSAGE_DIG, 0, H},
        {"ghost in the wall", GRANITE, GHOST, PASSAGE_PASS_WALL, 0, H},
        {"bird over a chasm", CHASM, BIRD, PASSAGE_FLY, H, A},
        {"deep chasm never hides", DEEP_CHASM, BIRD, PASSAGE_FLY, H, A},
        {"climber in a tree", TREE, CLIMBER, PASSAGE_CLIMB, 0, A | H},
        {"any race hides in a tree", TREE, PLAIN, PASSAGE_WALK, 0, A | H},
        {"down from the tree", FLOOR, CLIMBER, PASSAGE_WALK, A | H, 0},
        {"sneak in the marsh", MARSH, SNEAK, PASSAGE_WALK, 0, H},
        {"plain race in the marsh", MARSH, PLAIN, PASSAGE_WALK, H, 0},
        {"covered pit keeps hiding", COVERED_PIT, DEEP_DWELLER, PASSAGE_WALK, H, H},
        {"unendurable ground uncovers", LAVA, SWIMMER, PASSAGE_DEADLY, H, 0},
    };
    // clang-format on
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        w.terrains[COVERED_PIT].trap_method = 0;  // endurable, so COVERED decides
        grid_terrain[20][20] = static_cast<std::int16_t>(c.terrain);
        monster m{};
        m.race = static_cast<std::int16_t>(c.race);
        m.marks = c.before;
        // The monster is a local that is not in monster_list, so its marks have to follow from the
        // arguments alone.
        update_monster_cover(20, 20, c.code, m);
        EXPECT_EQ(m.marks, c.after);
    }
}

TEST_F(MonsterTerrain, OnTheSurfaceUnderARoofAClingerStaysUp)
{
    player.depth = 0;
    // Floor is not open sky, so at depth 0 it counts as roofed. Below the surface the same step
    // brings a climber down, as the case "down from the tree" shows.
    grid_terrain[20][20] = FLOOR;
    monster m{};
    m.race = CLIMBER;
    m.marks = MARK_ABOVE_GROUND;
    update_monster_cover(20, 20, PASSAGE_WALK, m);
    EXPECT_EQ(m.marks, MARK_ABOVE_GROUND);
    grid_terrain[20][20] = OPEN_SKY;
    update_monster_cover(20, 20, PASSAGE_WALK, m);
    EXPECT_EQ(m.marks, 0);
}

TEST_F(MonsterTerrain, InstallingSettlesCoverByTheMovementCode)
{
    // A swimmer placed in water is under at once; one that cannot be where
    // it is placed gets no cover.
    grid_terrain[20][22] = DEEP_WATER;
    int fish = w.place(20, 22, FISH);
    grid_terrain[20][26] = DEEP_WATER;
    // Deep water gives PLAIN the code -1 in the table of the first test, so no cover is due.
    int drowning = w.place(20, 26, PLAIN);
    EXPECT_EQ(monster_list[drowning].marks, 0);
    grid_terrain[20][24] = TREE;
    int climber = w.place(20, 24, CLIMBER);
    ASSERT_NE(fish, 0);
    ASSERT_NE(climber, 0);
    EXPECT_EQ(monster_list[fish].marks, MARK_HIDDEN);
    EXPECT_EQ(monster_list[climber].marks, MARK_ABOVE_GROUND | MARK_HIDDEN);
}

}  // namespace
