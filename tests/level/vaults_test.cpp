/*
 * Stamps short text maps onto a granite level and checks the terrain, room flags, monsters and
 * items they leave, then runs the vault builders on the loaded vault definitions. The fixture
 * loads the world, allocates the grids and seeds the random generator before each test; tests that
 * need monster or item lists allocate and free those themselves. Cells with a random result are
 * stamped many times and judged by frequency, with the level or cell reset between trials.
 */
#include "level/vaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/shipped_world.h"
#include "objects/item_record.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "support/random.h"

namespace {

constexpr int GRANITE = 56;
constexpr int FLOOR = 1;
constexpr int TRAP_MARKER = 2;

class VaultStamp : public ::testing::Test {
protected:
    shipped_world world;
    quick_random_saved saved{};

    void SetUp() override
    {
        log_messages_quietly();
        ASSERT_TRUE(world.load());
        allocate_level_grids();
        clear_level_rooms();
        player.dungeon = 0;
        player.depth = 10;
        // Both depths start at player.depth; later tests compare them with it after a stamp, so a
        // depth changed for one cell and not put back is noticed.
        object_generation_depth = monster_generation_depth = 10;
        // GRANITE (56) differs from the 57 that a '#' stamps, so a grid still holding it was not
        // written by the map.
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) grid_terrain[y][x] = GRANITE;
        }
        saved = start_quick_random(77);
    }
    void TearDown() override
    {
        stop_quick_random(saved);
        free_level_grids();
    }

    std::vector<int> row_terrains(int y, int x0, int count)
    {
        std::vector<int> row;
        for (int x = x0; x < x0 + count; x++) row.push_back(grid_terrain[y][x]);
        return row;
    }
    bool in_room(int y, int x) { return (grid_info[y][x] & GRID_IN_ROOM) != 0; }
};

// Five rows of seven around (20, 30): cell (i, j) lands on (18 + i, 27 + j).
const char* const fixture_map =
    "%%%%%%%"
    "%#X+^ %"
    "%&@98,%"
    "% .  .%"
    "%%%%%%%";

TEST_F(VaultStamp, VaultMapSymbolsAndSpaces)
{
    ASSERT_TRUE(stamp_vault_map(20, 30, 5, 7, fixture_map));
    EXPECT_EQ(row_terrains(18, 27, 7), std::vector<int>(7, 58));
    EXPECT_EQ(grid_terrain[19][28], 57);
    EXPECT_EQ(grid_terrain[19][29], 61);
    EXPECT_TRUE(terrain_has(grid_terrain[19][30], TF_DOOR)) << grid_terrain[19][30];
    EXPECT_EQ(grid_terrain[19][31], TRAP_MARKER);
    // Monster and item cells are floor.
    EXPECT_EQ(row_terrains(20, 28, 5), std::vector<int>(5, FLOOR));
    // A space keeps what the level had, outside the room.
    for (auto [y, x] : {std::pair{19, 32}, {21, 28}, {21, 30}, {21, 31}}) {
        EXPECT_EQ(grid_terrain[y][x], GRANITE);
        EXPECT_FALSE(in_room(y, x));
    }
    EXPECT_TRUE(in_room(18, 27));
    EXPECT_TRUE(in_room(21, 29));
    EXPECT_EQ(grid_terrain[21][29], FLOOR);
    // Nothing beyond the map's box.
    EXPECT_EQ(grid_terrain[17][30], GRANITE);
    // The box covers rows 18 to 22 and columns 27 to 33, so 17, 26, 34 and 23 each lie one step
    // past an edge.
    EXPECT_EQ(grid_terrain[20][26], GRANITE);
    EXPECT_EQ(grid_terrain[20][34], GRANITE);
    EXPECT_FALSE(in_room(23, 30));
}

