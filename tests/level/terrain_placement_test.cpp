/*
 * Runs the terrain placement routines on a small generated level and checks which terrains they
 * leave behind. SetUp fills a terrain table whose rows differ in flags, level and colour, builds
 * the draw table from it and covers the level with granite, so a test carves just the floor it
 * needs. Random results are judged in two ways: outcomes repeats a placement on one grid and
 * counts what appears, then a test compares either the set of terrains or the counts within a
 * margin. Depth, quests, options, rooms and items are state shared with the routines, so tests
 * that loop over cases set them again for each case.
 */
#include "level/terrain_placement.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/player_record.h"
#include "level/generation_world.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"

namespace {

// Terrain numbers of the fixture beyond the fixed roles.
constexpr int PLAIN_TRAP = 10;       // colour 10
constexpr int ARROW_TRAP = 11;       // colour 12
constexpr int RED_TRAP = 12;         // colour 4
// Shares its colour with RED_TRAP and differs from it only in level, so whether it turns up shows
// which depth a draw used.
constexpr int DEEP_RED_TRAP = 13;    // colour 4, level 3
constexpr int COLOURED_MARKER = 20;  // a trap placeholder without ALLOC, colour 4
constexpr int LOCKED_DOOR = 33;
constexpr int SECRET_TRAP_DOOR = 34;  // trapped, so only with variant_new_feats
constexpr int STUCK_DOOR = 35;        // neither trapped, opening nor secret
constexpr int TRAP_DOOR = 36;
constexpr int CHEST_MARKER = 40;     // ALLOC and CHEST: stands for a chest trap
constexpr int ITEM_CHEST_TRAP = 41;  // same treasure as the marker
constexpr int GOLD_CHEST_TRAP = 42;
constexpr int CHEST = 43;
constexpr int DOOR_MARKER = 47;  // some other door placeholder
// Has the same flags and colour as ARROW_TRAP and PLAIN_TRAP respectively, so only its number,
// above 63, sets it apart.
constexpr int HIGH_TRAP = 70;    // basic only with variant_new_feats
constexpr int FURNITURE = 80;    // ALLOC, not a chest

class TerrainPlacement : public ::testing::Test {
protected:
    generation_world world;

