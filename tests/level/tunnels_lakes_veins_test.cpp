/*
 * Digs tunnels, lays mineral veins, wrecks areas and spreads lakes on a small hand-made world,
 * then checks the level grid by grid. The fixture defines the terrains with just the flags the
 * code under test reads, fills the level with granite inside a permanent border, and offers
 * helpers to build a room and to test whether two grids are joined. Since the generators draw
 * random numbers, the tests check rules that hold for every result or count outcomes over many
 * trials. Tunnel results are also read from generation_work, which records dug grids, pierced
 * walls, door spots, room centres and reserved blocks.
 */
#include "level/tunnels_lakes_veins.h"

#include <gtest/gtest.h>

#include <queue>
#include <set>
#include <vector>

#include "game/player_record.h"
#include "level/generation_work.h"
#include "level/generation_world.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"

namespace {

// Fixture terrains beyond the fixed roles.
constexpr int WATER = 100;  // LAKE, edged by SHORE
constexpr int SHORE = 101;
constexpr int STREAM = 102;       // RIVER
constexpr int LAVA_WALL = 103;    // RIVER and WALL
constexpr int WIDE_WATER = 104;   // LAKE and RIVER
constexpr int OPEN_GROUND = 105;  // OUTSIDE
constexpr int GRASS = 106;        // OUTSIDE, burns
constexpr int BURNT = 107;
constexpr int ROCK_57 = 57;
constexpr int VEIN = 112;

class TunnelsLakesVeins : public ::testing::Test {
protected:
    generation_world world;

    // The order matters: terrains are made first, then the changes attached to them, then the
    // terrain table is built, and only then is the level filled.
    void SetUp() override
    {
        world.set_up();
        auto& w = world;
        w.make_terrain(ROCK_57, {TF_WALL, TF_TUNNEL});
        w.make_terrain(TERRAIN_MINERAL_A, {TF_WALL, TF_TUNNEL});
        w.make_terrain(TERRAIN_MINERAL_B, {TF_WALL, TF_TUNNEL});
        w.make_terrain(TERRAIN_OUTER_WALL, {TF_WALL});
        w.make_terrain(TERRAIN_SOLID_WALL, {TF_WALL});
        w.make_terrain(TERRAIN_INNER_PERMANENT, {TF_WALL, TF_PERMANENT});
        w.make_terrain(TERRAIN_RUBBLE, {TF_TUNNEL});
        w.make_terrain(VEIN, {TF_WALL, TF_TUNNEL});
        for (int rock :
             {W_GRANITE, ROCK_57, TERRAIN_MINERAL_A, TERRAIN_MINERAL_B, TERRAIN_RUBBLE, VEIN})
            add_change(rock, TF_TUNNEL, W_FLOOR);
        // Doors that junctions and piercings may get.
        w.make_terrain(TERRAIN_OPEN_DOOR, {TF_DOOR, TF_MOVE, TF_LOS});
        w.make_terrain(TERRAIN_BROKEN_DOOR, {TF_DOOR, TF_MOVE, TF_LOS});
        w.make_terrain(TERRAIN_CLOSED_DOOR, {TF_DOOR, TF_OPEN}, 0, 1);
        w.make_terrain(TERRAIN_SECRET_DOOR, {TF_DOOR, TF_SECRET, TF_PICK_DOOR});
        w.make_terrain(WATER, {TF_LAKE, TF_MOVE, TF_LOS});
        // Edge terrain is a field of the lake's own definition, so a lake of WATER gets SHORE
        // around it without the caller naming it.
        w.terrains[WATER].edge = SHORE;
        w.make_terrain(SHORE, {TF_MOVE, TF_LOS});
        w.make_terrain(STREAM, {TF_RIVER, TF_MOVE, TF_LOS});
        w.make_terrain(LAVA_WALL, {TF_RIVER, TF_WALL});
        w.make_terrain(WIDE_WATER, {TF_LAKE, TF_RIVER, TF_MOVE, TF_LOS});
        w.make_terrain(OPEN_GROUND, {TF_OUTSIDE, TF_FLOOR, TF_MOVE, TF_LOS});
        w.make_terrain(GRASS, {TF_OUTSIDE, TF_HURT_FIRE, TF_MOVE, TF_LOS});
        add_change(GRASS, TF_HURT_FIRE, BURNT);
        w.make_terrain(BURNT, {TF_OUTSIDE, TF_MOVE, TF_LOS});
        w.build_terrain_table();
        w.fill_level(W_GRANITE);
        // The border takes rows 0 and 65 and columns 0 and 197, which leaves rows 1 to 64 and
        // columns 1 to 196 as the inner level.
        w.fill_rect(0, 0, 0, 197, W_BORDER);
        w.fill_rect(65, 0, 65, 197, W_BORDER);
        w.fill_rect(0, 0, 65, 0, W_BORDER);
        w.fill_rect(0, 197, 65, 197, W_BORDER);
    }
    void TearDown() override { world.tear_down(); }

