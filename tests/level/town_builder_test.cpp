/*
 * Builds town levels from the shipped data and checks the terrain, the player's position and the
 * residents that come out. The fixture loads the world and collects the locations whose surface is
 * a town; build() then puts location and depth into the player record and runs the builder on
 * newly allocated level arrays. The tests steer the builder through globals: town_seed for the
 * layout, game_turn for day or night, random_state for the normal stream, and the definition
 * tables, which some tests rewrite in place and so must change before they call build(). The
 * derived fixture adds a monster list and a guardian race, so that monster_count can be compared
 * with exact numbers.
 */
#include "level/town_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_lighting.h"
#include "level/level_rooms.h"
#include "level/shipped_world.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "support/random.h"

namespace {

// Terrain numbers as they stand in grid_terrain, so the tests can compare grids with them
// directly.
constexpr int BORDER = 63;
constexpr int SHOP_WALL = 60;
constexpr int UP_STAIRCASE = 6;
constexpr int DOWN_STAIRCASE = 7;
constexpr int TOP_DOWN_STAIRCASE = 471;

// GoogleTest makes a new fixture object for each test, so SetUp loads the world and resets seed,
// turn and random stream before every test body.
class TownBuilder : public ::testing::Test {
protected:
    shipped_world world;
    std::vector<int> towns;  // locations whose surface is a town

    void SetUp() override
    {
        log_messages_quietly();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // reads definitions that did not load. TearDown still runs.
        ASSERT_TRUE(world.load());
        for (int location = 0; location < world.installed.dungeon_count; location++) {
            // A base terrain of 0 in the zone at the top depth is what marks a town; a location
            // that starts in a zone with a base terrain is left out.
            if (find_zone_for_depth(location, get_dungeon_top_depth(location)).base_terrain == 0) {
                towns.push_back(location);
            }
        }
        // With no towns the loops over them would pass without checking anything, and towns[0]
        // would not exist.
        ASSERT_FALSE(towns.empty());
        // The tests take turn 1 as day and turn 60000 as night.
        game_turn = 1;
        town_seed = 1234567;
        seed_random(42);
        random_state.quick_mode = 0;
    }
    void TearDown() override { free_level_grids(); }

    // A fresh level at the location's surface, as the generator hands it over.
    void build(int location, int depth = -1)
    {
        // Tests build several times in a row and rely on this call for a level without remains of
        // the last one.
        allocate_level_grids();
        // build_town_level() takes no arguments, so location and depth must be in the player
        // record before it runs.
        player.dungeon = static_cast<std::uint16_t>(location);
        // A negative depth stands for the location's own top depth; 0 or more is used as given, so
        // build(1, 1) builds location 1 at depth 1.
        player.depth =
            static_cast<std::int16_t>(depth < 0 ? get_dungeon_top_depth(location) : depth);
        build_town_level();
    }
    // Returns a copy, so that a layout can still be compared after the next build has replaced the
    // level arrays.
    std::vector<std::int16_t> terrain_snapshot()
    {
        std::vector<std::int16_t> grids(LEVEL_HEIGHT * LEVEL_WIDTH);
        std::memcpy(grids.data(), grid_terrain, grids.size() * sizeof(std::int16_t));
        return grids;
    }
    // Counts over the whole level, border included, so an expected 0 or 1 also rules out strays
    // beyond the town area.
    int count_terrain(int terrain)
    {
        int count = 0;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) count += grid_terrain[y][x] == terrain;
        }
        return count;
    }
    int player_terrain() { return grid_terrain[player.grid_y][player.grid_x]; }
};

// Two builds under different conditions must agree grid for grid, and a seed changed by one must
// give another layout.
TEST_F(TownBuilder, TheSeedAloneDecidesTheLayout)
{
    for (int location : towns) {
        build(location);
        const auto first = terrain_snapshot();
        const int first_y = player.grid_y;
        const int first_x = player.grid_x;

        // Another state of the normal stream, and night instead of day.
        seed_random(99);
        random_state.quick_mode = 0;
        game_turn = 60000;
        build(location);
        EXPECT_EQ(terrain_snapshot(), first) << "location " << location;
        EXPECT_EQ(player.grid_y, first_y);
        EXPECT_EQ(player.grid_x, first_x);

        // The layout draws nothing from the normal stream and leaves quick mode.
        allocate_level_grids();
        // Copied after the allocation and right before the layout, so a difference can come from
        // lay_out_town() alone. It is called directly because build_town_level() also places
        // residents, whose positions depend on the normal stream.
        const random_state_record before = random_state;
        lay_out_town();
        EXPECT_EQ(random_state.quick_mode, 0);
        EXPECT_EQ(random_state.additive_index, before.additive_index);
        EXPECT_EQ(std::memcmp(random_state.additive_table, before.additive_table,
                              sizeof before.additive_table),
                  0);

        town_seed += 1;
        build(location);
        EXPECT_NE(terrain_snapshot(), first) << "location " << location;
        // Seed and turn go back, so the next location begins with the same seed and by day.
        town_seed -= 1;
        game_turn = 1;
    }
}