    void SetUp() override
    {
        world.set_up();
        auto& w = world;
        // The numbers after the flags are level, a draw value and colour. Rows that draws should
        // return pass 1 in the middle; placeholders such as this one leave it out or pass 0, so a
        // draw cannot answer with another placeholder.
        w.make_terrain(TERRAIN_TRAP_MARKER,
                       {TF_TRAP, TF_ALLOC, TF_PICK_TRAP, TF_PLACE, TF_DROP, TF_MOVE, TF_LOS});
        w.make_terrain(TERRAIN_OPEN_DOOR, {TF_DOOR, TF_MOVE, TF_LOS});
        w.make_terrain(TERRAIN_BROKEN_DOOR, {TF_DOOR, TF_MOVE, TF_LOS});
        w.make_terrain(TERRAIN_UP_STAIRCASE, {TF_STAIRS, TF_LESS, TF_MOVE, TF_LOS}, 0, 1);
        w.make_terrain(TERRAIN_DOWN_STAIRCASE, {TF_STAIRS, TF_MORE, TF_MOVE, TF_LOS}, 0, 1);
        w.make_terrain(PLAIN_TRAP, {TF_TRAP, TF_MOVE, TF_PLACE, TF_DROP, TF_LOS}, 0, 1, 10);
        w.make_terrain(ARROW_TRAP, {TF_TRAP, TF_MOVE, TF_LOS}, 0, 1, 12);
        w.make_terrain(RED_TRAP, {TF_TRAP, TF_MOVE, TF_LOS}, 0, 1, 4);
        w.make_terrain(DEEP_RED_TRAP, {TF_TRAP, TF_MOVE, TF_LOS}, 3, 1, 4);
        w.make_terrain(COLOURED_MARKER, {TF_TRAP, TF_PICK_TRAP, TF_MOVE, TF_LOS}, 0, 0, 4);
        w.make_terrain(TERRAIN_CLOSED_DOOR, {TF_DOOR, TF_OPEN}, 0, 1);
        w.make_terrain(LOCKED_DOOR, {TF_DOOR, TF_OPEN}, 0, 1);
        w.make_terrain(SECRET_TRAP_DOOR, {TF_DOOR, TF_OPEN, TF_TRAP, TF_SECRET}, 0, 1);
        w.make_terrain(STUCK_DOOR, {TF_DOOR}, 0, 1);
        w.make_terrain(TRAP_DOOR, {TF_DOOR, TF_TRAP}, 0, 1);
        w.make_terrain(CHEST_MARKER,
                       {TF_TRAP, TF_ALLOC, TF_CHEST, TF_HAS_ITEM, TF_DROP_1D2, TF_PLACE, TF_DROP});
        w.make_terrain(ITEM_CHEST_TRAP, {TF_CHEST, TF_TRAP, TF_HAS_ITEM, TF_DROP_1D2}, 0, 1);
        w.make_terrain(GOLD_CHEST_TRAP, {TF_CHEST, TF_TRAP, TF_HAS_GOLD, TF_DROP_1D2}, 0, 1);
        w.make_terrain(CHEST, {TF_ALLOC, TF_CHEST, TF_HAS_ITEM}, 0, 1);
        w.make_terrain(DOOR_MARKER, {TF_DOOR, TF_PICK_DOOR});
        w.make_terrain(TERRAIN_SECRET_DOOR, {TF_DOOR, TF_SECRET, TF_PICK_DOOR});
        w.make_terrain(TERRAIN_RUBBLE, {TF_TUNNEL});
        w.make_terrain(TERRAIN_RUBBLE_2, {TF_TUNNEL});
        w.make_terrain(TERRAIN_TRAPPED_DOOR, {TF_DOOR, TF_TRAP, TF_PICK_DOOR});
        w.make_terrain(HIGH_TRAP, {TF_TRAP, TF_MOVE, TF_LOS}, 0, 1, 10);
        w.make_terrain(FURNITURE, {TF_ALLOC}, 0, 1);
        // Has to follow the make_terrain calls, since the table is made from their rows. A test
        // that changes a row later builds it again.
        w.build_terrain_table();
        // Solid rock leaves no floor for the searches to find by accident, and gives the wall
        // counts a known start.
        w.fill_level(W_GRANITE);
    }
    void TearDown() override { world.tear_down(); }

