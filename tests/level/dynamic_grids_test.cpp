#include "level/dynamic_grids.h"

#include <gtest/gtest.h>

#include <vector>

#include "level/terrain_changes.h"
#include "screens/option_table.h"
#include "support/random.h"
#include "tests/level/terrain_fixture.h"

namespace {

using namespace fixture;

class DynamicGrids : public ::testing::Test {
protected:
    world level;

    void SetUp() override
    {
        // An open level inside its border, the player in the middle.
        load_map({});
        for (int y = 1; y < LEVEL_HEIGHT - 1; y++) {
            for (int x = 1; x < LEVEL_WIDTH - 1; x++) put_terrain(y, x, FLOOR);
        }
        player.grid_y = 30;
        player.grid_x = 100;
        player_options.options[OPT_variant_hurt_feats] = 1;
        seed_random(9);
        random_state.quick_mode = 0;
    }

    static std::vector<grid_key> listed()
    {
        return {dynamic_grid_list, dynamic_grid_list + dynamic_grid_count};
    }
};

TEST_F(DynamicGrids, ChangesKeepTheListInOrder)
{
    set_grid_terrain(5, 5, FIRE);
    set_grid_terrain(6, 6, SMOULDER);
    set_grid_terrain(7, 7, SPREADING);
    set_grid_terrain(6, 6, FIRE);  // dynamic to dynamic: listed once
    EXPECT_EQ(listed(),
              (std::vector<grid_key>{to_grid_key(5, 5), to_grid_key(6, 6), to_grid_key(7, 7)}));
    set_grid_terrain(6, 6, FLOOR);
    EXPECT_EQ(listed(), (std::vector<grid_key>{to_grid_key(5, 5), to_grid_key(7, 7)}));
    set_grid_terrain(6, 6, GRANITE);  // was not listed: nothing to remove
    EXPECT_EQ(dynamic_grid_count, 2);
}

TEST_F(DynamicGrids, FullLevelListTurnsToThePlayersSurroundings)
{
    // Fill the level-wide list to its limit.
    int placed = 0;
    for (int y = 1; y < LEVEL_HEIGHT - 1 && placed < DYNAMIC_GRID_LEVEL_LIMIT; y++) {
        for (int x = 1; x < LEVEL_WIDTH - 1 && placed < DYNAMIC_GRID_LEVEL_LIMIT; x++) {
            set_grid_terrain(y, x, SMOULDER);
            placed++;
        }
    }
    ASSERT_EQ(dynamic_grid_count, DYNAMIC_GRID_LEVEL_LIMIT);
    EXPECT_FALSE(dynamic_grids_near_player);

    set_grid_terrain(40, 100, SMOULDER);
    EXPECT_TRUE(dynamic_grids_near_player);
    EXPECT_EQ(dynamic_grid_count, DYNAMIC_GRID_LEVEL_LIMIT)
        << "the grid that overflowed is not listed";
    EXPECT_EQ(dynamic_grid_centre_y, 255);

    // The next turn rebuilds the list around the player, within distance 20.
    rebuild_dynamic_grids_near_player();
    for (grid_key key : listed()) {
        ASSERT_LE(grid_distance(30, 100, grid_key_y(key), grid_key_x(key)), DYNAMIC_GRID_RANGE);
    }
    EXPECT_EQ(dynamic_grid_count, 1) << "only (40,100) lies near the player";

    // From now on only grids closer than 20 join.
    set_grid_terrain(30, 121, SMOULDER);
    set_grid_terrain(30, 119, SMOULDER);
    EXPECT_EQ(listed().back(), to_grid_key(30, 119));
    EXPECT_EQ(dynamic_grid_count, 2);

    // A new level starts level-wide again.
    reset_dynamic_grids();
    EXPECT_FALSE(dynamic_grids_near_player);
    EXPECT_EQ(dynamic_grid_count, 0);
}

TEST_F(DynamicGrids, NearPlayerListFollowsThePlayer)
{
    dynamic_grids_near_player = true;
    put_terrain(30, 130, FIRE);  // 30 away: not listed yet
    rebuild_dynamic_grids_near_player();
    EXPECT_EQ(dynamic_grid_count, 0);

    // Four steps toward it: still the old list.
    player.grid_x = 104;
    process_dynamic_grids();
    EXPECT_EQ(grid_terrain[30][130], FIRE);
    // The fifth step rebuilds around the player; the fire is 25 away...
    player.grid_x = 105;
    process_dynamic_grids();
    EXPECT_EQ(dynamic_grid_centre_x, 105);
    EXPECT_EQ(grid_terrain[30][130], FIRE);
    // ... and after five more, 20: it burns.
    player.grid_x = 110;
    process_dynamic_grids();
    EXPECT_EQ(grid_terrain[30][130], FLOOR);
    EXPECT_EQ(dynamic_grid_count, 0);
}

TEST_F(DynamicGrids, TerrainActsOnlyWithTheOption)
{
    set_grid_terrain(10, 10, FIRE);
    player_options.options[OPT_variant_hurt_feats] = 0;
    process_dynamic_grids();
    EXPECT_EQ(grid_terrain[10][10], FIRE);
    player_options.options[OPT_variant_hurt_feats] = 1;
    process_dynamic_grids();
    EXPECT_EQ(grid_terrain[10][10], FLOOR) << "instant terrain acts every turn";
    EXPECT_EQ(dynamic_grid_count, 0);
}

TEST_F(DynamicGrids, ChangesMadeThisTurnActFromTheNext)
{
    // Fire that burns into more fire: the new fire is listed during the
    // turn but waits for the next one.
    level.terrains[FIRE].changes[0].result = SMOULDER;
    level.terrains[SMOULDER].flags3 |= terrain_flag_bit(TF_INSTANT);
    level.terrains[SMOULDER].changes[1] = {TF_INSTANT, 0, FLOOR};
    set_grid_terrain(10, 10, FIRE);
    process_dynamic_grids();
    EXPECT_EQ(grid_terrain[10][10], SMOULDER);
    process_dynamic_grids();
    EXPECT_EQ(grid_terrain[10][10], FLOOR);
}

TEST_F(DynamicGrids, TimedAndSpreadingTerrainChangeByChance)
{
    // The fungus projects no effect, so a spread never takes and spreading
    // terrain dies by itself with chance 1 in 12; timed terrain 1 in 50.
    const int trials = 3000;
    int timed = 0, spread = 0;
    for (int i = 0; i < trials; i++) {
        put_terrain(10, 10, FLOOR);
        put_terrain(12, 12, FLOOR);
        reset_dynamic_grids();
        set_grid_terrain(10, 10, SMOULDER);
        set_grid_terrain(12, 12, SPREADING);
        process_dynamic_grids();
        timed += grid_terrain[10][10] == FLOOR;
        spread += grid_terrain[12][12] == FLOOR;
    }
    EXPECT_GT(timed, trials / 50 / 2);
    EXPECT_LT(timed, trials / 50 * 2);
    EXPECT_GT(spread, trials / 12 / 2);
    EXPECT_LT(spread, trials / 12 * 2);
}

}  // namespace