TEST_F(TownBuilder, EveryShopHasOneEntranceOnItsBuildingAndThePlayerStandsOnTheStairs)
{
    for (int location : towns) {
        const dungeon_def& def = dungeon_defs[location];
        for (std::uint32_t seed = 1; seed <= 30; seed++) {
            // The thirty seeds run from 7919 to 237570.
            town_seed = seed * 7919;
            build(location);
            SCOPED_TRACE(testing::Message() << "location " << location << " seed " << town_seed);
            for (int slot = 0; slot < dungeon_shop_slots; slot++) {
                const int shop = def.shop_terrains[slot];
                // A slot holding 0 has no shop.
                if (shop == 0) continue;
                ASSERT_EQ(count_terrain(shop), 1) << "shop " << shop;
                // The town area is rows 1 to 20 and columns 1 to 64, so looking one grid further
                // in any direction stays within rows 0 to 21 and columns 0 to 65.
                for (int y = 1; y <= 20; y++) {
                    for (int x = 1; x <= 64; x++) {
                        if (grid_terrain[y][x] != shop) continue;
                        int walls = 0;
                        for (int d = 0; d < 4; d++) {
                            walls +=
                                grid_terrain[y + neighbour_dy[d]][x + neighbour_dx[d]] == SHOP_WALL;
                        }
                        // In a solid building an entrance at a corner has two walls beside it and
                        // one along a side has three, so 2 is the least a proper entrance can
                        // have.
                        EXPECT_GE(walls, 2) << "entrance of " << shop << " is not on its building";
                    }
                }
            }
            // Outside the town area there is only the permanent border.
            for (int y = 0; y < LEVEL_HEIGHT; y++) {
                for (int x = 0; x < LEVEL_WIDTH; x++) {
                    if (y >= 1 && y <= 20 && x >= 1 && x <= 64) continue;
                    // ASSERT stops at the first wrong grid; EXPECT could report thousands for one
                    // broken border.
                    ASSERT_EQ(grid_terrain[y][x], BORDER) << y << "," << x;
                }
            }
            // The value -1 in grid_monster marks the grid where the player stands.
            EXPECT_EQ(grid_monster[player.grid_y][player.grid_x], -1);
            const bool has_depths = get_dungeon_bottom_depth(location) > player.depth;
            // Comparing two truth values checks both directions: the staircase is under the player
            // when the location goes deeper, and is not there when it does not.
            EXPECT_EQ(player_terrain() == TOP_DOWN_STAIRCASE, has_depths);
            EXPECT_EQ(count_terrain(UP_STAIRCASE), 0);
        }
    }
}

// The map draws the unexplored town as terrain only while the player stands
// under the open sky; a shop door or the staircase without OUTSIDE turned the
// whole town into unknown-grid marks each time the player stood on one.
TEST_F(TownBuilder, EveryGridThePlayerCanStandOnIsUnderTheOpenSky)
{
    for (int location : towns) {
        build(location);
        SCOPED_TRACE(testing::Message() << "location " << location);
        for (int y = 1; y <= 20; y++) {
            for (int x = 1; x <= 64; x++) {
                const int terrain = grid_terrain[y][x];
                // Grids without TF_MOVE are passed over, since the player cannot stand on them.
                if (!terrain_has(terrain, TF_MOVE)) continue;
                EXPECT_TRUE(terrain_has(terrain, TF_OUTSIDE)) << "terrain " << terrain;
            }
        }
    }
}

TEST_F(TownBuilder, TownsBelowTheSurfaceHaveBothStaircases)
{
    // Location 1 gets a second town band at depth 1, above its dungeon.
    dungeon_def& def = dungeon_defs[1];
    // Copied from the back, so each zone is read before it is overwritten. Afterwards zones 0 and
    // 1 are both the old zone 0, and the rest have moved down by one.
    def.zones[3] = def.zones[2];
    def.zones[2] = def.zones[1];
    def.zones[1] = def.zones[0];
    def.zones[1].first_depth = 1;
    def.zones[2].first_depth = 2;
    def.zones[3].first_depth = 10;
    // Depth 1 lies in the copied town zone, below the surface and above zone 2, so there are ways
    // both up and down.
    build(1, 1);
    EXPECT_EQ(player_terrain(), DOWN_STAIRCASE);
    EXPECT_EQ(count_terrain(UP_STAIRCASE), 1);
    EXPECT_EQ(count_terrain(TOP_DOWN_STAIRCASE), 0);
}