    // What each of `tries` calls of `place` leaves at (10, 10), counted.
    template <typename F>
    std::map<int, int> outcomes(int start_terrain, int tries, F place)
    {
        std::map<int, int> seen;
        for (int i = 0; i < tries; i++) {
            // Only the terrain is put back between tries. An item dropped at (10, 10) before the
            // call is still there for the next try unless the placement removes it, which is how
            // the trap tests steer the choice.
            grid_terrain[10][10] = static_cast<std::int16_t>(start_terrain);
            place(10, 10);
            seen[grid_terrain[10][10]]++;
        }
        return seen;
    }
    static std::set<int> keys(const std::map<int, int>& counts)
    {
        std::set<int> out;
        // Drops the counts, for tests that ask what can appear and not how often. Comparing whole
        // sets also catches a terrain that should not appear.
        for (auto [terrain, count] : counts) out.insert(terrain);
        return out;
    }
};

// Two rows that a hook lets through: one shallow, one deeper.
bool shallow_or_deep(int t)
{
    // PLAIN_TRAP has level 0 and DEEP_RED_TRAP level 3, so both qualify from depth 3 down.
    return t == PLAIN_TRAP || t == DEEP_RED_TRAP;
}
// Refuses all rows, to show what a pick returns when nothing is left to draw.
bool nothing(int)
{
    return false;
}
bool stairs_only(int t)
{
    return t == TERRAIN_UP_STAIRCASE || t == TERRAIN_DOWN_STAIRCASE;
}

TEST_F(TerrainPlacement, PickLeansDeeperByRedraws)
{
    // Without redraws each of two equal rows would come half the time; a
    // second draw (6 in 10) and a third (1 in 10) that keep the deeper pick
    // leave the shallow one about a third of the time.
    int shallow = 0;
    const int tries = 4000;
    for (int i = 0; i < tries; i++) {
        // Depth 10 admits both rows. Taking 40 picks in 100 with one draw, 50 with two and 10 with
        // three, the shallow row wins 0.4/2 + 0.5/4 + 0.1/8 = 0.3375 of the time, about 1350 of
        // 4000.
        if (pick_terrain_with_hook(shallow_or_deep, 10) == PLAIN_TRAP) shallow++;
    }
    // The bounds are 1200 and 1520, wide enough for chance yet well short of the 2000 that draws
    // without the lean would give.
    EXPECT_GT(shallow, tries * 30 / 100);
    EXPECT_LT(shallow, tries * 38 / 100);
    // The hook is gone and every row takes part again.
    EXPECT_EQ(terrain_hook, nullptr);
    for (int i = 0; i < terrain_allocation_count; i++)
        EXPECT_EQ(terrain_allocation[i].filtered_chance, terrain_allocation[i].base_chance);
}

TEST_F(TerrainPlacement, PickStaysAtItsDepthSaveForARareBoost)
{
    // At the surface nothing deeper than 0 is ever picked; at depth 1 the
    // boost (1 in 20, to a depth of up to 129) lets the level-3 row through
    // now and then.
    int deep_at_surface = 0;
    int deep_at_one = 0;
    for (int i = 0; i < 4000; i++) {
        if (pick_terrain_with_hook(shallow_or_deep, 0) == DEEP_RED_TRAP) deep_at_surface++;
        if (pick_terrain_with_hook(shallow_or_deep, 1) == DEEP_RED_TRAP) deep_at_one++;
    }
    EXPECT_EQ(deep_at_surface, 0);
    EXPECT_GT(deep_at_one, 0);
    // A level-3 row needs the boost at depth 1, and about 200 of 4000 picks get one. Some boosted
    // picks still end on the shallow row, so the count should stay below 200.
    EXPECT_LT(deep_at_one, 4000 / 20);
    // Zero is the answer for an empty choice, even at a depth that admits both levels.
    EXPECT_EQ(pick_terrain_with_hook(nothing, 50), 0);
}

TEST_F(TerrainPlacement, PickLeavesOutStairsTheDepthForbids)
{
    struct depth_case {
        const char* name;
        int depth;
        bool quest;
        bool zone_map;
        std::set<int> allowed;
    } cases[] = {
        {"middle depth", 5, false, false, {TERRAIN_UP_STAIRCASE, TERRAIN_DOWN_STAIRCASE}},
        {"surface: nothing up", 0, false, false, {TERRAIN_DOWN_STAIRCASE}},
        {"quest depth: nothing down", 5, true, false, {TERRAIN_UP_STAIRCASE}},
        {"bottom depth: nothing down", 20, false, false, {TERRAIN_UP_STAIRCASE}},
        {"depth 1 under a zone map: nothing at all", 1, false, true, {0}},
    };
    for (const depth_case& c : cases) {
        world.set_depth(c.depth);
        // Written for all cases, with 0 for no quest, so the quest of one case does not carry over
        // into the next.
        quest_table[0].depth = c.quest ? static_cast<std::uint8_t>(c.depth) : 0;
        world.dungeons[0].zones[0].zone_map = c.zone_map ? 1 : 0;
        std::set<int> seen;
        // The set must match exactly, so both staircases have to turn up where both are allowed;
        // 200 picks between two equal rows make a miss practically impossible. A pick with nothing
        // allowed adds 0 to the set.
        for (int i = 0; i < 200; i++) seen.insert(pick_terrain_with_hook(stairs_only, c.depth));
        EXPECT_EQ(seen, c.allowed) << c.name;
    }
}

TEST_F(TerrainPlacement, TrapChoiceFollowsThePlaceholderAndTheItemBelow)
{
    struct trap_case {
        const char* name;
        int placeholder;
        int tval, sval;  // 0: no item on the grid
        bool new_feats;
        std::set<int> allowed;
    } cases[] = {
        {"an arrow under the marker", TERRAIN_TRAP_MARKER, 17, 0, false, {ARROW_TRAP}},
        {"a class of colour 4", TERRAIN_TRAP_MARKER, 22, 0, false, {RED_TRAP, DEEP_RED_TRAP}},
        {"nothing under it: a basic trap",
         TERRAIN_TRAP_MARKER,
         0,
         0,
         false,
         {PLAIN_TRAP, ARROW_TRAP, RED_TRAP, DEEP_RED_TRAP}},
        {"basic traps above 63 with new terrain",
         TERRAIN_TRAP_MARKER,
         0,
         0,
         true,
         {PLAIN_TRAP, ARROW_TRAP, RED_TRAP, DEEP_RED_TRAP, HIGH_TRAP}},
        {"no ALLOC: the placeholder's own colour",
         COLOURED_MARKER,
         17,
         0,
         false,
         {RED_TRAP, DEEP_RED_TRAP}},
        {"a chest trap with the same treasure", CHEST_MARKER, 0, 0, false, {ITEM_CHEST_TRAP}},
        {"not a trap: untouched", W_FLOOR, 17, 0, false, {W_FLOOR}},
    };
    // The basic choice must leave out chest traps and trapped doors, although their numbers (41,
    // 42, 34, 36) are below 64 too. The arrow in the COLOURED_MARKER case would lead to colour 12
    // under the ordinary marker, so getting colour 4 shows that the item is ignored there.
    for (const trap_case& c : cases) {
        player_options.options[OPT_variant_new_feats] = c.new_feats ? 1 : 0;
        // The item of the previous case still lies on the grid and would decide the colour in this
        // one.
        remove_items_at(10, 10);
        if (c.tval != 0) world.drop_item(10, 10, c.tval, c.sval);
        // Each allowed trap has to appear at least once in the 300 tries, so a case with a rarely
        // drawn trap would need more tries.
        EXPECT_EQ(keys(outcomes(c.placeholder, 300, choose_trap_at)), c.allowed) << c.name;
    }
}

// No chance is involved here, so one call per class is enough. Class 80 is listed twice because
// its colour depends on the sval: 31 gives 5 and 32 gives 10.
TEST_F(TerrainPlacement, TrapColourOfEachItemClass)
{
    // clang-format off
    struct colour_case { int tval, sval, colour; } cases[] = {
        {16, 0, 12}, {19, 0, 12}, {20, 0, 10}, {21, 0, 4}, {23, 0, 4}, {38, 0, 9},
        {55, 0, 14}, {66, 0, 14}, {65, 0, 11}, {70, 0, 13}, {75, 0, 6}, {77, 0, 7},
        {80, 31, 5}, {80, 32, 10}, {93, 0, 3}, {1, 0, 10},
    };
    // clang-format on
    for (const colour_case& c : cases)
        EXPECT_EQ(trap_colour_of_item(c.tval, c.sval), c.colour) << c.tval << "/" << c.sval;
}

TEST_F(TerrainPlacement, SurfaceTrapsArePickedAsAtDepthThree)
{
    world.set_depth(0);
    world.drop_item(10, 10, 22);  // wants colour 4: RED_TRAP (level 0) or DEEP_RED_TRAP (3)
    auto seen = outcomes(TERRAIN_TRAP_MARKER, 300, choose_trap_at);
    // At depth 0 a level-3 row could not be drawn, so a single one proves that the choice used the
    // greater depth. Indexing the map yields 0 if the trap never came.
    EXPECT_GT(seen[DEEP_RED_TRAP], 0);
    // The greater depth must not outlast the call, or later draws at the surface would use it too.
    EXPECT_EQ(object_generation_depth, 0);
}

TEST_F(TerrainPlacement, DoorsOfEachVariant)
{
    // The placeholder's own flags narrow the choice: a trapped one resolves to trapped doors only,
    // the secret door stays as it is, and the remaining marker takes the one door that neither
    // opens nor is trapped or secret.
    EXPECT_EQ(keys(outcomes(TERRAIN_TRAPPED_DOOR, 100, choose_door_at)),
              (std::set<int>{SECRET_TRAP_DOOR, TRAP_DOOR}));
    EXPECT_EQ(keys(outcomes(TERRAIN_SECRET_DOOR, 20, choose_door_at)),
              std::set<int>{TERRAIN_SECRET_DOOR});
    EXPECT_EQ(keys(outcomes(DOOR_MARKER, 100, choose_door_at)), std::set<int>{STUCK_DOOR});

    // Variant a: terrain 32 about three times in four, else an opening door;
    // trapped (secret) ones only with the new terrain option.
    auto a = outcomes(W_FLOOR, 2000, set_door_variant_a);
    // Taken before the map is indexed below, because indexing a std::map with a missing key
    // inserts it and would change the set.
    EXPECT_EQ(keys(a), (std::set<int>{TERRAIN_CLOSED_DOOR, LOCKED_DOOR}));
    // Terrain 32 is itself an opening door, so it also wins half of the remaining quarter: 1500 +
    // 250 = 1750 of 2000.
    EXPECT_NEAR(a[TERRAIN_CLOSED_DOOR], 2000 * 0.75 + 2000 * 0.25 / 2, 100);
    player_options.options[OPT_variant_new_feats] = 1;
    EXPECT_TRUE(keys(outcomes(W_FLOOR, 2000, set_door_variant_a)).count(SECRET_TRAP_DOOR));
    // Variant b is tested without the option, so the trapped door stays out. It must also leave
    // out terrain 32, although that row has the same flags as LOCKED_DOOR.
    player_options.options[OPT_variant_new_feats] = 0;
    EXPECT_EQ(keys(outcomes(W_FLOOR, 300, set_door_variant_b)), std::set<int>{LOCKED_DOOR});

    // Random doors: 30 in 100 terrain 4, 10 terrain 5, 20 the secret door,
    // the rest of variant a.
    auto any = outcomes(W_FLOOR, 4000, set_random_door);
    EXPECT_NEAR(any[TERRAIN_OPEN_DOOR], 1200, 120);
    EXPECT_NEAR(any[TERRAIN_BROKEN_DOOR], 400, 80);
    EXPECT_NEAR(any[TERRAIN_SECRET_DOOR], 800, 100);
    // Variant a splits its share unevenly between these two doors, so only their sum is checked:
    // the remaining 40 in 100 of 4000 is 1600.
    EXPECT_NEAR(any[TERRAIN_CLOSED_DOOR] + any[LOCKED_DOOR], 1600, 120);
}

TEST_F(TerrainPlacement, AnActionThatKeepsAPlaceholderMakesItConcrete)
{
    // Neither placeholder has a transition for the action, so it stays
    // itself and is resolved.
    world.fill_rect(10, 10, 10, 11, W_FLOOR);
    grid_terrain[10][10] = TERRAIN_TRAP_MARKER;
    grid_terrain[10][11] = DOOR_MARKER;
    apply_grid_action(10, 10, TF_DISARM);
    apply_grid_action(10, 11, TF_OPEN);
    // Several traps may come out, so the flags are checked instead of a number: still a trap, no
    // longer a placeholder. The door marker has a single possible result and can be compared
    // directly.
    EXPECT_TRUE(terrain_has(grid_terrain[10][10], TF_TRAP));
    EXPECT_FALSE(terrain_has(grid_terrain[10][10], TF_PICK_TRAP));
    EXPECT_EQ(grid_terrain[10][11], STUCK_DOOR);
}

TEST_F(TerrainPlacement, TrapsAndChestsOnlyOnFreeFloor)
{
    // Five floor grids in a row: (10, 10) stays free, the next three get an item, a monster and
    // border terrain, and the last is for the chest.
    world.fill_rect(10, 10, 10, 14, W_FLOOR);
    world.drop_item(10, 11, 17);
    grid_monster[10][12] = 5;
    grid_terrain[10][13] = W_BORDER;
    for (int x = 10; x <= 13; x++) set_unknown_trap_marker(10, x);
    set_terrain_4_8(10, 14);
    // The last column is 197, so this must return without writing to any grid.
    set_terrain_4_8(10, 200);  // off the level: ignored
    EXPECT_EQ(grid_terrain[10][10], TERRAIN_TRAP_MARKER);
    EXPECT_EQ(grid_terrain[10][11], W_FLOOR);
    EXPECT_EQ(grid_terrain[10][12], W_FLOOR);
    EXPECT_EQ(grid_terrain[10][13], W_BORDER);
    EXPECT_EQ(grid_terrain[10][14], CHEST);

    auto any = keys(outcomes(W_FLOOR, 200, set_random_trap_terrain));
    // The two markers with ALLOC also have the flag that this draw looks for, but they are not in
    // the draw and must not appear.
    EXPECT_EQ(any, (std::set<int>{CHEST, FURNITURE}));
    int chest = 0;
    EXPECT_TRUE(pick_chest_terrain(&chest));
    EXPECT_EQ(chest, CHEST);
    // The chest flag lives in the third flag word. Without it the row still has ALLOC, like
    // FURNITURE, but no longer counts as a chest, and no other drawable row has both flags.
    world.terrains[CHEST].flags3 = 0;
    world.build_terrain_table();
    EXPECT_FALSE(pick_chest_terrain(&chest));
    // A failed pick leaves the caller's variable alone, so it still holds the earlier result.
    EXPECT_EQ(chest, CHEST);
}

TEST_F(TerrainPlacement, PlayerStartsOutsideRoomsThatBarTeleport)
{
    // Block (0, 0) is an ICKY room, block (2, 9) a plain one, and a strip of
    // floor lies outside rooms.
    world.fill_rect(1, 1, 10, 10, W_FLOOR);
    world.fill_rect(22, 99, 32, 109, W_FLOOR);
    world.fill_rect(50, 20, 50, 40, W_FLOOR);
    for (int y = 1; y <= 10; y++)
        for (int x = 1; x <= 10; x++) grid_info[y][x] |= GRID_IN_ROOM;
    for (int y = 22; y <= 32; y++)
        for (int x = 99; x <= 109; x++) grid_info[y][x] |= GRID_IN_ROOM;
    // A block is 11 by 11 grids, so block (0, 0) covers rows and columns 0 to 10, and block (2, 9)
    // starts at row 22, column 99. The map holds a room number, which indexes level_rooms for the
    // flags.
    room_map[0][0] = 1;
    level_rooms[1].flags = ROOM_ICKY;
    room_map[2][9] = 2;
    std::set<int> rows_used;
    for (int i = 0; i < 50; i++) {
        // Lifts the player off the grid of the previous round, which would otherwise stay marked
        // as occupied. Zeroing the position as well keeps the checks below from passing on old
        // coordinates.
        grid_monster[player.grid_y][player.grid_x] = 0;
        player.grid_y = player.grid_x = 0;
        ASSERT_TRUE(place_player_randomly());
        // The barred room ends at row 10, so any greater row lies outside it.
        EXPECT_GT(player.grid_y, 10);
        EXPECT_EQ(grid_monster[player.grid_y][player.grid_x], -1);
        // Folds all rows of the plain room into 22, so the set only tells which of the two areas
        // was used.
        rows_used.insert(player.grid_y == 50 ? 50 : 22);
    }
    EXPECT_EQ(rows_used, (std::set<int>{22, 50}));  // plain rooms and corridors alike
}

TEST_F(TerrainPlacement, PlayerSearchFallsBackThenGivesUp)
{
    // Only a trap to stand on: taken by the looser test after the strict one.
    world.fill_rect(20, 20, 20, 20, PLAIN_TRAP);
    // This trap method makes the strict test refuse the grid, which is the only one on the level
    // that is not granite.
    world.terrains[PLAIN_TRAP].trap_method = 25;
    ASSERT_TRUE(place_player_randomly());
    EXPECT_EQ(player.grid_y, 20);
    EXPECT_EQ(player.grid_x, 20);

    // Nowhere at all (the one grid is in an ICKY room): the search ends.
    grid_monster[20][20] = 0;
    player.grid_y = player.grid_x = 0;
    grid_info[20][20] |= GRID_IN_ROOM;
    // Grid 20 lies in block 20 / 11 = 1 on both axes. The room flag on the grid and the room
    // number of its block are both set, as in the test above.
    room_map[20 / 11][20 / 11] = 1;
    level_rooms[1].flags = ROOM_ICKY;
    EXPECT_FALSE(place_player_randomly());
    // A failed search must leave no trace: the position stays at zero and the grid gets no player
    // mark.
    EXPECT_EQ(player.grid_y, 0);
    EXPECT_EQ(grid_monster[20][20], 0);
}

TEST_F(TerrainPlacement, WallCountsStayOnTheLevel)
{
    // Corner and edge grids count only the neighbours the level has.
    EXPECT_EQ(count_adjacent_walls(0, 0), 2);
    EXPECT_EQ(count_adjacent_walls(65, 197), 2);
    EXPECT_EQ(count_adjacent_walls(0, 100), 3);
    EXPECT_EQ(count_adjacent_walls(65, 100), 3);
    EXPECT_EQ(count_adjacent_walls(30, 30), 4);
    grid_terrain[29][30] = W_FLOOR;
    EXPECT_EQ(count_adjacent_walls(30, 30), 3);
}

TEST_F(TerrainPlacement, StairsByDepth)
{
    struct stairs_case {
        const char* name;
        int depth;
        bool quest;
        std::set<int> allowed;
    } cases[] = {
        {"surface", 0, false, {TERRAIN_DOWN_STAIRCASE}},
        {"middle", 5, false, {TERRAIN_UP_STAIRCASE, TERRAIN_DOWN_STAIRCASE}},
        {"quest", 5, true, {TERRAIN_UP_STAIRCASE}},
        {"bottom", 20, false, {TERRAIN_UP_STAIRCASE}},
    };
    for (const stairs_case& c : cases) {
        world.set_depth(c.depth);
        quest_table[0].depth = c.quest ? static_cast<std::uint8_t>(c.depth) : 0;
        EXPECT_EQ(keys(outcomes(W_FLOOR, 100, place_stairs_by_depth)), c.allowed) << c.name;
    }
    // Grids that cannot take stairs keep their terrain.
    world.set_depth(5);
    EXPECT_EQ(keys(outcomes(W_GRANITE, 10, place_stairs_by_depth)), std::set<int>{W_GRANITE});
    // A trap with an effect bars stairs although the player could walk on its grid.
    world.terrains[PLAIN_TRAP].trap_effect = 3;
    EXPECT_EQ(keys(outcomes(PLAIN_TRAP, 10, place_stairs_by_depth)), std::set<int>{PLAIN_TRAP});
    world.drop_item(10, 10, 1);
    EXPECT_EQ(keys(outcomes(W_FLOOR, 10, place_stairs_by_depth)), std::set<int>{W_FLOOR});
}

TEST_F(TerrainPlacement, ScatteredStairsLowerTheirWallNeedAndGiveUpOnNoFloor)
{
    // An open hall: no floor has three walls beside it except none at all.
    world.fill_rect(10, 10, 40, 150, W_FLOOR);
    // The arguments are the terrain, how many to place and how many walls a grid should have
    // beside it. Even a corner of the hall has only two, so the search has to relax the 3 before
    // it can place anything.
    ASSERT_TRUE(scatter_stairs(TERRAIN_DOWN_STAIRCASE, 3, 3));
    int stairs = 0;
    for (int y = 10; y <= 40; y++)
        for (int x = 10; x <= 150; x++) stairs += grid_terrain[y][x] == TERRAIN_DOWN_STAIRCASE;
    EXPECT_EQ(stairs, 3);

    world.fill_level(W_GRANITE);
    // Lowering the wall need cannot help when there is no floor, so the call has to report failure
    // instead of searching on.
    EXPECT_FALSE(scatter_stairs(TERRAIN_DOWN_STAIRCASE, 1, 3));
}

TEST_F(TerrainPlacement, ScatteredStairsFollowTheDepth)
{
    struct depth_case {
        const char* name;
        int top, bottom, depth;
        bool quest, zone_map;
        int requested, expected;
    } cases[] = {
        {"plain depth", 0, 20, 5, false, false, TERRAIN_DOWN_STAIRCASE, TERRAIN_DOWN_STAIRCASE},
        {"surface", 0, 20, 0, false, false, TERRAIN_UP_STAIRCASE, TERRAIN_DOWN_STAIRCASE},
        {"quest", 0, 20, 5, true, false, TERRAIN_DOWN_STAIRCASE, TERRAIN_UP_STAIRCASE},
        {"bottom", 0, 20, 20, false, false, TERRAIN_DOWN_STAIRCASE, TERRAIN_UP_STAIRCASE},
        {"bottom under a zone map", 0, 20, 20, false, true, TERRAIN_UP_STAIRCASE,
         TERRAIN_DOWN_STAIRCASE},
        {"depth 1 under a zone map", 0, 20, 1, false, true, TERRAIN_DOWN_STAIRCASE,
         TERRAIN_UP_STAIRCASE},
        {"a location of one depth", 7, 7, 7, false, false, TERRAIN_DOWN_STAIRCASE, W_FLOOR},
    };
    for (const depth_case& c : cases) {
        // Zone 0 gives the location its top depth and zone 1 its bottom; the 0 in zone 2 leaves
        // zone 1 as the last with a depth. In the last case both are 7, so neither direction leads
        // anywhere.
        world.dungeons[0].zones[0].first_depth = static_cast<std::int16_t>(c.top);
        world.dungeons[0].zones[0].zone_map = c.zone_map ? 1 : 0;
        world.dungeons[0].zones[1].first_depth = static_cast<std::int16_t>(c.bottom);
        world.dungeons[0].zones[2].first_depth = 0;
        world.set_depth(c.depth);
        quest_table[0].depth = c.quest ? static_cast<std::uint8_t>(c.depth) : 0;
        // Also wipes the stairs of the previous case, so the set below holds only what this call
        // placed.
        world.fill_rect(20, 20, 39, 59, W_FLOOR);
        // A wall need of 0 lets any of the floor grids qualify. The call succeeds even for the
        // location of one depth, where it places nothing. Under a zone map at depth 1 it gives up
        // stairs, whereas a hooked pick refuses both kinds there.
        ASSERT_TRUE(scatter_stairs(c.requested, 1, 0)) << c.name;
        std::set<int> seen;
        for (int y = 20; y <= 39; y++)
            for (int x = 20; x <= 59; x++) seen.insert(grid_terrain[y][x]);
        seen.erase(W_FLOOR);
        // An expected W_FLOOR stands for no stairs at all, which is an empty set once the floor is
        // erased.
        EXPECT_EQ(seen, c.expected == W_FLOOR ? std::set<int>{} : std::set<int>{c.expected})
            << c.name;
    }
}

TEST_F(TerrainPlacement, ScatterChoosesGridsByRoomAndStopsWhenNoneQualify)
{
    world.fill_rect(10, 10, 19, 29, W_FLOOR);
    world.fill_rect(30, 30, 39, 49, W_FLOOR);
    for (int y = 30; y <= 39; y++)
        for (int x = 30; x <= 49; x++) grid_info[y][x] |= GRID_IN_ROOM;

    EXPECT_TRUE(scatter_terrain(SCATTER_IN_ROOMS, SCATTER_TRAP_MARKER, 3));
    EXPECT_TRUE(scatter_terrain(SCATTER_OUTSIDE_ROOMS, SCATTER_RUBBLE, 3));
    int markers_in_rooms = 0;
    int rubble_outside = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            int t = grid_terrain[y][x];
            bool in_room = grid_info[y][x] & GRID_IN_ROOM;
            // A marker in the wrong place adds 100, so one comparison checks both number and
            // position: two right and one wrong would give 102, not 3.
            if (t == TERRAIN_TRAP_MARKER) markers_in_rooms += in_room ? 1 : 100;
            if (t == TERRAIN_RUBBLE || t == TERRAIN_RUBBLE_2) rubble_outside += in_room ? 100 : 1;
        }
    }
    EXPECT_EQ(markers_in_rooms, 3);
    EXPECT_EQ(rubble_outside, 3);

    // At the surface rooms count as outside; with no room floor left the
    // scattering reports that it gave up.
    world.set_depth(0);
    // Removes the floor outside rooms, so the rubble can only succeed by taking a grid flagged as
    // a room.
    world.fill_rect(10, 10, 19, 29, W_GRANITE);
    EXPECT_TRUE(scatter_terrain(SCATTER_OUTSIDE_ROOMS, SCATTER_RUBBLE, 1));
    // Covers the room floor with markers, which are not free floor, so not even the first of the
    // three can be placed.
    world.fill_rect(30, 30, 39, 49, TERRAIN_TRAP_MARKER);
    EXPECT_FALSE(scatter_terrain(SCATTER_IN_ROOMS, SCATTER_TRAP_MARKER, 3));
}

}  // namespace