namespace {

TEST_F(DynamicGrids, RandomChangesKeepTheListExact)
{
    // Changes of every kind at random grids, the border included: the list
    // names each dynamic grid of the level once and nothing else.
    std::vector<int> terrains;
    for (const terrain_row& row : terrain_rows()) terrains.push_back(row.index);
    for (int i = 0; i < 4000; i++) {
        int y = static_cast<int>(random_below(LEVEL_HEIGHT));
        int x = static_cast<int>(random_below(LEVEL_WIDTH));
        int terrain = terrains[random_below(static_cast<std::uint32_t>(terrains.size()))];
        switch (random_below(3)) {
        case 0:
            set_grid_terrain(y, x, terrain);
            break;
        case 1:
            change_grid_terrain(y, x, terrain);
            break;
        default:
            apply_grid_action(y, x, static_cast<int>(random_below(96)));
            break;
        }
        if (i % 50 == 0) process_dynamic_grids();
    }
    ASSERT_FALSE(dynamic_grids_near_player);
    std::vector<int> times_listed(LEVEL_HEIGHT * LEVEL_WIDTH, 0);
    for (grid_key key : listed()) {
        ASSERT_TRUE(is_level_grid(grid_key_y(key), grid_key_x(key)));
        times_listed[grid_key_y(key) * LEVEL_WIDTH + grid_key_x(key)]++;
    }
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            int expected = terrain_is_dynamic(grid_terrain[y][x]) ? 1 : 0;
            ASSERT_EQ(times_listed[y * LEVEL_WIDTH + x], expected) << y << "," << x;
        }
    }
}

}  // namespace