TEST_F(VaultStamp, MonstersStandOnTheirCellsAndTheMonsterDepthIsRestored)
{
    allocate_monster_list(world.installed.monster_list_size);
    int comma_monsters = 0;
    int made[4] = {};
    const int trials = 200;
    for (int i = 0; i < trials; i++) {
        clear_monster_list();
        // New grids start at zero, so no trial sees the terrain, rooms or monsters of the one
        // before.
        allocate_level_grids();
        // Walls between the cells keep each monster's company off the others.
        ASSERT_TRUE(stamp_vault_map(20, 30, 1, 9, "&#@#9#8#,"));
        // Nine columns centred on 30 start at 30 - 4 = 26, and walls take every second one: k = 2
        // is the '9' at column 30.
        for (int k = 0; k < 4; k++) made[k] += grid_monster[20][26 + 2 * k] > 0;
        comma_monsters += grid_monster[20][34] > 0;
        ASSERT_EQ(monster_generation_depth, player.depth);
    }
    // A creation may fail (no race fits the cell); the marked cells get one
    // nearly always, the commas about half as often.
    for (int k = 0; k < 4; k++) EXPECT_GT(made[k], trials * 9 / 10) << "cell " << k;
    // Over 200 trials the bound allows 76 to 124 monsters, about 3.4 standard deviations each way.
    EXPECT_NEAR(comma_monsters / double(trials), 0.5, 0.12);
    free_monster_list();
}

TEST_F(VaultStamp, TreasureCellsAreSometimesTrapsNeverBoth)
{
    allocate_item_list(world.installed.item_list_size);
    int traps = 0;
    for (int i = 0; i < 2000; i++) {
        clear_item_list();
        grid_item[20][30] = 0;
        grid_terrain[20][30] = GRANITE;
        ASSERT_TRUE(stamp_vault_map(20, 30, 1, 1, "*"));
        const int t = grid_terrain[20][30];
        ASSERT_TRUE(t == FLOOR || t == TRAP_MARKER) << t;
        traps += t == TRAP_MARKER;
        // An equality of two conditions: it fails for a trap with an item and also for bare floor
        // without one.
        EXPECT_EQ(grid_item[20][30] != 0, t == FLOOR);
    }
    EXPECT_NEAR(traps / 2000.0, 0.25, 0.03);
    free_item_list();
}

TEST_F(VaultStamp, DeepCellsHoldItemsMadeForTheirOwnDepth)
{
    allocate_item_list(world.installed.item_list_size);
    // These cells can hold a monster as well as an item, so both lists must exist and be emptied
    // per trial.
    allocate_monster_list(world.installed.monster_list_size);
    int items[3] = {};
    const int trials = 100;
    for (int i = 0; i < trials; i++) {
        clear_monster_list();
        clear_item_list();
        allocate_level_grids();
        ASSERT_TRUE(stamp_vault_map(20, 30, 1, 5, "9#8#,"));
        for (int k = 0; k < 3; k++) items[k] += grid_item[20][28 + 2 * k] != 0;
        ASSERT_EQ(object_generation_depth, player.depth);
    }
    EXPECT_EQ(items[0], trials);  // good items
    EXPECT_EQ(items[1], trials);  // good and great
    EXPECT_NEAR(items[2] / double(trials), 0.5, 0.15);
    free_monster_list();
    free_item_list();
}

TEST_F(VaultStamp, ZoneMapsLayOnlyWallsDoorsAndFloor)
{
    ASSERT_TRUE(stamp_zone_map(20, 30, 5, 7, fixture_map));
    EXPECT_EQ(grid_terrain[19][28], 57);
    EXPECT_EQ(grid_terrain[19][29], 61);
    EXPECT_TRUE(terrain_has(grid_terrain[19][30], TF_DOOR));
    EXPECT_EQ(grid_terrain[19][31], FLOOR);  // no trap in a zone map
    EXPECT_EQ(row_terrains(20, 28, 5), std::vector<int>(5, FLOOR));
    EXPECT_TRUE(in_room(20, 28));
    EXPECT_EQ(grid_terrain[19][32], GRANITE);

    allocate_level_grids();
    // The new grids hold terrain 0, so the map's box is filled with granite again to tell kept
    // spaces from carved cells.
    for (int y = 18; y < 23; y++) {
        for (int x = 27; x < 34; x++) grid_terrain[y][x] = GRANITE;
    }
    // Carving makes floor even of '%' and '+', keeps the space and marks no room.
    ASSERT_TRUE(carve_zone_map_floor(20, 30, 5, 7, fixture_map));
    EXPECT_EQ(row_terrains(18, 27, 7), std::vector<int>(7, FLOOR));
    EXPECT_EQ(grid_terrain[19][30], FLOOR);
    EXPECT_EQ(grid_terrain[19][32], GRANITE);
    EXPECT_FALSE(in_room(18, 27));
}