    // Stores the change in the terrain's first free slot. When no slot is free it returns without
    // storing anything, so a terrain given too many changes would simply lack the last ones.
    void add_change(int terrain, int action, int result)
    {
        for (terrain_change& change : world.terrains[terrain].changes) {
            if (change.action != terrain_free_change) continue;
            change.action = static_cast<std::uint8_t>(action);
            change.result = static_cast<std::uint16_t>(result);
            return;
        }
    }

    // A room of floor inside an outer wall, all of it in the room.
    void build_room(int y1, int x1, int y2, int x2)
    {
        // The corners passed in name the floor, not the wall. The larger rectangle is laid first
        // and the floor cut out of it, which leaves a wall one grid thick: a room at 25,90 to
        // 35,110 has its wall on rows 24 and 36 and columns 89 and 111. The floor must therefore
        // stay at least one grid inside the level.
        world.fill_rect(y1 - 1, x1 - 1, y2 + 1, x2 + 1, TERRAIN_OUTER_WALL);
        world.fill_rect(y1, x1, y2, x2, W_FLOOR);
        for (int y = y1 - 1; y <= y2 + 1; y++)
            for (int x = x1 - 1; x <= x2 + 1; x++) grid_info[y][x] |= GRID_IN_ROOM;
    }

    // Lists the terrains that stop the search in joined. Rubble, the minerals and ROCK_57 are not
    // among them, so the search walks through those.
    static bool is_rock(int terrain)
    {
        return terrain == W_GRANITE || terrain == TERRAIN_OUTER_WALL ||
               terrain == TERRAIN_SOLID_WALL || terrain == W_BORDER ||
               terrain == TERRAIN_INNER_PERMANENT;
    }