TEST_F(TownBuilder, ATownWithoutDepthsStillPlacesThePlayer)
{
    dungeon_def& def = dungeon_defs[towns[0]];
    for (level_zone& zone : def.zones) zone.first_depth = 0;  // the run ends at the surface
    build(towns[0]);
    EXPECT_EQ(count_terrain(TOP_DOWN_STAIRCASE) + count_terrain(DOWN_STAIRCASE), 0);
    // With no staircase to stand on, the player must still have been given a grid that allows
    // placing.
    EXPECT_EQ(grid_monster[player.grid_y][player.grid_x], -1);
    EXPECT_TRUE(terrain_has(player_terrain(), TF_PLACE));
}

TEST_F(TownBuilder, EmptySlotsStayGroundAndOnlyShopSymbolsGetBuildings)
{
    dungeon_def& def = dungeon_defs[towns[0]];
    const int shop = def.shop_terrains[0];
    // The first shop alone is put back, so the walls counted below belong to a single building.
    for (std::uint16_t& terrain : def.shop_terrains) terrain = 0;
    def.shop_terrains[0] = static_cast<std::uint16_t>(shop);
    build(towns[0]);
    EXPECT_EQ(count_terrain(shop), 1);
    // The smallest building is 3 x 3, the largest 6 x 11.
    EXPECT_GE(count_terrain(SHOP_WALL), 3 * 3 - 1);
    // One grid of the building is its entrance, so the walls number from 9 - 1 = 8 to 66 - 1 = 65.
    EXPECT_LE(count_terrain(SHOP_WALL), 6 * 11 - 1);

    // The symbol decides whether walls go up, not the terrain number: with 'x' the entrance is
    // still placed, but stands alone.
    terrain_defs[shop].default_symbol = 'x';
    build(towns[0]);
    EXPECT_EQ(count_terrain(shop), 1);
    EXPECT_EQ(count_terrain(SHOP_WALL), 0);
}