TEST_F(VaultStamp, MapsThatDoNotFitWriteNothing)
{
    // Each position case pushes one edge out: row 1 - 2 = -1, column 2 - 3 = -1, row 64 + 2 = 66,
    // column 196 + 3 = 199. The short text has 9 of the 35 characters needed.
    struct bad_map {
        const char* why;
        int cy, cx, rows, columns;
        const char* text;
    } cases[] = {
        {"text shorter than the map", 20, 30, 5, 7, "%%%%%%%%#"},
        {"above the level", 1, 30, 5, 7, fixture_map},
        {"left of the level", 20, 2, 5, 7, fixture_map},
        {"below the level", 64, 30, 5, 7, fixture_map},
        {"right of the level", 20, 196, 5, 7, fixture_map},
        {"no rows", 20, 30, 0, 7, fixture_map},
        {"no text", 20, 30, 1, 1, nullptr},
    };
    for (const bad_map& c : cases) {
        EXPECT_FALSE(stamp_vault_map(c.cy, c.cx, c.rows, c.columns, c.text)) << c.why;
        EXPECT_FALSE(stamp_zone_map(c.cy, c.cx, c.rows, c.columns, c.text)) << c.why;
        EXPECT_FALSE(carve_zone_map_floor(c.cy, c.cx, c.rows, c.columns, c.text)) << c.why;
    }
    // Checked over the whole level, so a stamp that wrote some cells before refusing would fail.
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            ASSERT_EQ(grid_terrain[y][x], GRANITE) << y << "," << x;
            ASSERT_FALSE(in_room(y, x));
        }
    }
    // The corners of the level itself are still reachable.
    EXPECT_TRUE(stamp_zone_map(2, 3, 5, 7, fixture_map));
    // The last cell lands on row 63 + 2 = 65 and column 194 + 3 = 197, the level's far corner.
    EXPECT_TRUE(stamp_zone_map(63, 194, 5, 7, fixture_map));
}

TEST_F(VaultStamp, VaultBuildersMarkTheirRoomAndTheLevel)
{
    // The builder fills the record after the current count: 2 gives record 3, and 4 below gives
    // record 5.
    generation_work.room_count = 2;
    level_rating = 0;
    special_level_flag = false;
    player.depth = 50;
    build_greater_vault(33, 99);
    EXPECT_EQ(level_rooms[3].kind, ROOM_KIND_GREATER_VAULT);
    EXPECT_EQ(level_rooms[3].flags, ROOM_ICKY);
    EXPECT_GT(level_rating, 0);
    EXPECT_TRUE(special_level_flag);
    int room_grids = 0;
    for (int y = 11; y < 55; y++) {
        for (int x = 66; x < 132; x++) room_grids += in_room(y, x);
    }
    EXPECT_GT(room_grids, 0);

    generation_work.room_count = 4;
    const int rating = level_rating;
    build_lesser_vault(22, 44);
    EXPECT_EQ(level_rooms[5].kind, ROOM_KIND_LESSER_VAULT);
    EXPECT_GT(level_rating, rating);
}

TEST_F(VaultStamp, DeepVaultsAreSpecialWithChance399In401AndMissingTypesBuildNothing)
{
    player.depth = 60;
    int special = 0;
    for (int i = 0; i < 1500; i++) {
        special_level_flag = false;
        build_lesser_vault(22, 44);
        special += special_level_flag;
    }
    EXPECT_NEAR(special / 1500.0, 399.0 / 401.0, 0.01);
    // About 7.5 of 1500 vaults should stay ordinary; the tolerance of 15 would also accept none,
    // so this line demands at least one.
    EXPECT_LT(special, 1500);

    // With the greater vaults retyped, no definition matches and the builder must leave room
    // record, rating and grids at zero.
    for (int i = 0; i < world.installed.vault_count; i++) {
        if (vault_defs[i].type == vault_type_greater) vault_defs[i].type = vault_type_lesser;
    }
    allocate_level_grids();
    clear_level_rooms();
    generation_work.room_count = 0;
    level_rating = 0;
    build_greater_vault(33, 99);
    EXPECT_EQ(level_rooms[1].kind, 0);
    EXPECT_EQ(level_rating, 0);
    EXPECT_EQ(grid_terrain[33][99], 0);
}

}  // namespace