    // Orthogonal steps over anything but rock join the two grids.
    static bool joined(int y1, int x1, int y2, int x2)
    {
        // A breadth-first search from the first grid. The first grid itself is not tested for
        // rock, so a tunnel may be checked from a starting point that was left undug.
        std::vector<bool> seen(LEVEL_HEIGHT * LEVEL_WIDTH);
        std::queue<std::pair<int, int>> open;
        open.push({y1, x1});
        seen[y1 * LEVEL_WIDTH + x1] = true;
        while (!open.empty()) {
            auto [y, x] = open.front();
            open.pop();
            if (y == y2 && x == x2) return true;
            for (int i = 0; i < 4; i++) {
                int ny = y + neighbour_dy[i];
                int nx = x + neighbour_dx[i];
                if (!is_level_grid(ny, nx) || seen[ny * LEVEL_WIDTH + nx] ||
                    is_rock(grid_terrain[ny][nx]))
                    continue;
                // Grids are marked when queued rather than when visited, so no grid enters the
                // queue twice.
                seen[ny * LEVEL_WIDTH + nx] = true;
                open.push({ny, nx});
            }
        }
        return false;
    }
};

TEST_F(TunnelsLakesVeins, DirectionsAreNeverDiagonal)
{
    int vertical = 0;
    for (int i = 0; i < 400; i++) {
        // 9 is no valid step, so an output the function failed to write would break the sum below.
        int dy = 9;
        int dx = 9;
        // The target varies over rows 20 to 26 and columns 3 to 17 around a start at 10,10, so it
        // lies below the start and to the left, to the right or straight down.
        pick_direction_towards(&dy, &dx, 10, 10, 20 + i % 7, 3 + i % 15);
        EXPECT_EQ(std::abs(dy) + std::abs(dx), 1);
        vertical += dy != 0;
        pick_random_cardinal(&dy, &dx);
        EXPECT_EQ(std::abs(dy) + std::abs(dx), 1);
    }
    EXPECT_GT(vertical, 100);  // both axes are taken
    int dy = 9;
    int dx = 9;
    // On the same row only the horizontal step leads closer, so the result is fixed: one column to
    // the left.
    pick_direction_towards(&dy, &dx, 10, 10, 10, 4);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(dx, -1);
}

TEST_F(TunnelsLakesVeins, TunnelJoinsRoomsThroughPiercedWallsAndAvoidsSolidRock)
{
    build_room(25, 90, 35, 110);
    // A wall of solid rock between the start and the room.
    world.fill_rect(5, 50, 45, 50, TERRAIN_SOLID_WALL);
    world.fill_rect(20, 70, 20, 70, TERRAIN_INNER_PERMANENT);
    // The start lies left of the solid wall and the target is the middle of the room. The wall
    // spans rows 5 to 45, so the straight way is shut and the tunnel has to pass above row 5 or
    // below row 45.
    dig_tunnel_between(10, 10, 30, 100);

    EXPECT_TRUE(joined(10, 10, 30, 100));
    ASSERT_GT(generation_work.piercing_count, 0);
    for (int i = 0; i < generation_work.piercing_count; i++) {
        int py = generation_work.wall_piercings[i].y;
        int px = generation_work.wall_piercings[i].x;
        // A pierced grid must no longer be outer wall, or a later tunnel could pierce the same
        // place again.
        EXPECT_NE(grid_terrain[py][px], TERRAIN_OUTER_WALL);
        // The rest of the wall beside the opening can no longer be pierced.
        for (int y = py - 1; y <= py + 1; y++)
            for (int x = px - 1; x <= px + 1; x++)
                EXPECT_NE(grid_terrain[y][x], TERRAIN_OUTER_WALL);
    }
    // The solid wall must be whole over its full height, which proves the tunnel went round it and
    // not through.
    for (int y = 5; y <= 45; y++) EXPECT_EQ(grid_terrain[y][50], TERRAIN_SOLID_WALL) << y;
    EXPECT_EQ(grid_terrain[20][70], TERRAIN_INNER_PERMANENT);
    // Every rock grid it crossed was noted and dug.
    for (int i = 0; i < generation_work.tunnel_count; i++)
        EXPECT_EQ(
            grid_terrain[generation_work.tunnel_grids[i].y][generation_work.tunnel_grids[i].x],
            W_FLOOR);
}

TEST_F(TunnelsLakesVeins, OuterWallIsNotPiercedWhereWallLiesBehind)
{
    // A double outer wall: the tunnel cannot get in and the room stays shut.
    build_room(25, 90, 35, 110);
    // Two nested fills make the wall two grids thick, on rows 23 and 24 above and 36 and 37 below.
    // The floor has to be laid again because the fills covered it.
    world.fill_rect(23, 88, 37, 112, TERRAIN_OUTER_WALL);
    world.fill_rect(24, 89, 36, 111, TERRAIN_OUTER_WALL);
    world.fill_rect(25, 90, 35, 110, W_FLOOR);
    dig_tunnel_between(30, 40, 30, 100);
    EXPECT_EQ(generation_work.piercing_count, 0);
    EXPECT_FALSE(joined(30, 40, 30, 100));
}

TEST_F(TunnelsLakesVeins, TunnelUsuallyStopsAtOpenGroundFarFromItsStart)
{
    // A corridor walled above and below: rock, one open grid at column 25,
    // then rock again.  Whether column 26 is dug tells whether it went on.
    auto run = [&](int start_x) {
        // Each run lays the corridor afresh: solid wall on all sides, diggable granite from column
        // 6 to 89, and one floor grid. The tunnel has no way round, so column 26 can only become
        // floor if it passed column 25.
        world.fill_rect(29, 5, 31, 90, TERRAIN_SOLID_WALL);
        world.fill_rect(30, 6, 30, 89, W_GRANITE);
        world.fill_rect(30, 25, 30, 25, W_FLOOR);
        dig_tunnel_between(30, start_x, 30, 80);
        // A tunnel that turns back over the open grid notes it again.
        EXPECT_GE(generation_work.door_spot_count, 1);
        for (int i = 0; i < generation_work.door_spot_count; i++)
            EXPECT_EQ(generation_work.door_spots[i].x, 25);
        // The count is cleared by hand so that each run looks only at its own door spots.
        generation_work.door_spot_count = 0;
        return grid_terrain[30][26] == W_FLOOR;
    };
    int went_on = 0;
    for (int i = 0; i < 400; i++) went_on += run(10);
    // The bounds are 24 and 92 of 400 runs, so a tunnel goes on in roughly one case in seven. From
    // column 10 the opening is 15 columns away, far enough for the stop to apply; from column 18
    // it is only 7.
    EXPECT_GT(went_on, 400 * 6 / 100);
    EXPECT_LT(went_on, 400 * 23 / 100);
    // Within ten columns of its start it never stops there.
    for (int i = 0; i < 20; i++) EXPECT_TRUE(run(18));
}

TEST_F(TunnelsLakesVeins, EachReturnFromRockToOpenGroundIsADoorSpot)
{
    world.fill_rect(29, 5, 31, 40, TERRAIN_SOLID_WALL);
    world.fill_rect(30, 6, 30, 39, W_GRANITE);
    world.fill_rect(30, 13, 30, 13, W_FLOOR);
    world.fill_rect(30, 16, 30, 17, W_FLOOR);
    // The way from 10 to 19 crosses rock, floor at 13, rock at 14 and 15, floor at 16 and 17, then
    // rock. Grids 13 and 16 are entered from rock and count; 17 is entered from open floor and
    // does not. The whole way is too short for the tunnel to stop early.
    dig_tunnel_between(30, 10, 30, 19);
    std::set<int> spots;
    for (int i = 0; i < generation_work.door_spot_count; i++)
        spots.insert(generation_work.door_spots[i].x);
    // A set is used because a tunnel that turns back may note the same grid more than once.
    EXPECT_EQ(spots, (std::set<int>{13, 16}));
}

TEST_F(TunnelsLakesVeins, JunctionDoorsOnlyBetweenTwoWalls)
{
    // A corridor running east-west through (30, 30), rock above and below.
    world.fill_rect(30, 28, 30, 32, W_FLOOR);
    EXPECT_EQ(count_tunnel_neighbours(30, 30), 2);
    EXPECT_TRUE(is_tunnel_junction(30, 30));
    int doors = 0;
    for (int i = 0; i < 1000; i++) {
        // The floor is put back before each try, since a door left from the last one would be
        // counted again.
        grid_terrain[30][30] = W_FLOOR;
        try_junction_door(30, 30);
        doors += grid_terrain[30][30] != W_FLOOR;
    }
    // About nine tries in ten place a door; the check accepts 860 to 940 out of 1000.
    EXPECT_NEAR(doors, 900, 40);

    // clang-format off
    struct spot { const char* name; int y, x; } refused[] = {
        {"an open crossing", 40, 40}, {"inside a room", 50, 50}, {"rock", 20, 20},
        {"the border", 0, 30}, {"off the level", -1, 30},
    };
    // clang-format on
    world.fill_rect(39, 39, 41, 41, W_FLOOR);
    // This corridor has the same shape as the one that gets doors. Only the room flag set on its
    // middle grid makes the function refuse it.
    world.fill_rect(50, 49, 50, 51, W_FLOOR);
    grid_info[50][50] |= GRID_IN_ROOM;
    for (const spot& s : refused) {
        // A spot off the level has no terrain to read or compare, so for it the test only shows
        // that the call returns.
        int before = is_level_grid(s.y, s.x) ? grid_terrain[s.y][s.x] : 0;
        for (int i = 0; i < 50; i++) try_junction_door(s.y, s.x);
        if (is_level_grid(s.y, s.x)) {
            EXPECT_EQ(grid_terrain[s.y][s.x], before) << s.name;
        }
    }
    // Neighbours that block sight or lie in rooms do not count as corridor.
    grid_info[30][29] |= GRID_BLOCKS_SIGHT;
    grid_info[30][31] |= GRID_IN_ROOM;
    // The two corridor neighbours are ruled out by different flags, one by blocked sight and one
    // by lying in a room, so both tests are needed to reach zero.
    EXPECT_EQ(count_tunnel_neighbours(30, 30), 0);
    // Opposite corners of the level have neighbours outside it, which the count has to skip.
    EXPECT_EQ(count_tunnel_neighbours(0, 0), 0);
    EXPECT_EQ(count_tunnel_neighbours(65, 197), 0);
}

TEST_F(TunnelsLakesVeins, VeinsReplaceOnlyRockAndBuryTreasureAsNumberPlusFour)
{
    // Rock of every kind a vein may take, and floors and walls it may not.
    for (int y = 1; y <= 64; y++) {
        for (int x = 1; x <= 196; x++) {
            // Seven times y leaves the same remainder as y when divided by 6, so the kinds form
            // diagonal stripes and any six grids in a row hold each kind once. A vein therefore
            // meets all of them wherever it runs.
            int pick = (y * 7 + x) % 6;
            grid_terrain[y][x] = static_cast<std::int16_t>(pick == 0   ? W_FLOOR
                                                           : pick == 1 ? ROCK_57
                                                           : pick == 2 ? TERRAIN_OUTER_WALL
                                                           : pick == 3 ? TERRAIN_SOLID_WALL
                                                           : pick == 4 ? TERRAIN_INNER_PERMANENT
                                                                       : W_GRANITE);
        }
    }
    std::vector<std::int16_t> before(&grid_terrain[0][0],
                                     &grid_terrain[0][0] + LEVEL_HEIGHT * LEVEL_WIDTH);
    lay_mineral_vein(TERRAIN_MINERAL_A, 3);
    // The second argument governs treasure. With 0 none may be buried, so the terrain four above
    // VEIN would fail the last check in the loop.
    lay_mineral_vein(VEIN, 0);
    int plain = 0;
    int treasure = 0;
    int vein = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            int was = before[y * LEVEL_WIDTH + x];
            int now = grid_terrain[y][x];
            if (now == was) continue;
            // Only terrains numbered 56 to 59 may have been replaced, and only inside the border.
            EXPECT_TRUE(was >= 56 && was <= 59) << y << "," << x << " was " << was;
            EXPECT_TRUE(is_inner_grid(y, x));
            plain += now == TERRAIN_MINERAL_A;
            // Treasure has no flag of its own on the grid: it is the vein's terrain number plus a
            // fixed offset of 4.
            treasure += now == TERRAIN_MINERAL_A + VEIN_TREASURE_OFFSET;
            vein += now == VEIN;
            EXPECT_TRUE(now == TERRAIN_MINERAL_A || now == TERRAIN_MINERAL_A + 4 || now == VEIN)
                << now;
        }
    }
    EXPECT_GT(plain, 0);
    EXPECT_GT(treasure, 0);
    EXPECT_GT(vein, 0);
}