TEST_F(TownBuilder, BuildingsReachTowardTheEdgeAndEntrancesRarelyFaceIt)
{
    const int shop = dungeon_defs[towns[0]].shop_terrains[0];
    // A fixed quick seed makes the trials repeatable; the saved state is handed back after both
    // rows are done.
    const quick_random_saved saved = start_quick_random(4242);
    for (int a = 0; a < 2; a++) {
        // The rows of shops are centred on rows 6 and 15, the first column on 12. The extremes
        // start at the centre and can only move outward.
        const int yc = 6 + 9 * a;
        int highest = yc, lowest = yc, widest_left = 12, widest_right = 12;
        int on_edge_row = 0, on_street_row = 0;
        const int trials = 2000;
        for (int i = 0; i < trials; i++) {
            allocate_level_grids();
            place_town_shop(shop, a, 0);
            // Start values beyond the town area, so the first building grid found replaces all
            // four.
            int top = 99, bottom = -1, left = 99, right = -1, ey = 0;
            for (int y = 1; y <= 20; y++) {
                for (int x = 1; x <= 64; x++) {
                    if (grid_terrain[y][x] == shop) ey = y;
                    if (grid_terrain[y][x] != SHOP_WALL && grid_terrain[y][x] != shop) continue;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            highest = std::min(highest, top);
            lowest = std::max(lowest, bottom);
            widest_left = std::min(widest_left, left);
            widest_right = std::max(widest_right, right);
            // The level's edge is above the upper row of shops and below the lower one, so edge
            // and street side swap between top and bottom.
            const bool edge_row = a == 0 ? ey == top : ey == bottom;
            const bool street_row = a == 0 ? ey == bottom : ey == top;
            on_edge_row += edge_row;
            on_street_row += street_row;
        }
        SCOPED_TRACE(a == 0 ? "upper row" : "lower row");
        // The extremes must be reached but not passed: rows 3 to 8 for the upper shop, 13 to 18
        // for the lower, and columns 7 to 17. That is the largest size, 6 x 11.
        EXPECT_EQ(highest, a == 0 ? yc - 3 : yc - 2);
        EXPECT_EQ(lowest, a == 0 ? yc + 2 : yc + 3);
        EXPECT_EQ(widest_left, 12 - 5);
        EXPECT_EQ(widest_right, 12 + 5);
        // A side facing the edge is drawn again: about 1 in 16 plus the
        // corners of the column sides, against 5 in 16 plus corners.
        EXPECT_LT(on_edge_row / double(trials), 0.27);
        EXPECT_GT(on_street_row / double(trials), 0.38);
    }
    stop_quick_random(saved);
}

// Residents of one kind that comes alone (the shipped level-0 'C'), so each
// resident is one monster; the guardian is a unique that comes alone too.
class TownResidents : public TownBuilder {
protected:
    int guardian = 0;
    void SetUp() override
    {
        TownBuilder::SetUp();
        allocate_monster_list(world.installed.monster_list_size);
        dungeon_def& def = dungeon_defs[towns[0]];
        def.resident_symbol = 'C';
        for (int race = 1; race < world.installed.race_count; race++) {
            if ((monster_defs[race].flags1 & 1u) != 0 && monster_defs[race].level == 0) {
                guardian = race;  // UNIQUE is the first race flag
                break;
            }
        }
        ASSERT_NE(guardian, 0);
        monster_defs[guardian].max_alive = 1;
        // Zone 0 is the surface zone, so the guardian belongs to the town itself.
        def.zones[0].guardian = static_cast<std::int16_t>(guardian);
    }
    void TearDown() override
    {
        free_monster_list();
        TownBuilder::TearDown();
    }
    int build_counting(int turn, int depth = -1)
    {
        game_turn = turn;
        clear_monster_list();
        // With the count left at its maximum of 1, the builder would take the guardian as alive
        // elsewhere and not make it.
        monster_defs[guardian].alive = 0;
        build(towns[0], depth);
        return monster_count;
    }
    bool guardian_present()
    {
        // Monster indexes start at 1.
        for (int i = 1; i < monster_list_top; i++) {
            if (monster_list[i].race == guardian) return true;
        }
        return false;
    }
};

TEST_F(TownResidents, FourByDayAtTheSurfaceEightAndTheGuardianOtherwise)
{
    EXPECT_EQ(build_counting(1), 4);
    EXPECT_FALSE(guardian_present());
    // Eight residents and the guardian.
    EXPECT_EQ(build_counting(60000), 9);
    EXPECT_TRUE(guardian_present());

    // A guardian already alive elsewhere is not made again.
    game_turn = 60000;
    clear_monster_list();
    monster_defs[guardian].alive = 1;
    build(towns[0]);
    EXPECT_EQ(monster_count, 8);
    EXPECT_FALSE(guardian_present());
}

TEST_F(TownResidents, DuskBringsTheGuardianOnceAndDawnNone)
{
    ASSERT_EQ(build_counting(1), 4);
    light_surface_level(true);
    EXPECT_FALSE(guardian_present());

    light_surface_level(false);
    ASSERT_TRUE(guardian_present());
    // Dusk adds the guardian to the four residents of the day; it does not fill the town up to the
    // eight of a night arrival.
    EXPECT_EQ(monster_count, 5);
    for (int i = 1; i < monster_list_top; i++) {
        const monster& m = monster_list[i];
        if (m.race != guardian) continue;
        EXPECT_GT(m.sleep, 0) << "it comes asleep";
        EXPECT_LT(m.y, 22);
        EXPECT_LT(m.x, 66);
        EXPECT_TRUE(terrain_has(grid_terrain[m.y][m.x], TF_PLACE));
    }

    // Alive already: the next dusk adds none.
    light_surface_level(false);
    EXPECT_EQ(monster_count, 5);
}

TEST_F(TownResidents, ResidentsDifferBetweenVisitsWhileTheTownStays)
{
    auto visit = [&](std::uint32_t normal_seed) {
        seed_random(normal_seed);
        random_state.quick_mode = 0;
        // Clears the monster list first, so the positions collected below come from this visit
        // alone.
        build_counting(1);
        std::vector<int> where;
        for (int i = 1; i < monster_list_top; i++) {
            where.push_back(monster_list[i].y * LEVEL_WIDTH + monster_list[i].x);
        }
        return std::pair{terrain_snapshot(), where};
    };
    const auto first = visit(5);
    const auto second = visit(6);
    EXPECT_EQ(first.first, second.first);
    EXPECT_NE(first.second, second.second);
    EXPECT_EQ(town_resident_count(false, true), 8);
}

}  // namespace