TEST_F(TunnelsLakesVeins, WreckingRuinsEnclosedGroundButSparesOpenSkyArtifactsAndPermanentRock)
{
    // Left half enclosed floor, right half open ground and grass, all lit
    // room grids; a lattice of permanent rock and of floors holding an
    // artifact, each with a monster on it.
    for (int y = 1; y <= 64; y++) {
        for (int x = 1; x <= 196; x++) {
            // Columns below 98 are floor; beyond that, odd columns are open ground and even ones
            // grass, so a wrecked area there meets both.
            int t = x < 98 ? W_FLOOR : (x % 2 ? OPEN_GROUND : GRASS);
            grid_terrain[y][x] = static_cast<std::int16_t>(t);
            grid_info[y][x] = GRID_IN_ROOM | GRID_GLOWING;
        }
    }
    allocate_item_list(1000);
    allocate_monster_list(1000);
    // Areas may overlap: rubble left on open ground stays open ground.
    world.terrains[TERRAIN_RUBBLE].flags3 |= terrain_flag_bit(TF_OUTSIDE);
    std::vector<std::pair<int, int>> kept;
    for (int y = 4; y <= 60; y += 8) {
        for (int x = 4; x <= 192; x += 8) {
            // The lattice alternates by column: 4 holds an artifact, 12 permanent rock, 20 an
            // artifact again. A name1 other than zero marks the item as an artifact.
            if ((x / 8) % 2)
                grid_terrain[y][x] = TERRAIN_INNER_PERMANENT;
            else
                item_list[world.drop_item(y, x, 17)].name1 = 1;
            monster creature{};
            creature.race = 1;
            install_monster_record(y, x, creature);
            kept.push_back({y, x});
        }
    }
    // The copy is taken after the lattice is laid, so permanent rock counts as original terrain.
    std::vector<std::int16_t> before(&grid_terrain[0][0],
                                     &grid_terrain[0][0] + LEVEL_HEIGHT * LEVEL_WIDTH);
    wreck_level_area();

    int ruined = 0;
    int burnt = 0;
    for (int y = 1; y <= 64; y++) {
        for (int x = 1; x <= 196; x++) {
            int was = before[y * LEVEL_WIDTH + x];
            int now = grid_terrain[y][x];
            // Sight follows the terrain; the other bits are the wreck's.
            std::uint8_t info = grid_info[y][x] & static_cast<std::uint8_t>(~GRID_BLOCKS_SIGHT);
            // Every grid began with both flags set, so a floor grid that lacks either one was
            // touched by the wreck. It must then have lost both, even where the new terrain is
            // floor again.
            if (was == W_FLOOR && info != (GRID_IN_ROOM | GRID_GLOWING)) {
                ruined++;
                EXPECT_EQ(info, 0);
                EXPECT_TRUE(now == W_GRANITE || now == TERRAIN_MINERAL_A ||
                            now == TERRAIN_MINERAL_B || now == TERRAIN_RUBBLE || now == W_FLOOR)
                    << now;
            } else if (was == W_FLOOR) {
                EXPECT_EQ(now, W_FLOOR);
            } else if (was == OPEN_GROUND || was == GRASS) {
                // Under open sky the terrain may change but the room and light flags must stay.
                EXPECT_EQ(info, GRID_IN_ROOM | GRID_GLOWING);
                if (was == GRASS)
                    EXPECT_TRUE(now == GRASS || now == BURNT || now == TERRAIN_RUBBLE) << now;
                else
                    EXPECT_TRUE(now == OPEN_GROUND || now == TERRAIN_RUBBLE) << now;
                burnt += now == BURNT;
            }
        }
    }
    // Where the wreck lands is random and it may fall wholly on either half, so ruined floor or
    // burnt grass is enough.
    EXPECT_GT(ruined + burnt, 0);
    int removed = 0;
    for (auto [y, x] : kept) {
        EXPECT_EQ(grid_terrain[y][x], before[y * LEVEL_WIDTH + x]);
        if (before[y * LEVEL_WIDTH + x] != TERRAIN_INNER_PERMANENT) {
            EXPECT_NE(grid_item[y][x], 0);
        }
        // Sparing a grid covers its terrain and its artifact but not the creature on it, so some
        // monsters must be gone.
        removed += grid_monster[y][x] == 0;
    }
    EXPECT_GT(removed, 0);
}

TEST_F(TunnelsLakesVeins, LakesReserveBlocksOnlyWhenSmallAndBelowTheSurface)
{
    // Each row names the terrain, whether the lake is big, the depth, and the two expected
    // results. Blocks are reserved by the small lake below the surface and by rivers without wall,
    // while only terrains that are not rivers are noted as room centres.
    struct lake_case {
        const char* name;
        int terrain;
        bool big;
        int depth;
        bool reserves;
        bool centre;  // noted as a room centre, so tunnels reach it
    } cases[] = {
        {"small lake", WATER, false, 10, true, true},
        {"big lake", WATER, true, 10, false, true},
        {"lake at the surface", WATER, false, 0, false, true},
        {"river", STREAM, false, 10, true, false},
        {"river of wall", LAVA_WALL, false, 10, false, false},
        {"lake and river", WIDE_WATER, false, 10, true, false},
    };
    for (const lake_case& c : cases) {
        world.fill_level(W_GRANITE);
        // Reserved blocks and room centres build up in generation_work, so without this reset a
        // case would be judged by those of the case before it.
        reset_generation_work();
        world.set_depth(c.depth);
        spread_lake_terrain(33, 99, c.terrain, c.big);
        int used = 0;
        for (auto& row : generation_work.block_used)
            for (std::uint8_t block : row) used += block;
        // Only whether any block was reserved is checked, since the number depends on the random
        // shape.
        EXPECT_EQ(used > 0, c.reserves) << c.name;
        EXPECT_EQ(generation_work.room_count, c.centre ? 1 : 0) << c.name;
        int laid = 0;
        bool reached_edge = false;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                if (grid_terrain[y][x] != c.terrain) continue;
                laid++;
                EXPECT_TRUE(is_inner_grid(y, x)) << c.name;
                // These are the outermost inner rows and columns, the last grids a river can take
                // before it meets the border.
                reached_edge |= y == 1 || y == 64 || x == 1 || x == 196;
            }
        }
        EXPECT_GT(laid, 0) << c.name;
        // A river runs until it leaves the level's inner area.
        if (terrain_has(c.terrain, TF_RIVER)) {
            EXPECT_TRUE(reached_edge) << c.name;
        }
    }
}

TEST_F(TunnelsLakesVeins, LakeEdgesSurroundTheLake)
{
    world.set_depth(10);
    spread_lake_terrain(33, 99, WATER, false);
    int shore = 0;
    int water = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            // The level begins as granite inside its border, so shore can come only from the edge
            // terrain set on WATER.
            shore += grid_terrain[y][x] == SHORE;
            water += grid_terrain[y][x] == WATER;
        }
    }
    EXPECT_GT(shore, 0);
    EXPECT_GT(water, 0);
}

}  // namespace
