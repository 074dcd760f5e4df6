/*
 * Fills levels with a single terrain, opens chosen grids and checks where teleports set down the
 * player or a monster. Landing spots are random, so a test either leaves one legal grid, which
 * makes the answer exact, or samples many jumps against a range. Filling a level also wipes the
 * monster grid, so it has to come before monsters are placed. The last test turns to level shifts
 * and how depth, quests and a reversed map decide their direction.
 */
#include "effects/teleportation.h"

#include <gtest/gtest.h>

#include <string>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "support/random.h"
#include "tests/effects/projection_fixture.h"

namespace {

using namespace fixture;

class Teleportation : public ::testing::Test {
protected:
    projection_fixture::world world;

    void SetUp() override
    {
        // Rooms and the random state are global: a room barred in one test would otherwise still
        // refuse grids in the next, and the fixed seed makes the draws repeatable.
        clear_level_rooms();
        seed_random(20);
    }

    // Every grid of the level one terrain, the player at (y, x).
    static void fill_level(int terrain, int y, int x)
    {
        // Only the map is wiped; monsters added before a refill keep their records in monster_list
        // without standing anywhere.
        for (int gy = 0; gy < LEVEL_HEIGHT; gy++) {
            for (int gx = 0; gx < LEVEL_WIDTH; gx++) {
                put_terrain(gy, gx, terrain);
                grid_monster[gy][gx] = 0;
            }
        }
        // The player's grid is floor whatever the fill, and -1 marks him in grid_monster, where a
        // positive number is a monster's index.
        put_terrain(y, x, FLOOR);
        player.grid_y = static_cast<std::int16_t>(y);
        player.grid_x = static_cast<std::int16_t>(x);
        grid_monster[y][x] = -1;
    }

    int sounds(int event) const
    {
        int count = 0;
        // Requests pile up over a test, so later checks see a running total.
        for (auto [code, value] : world.screen.requests()) count += code == request_play_sound && value == event;
        return count;
    }
};

TEST_F(Teleportation, APackedLevelLeavesThePlayerInPlaceAndOneFarGridIsFound)
{
    fill_level(GRANITE, 10, 10);
    // The player's own grid is the only floor, so the search must give up without moving him or
    // playing the sound.
    teleport_player_within(10);
    EXPECT_EQ(player.grid_y, 10);
    EXPECT_EQ(player.grid_x, 10);
    EXPECT_EQ(sounds(SOUND_TELEPORT), 0);
    teleport_player_near_spot(10, 12);
    EXPECT_EQ(player.grid_x, 10);

    // One free grid, as far as the level goes: found by the widened search
    // or the scan behind it.
    put_terrain(64, 196, FLOOR);
    teleport_player_within(10);
    EXPECT_EQ(player.grid_y, 64);
    EXPECT_EQ(player.grid_x, 196);
    EXPECT_EQ(grid_monster[64][196], -1);
    EXPECT_EQ(grid_monster[10][10], 0);
    EXPECT_EQ(sounds(SOUND_TELEPORT), 1);
}

TEST_F(Teleportation, LandsInTheBandOnAnOpenLevel)
{
    fill_level(FLOOR, 30, 90);
    for (int i = 0; i < 200; i++) {
        int y = player.grid_y;
        int x = player.grid_x;
        teleport_player_within(10);
        // Measured from where this jump began. A request for 10 must land at least half that far
        // away and never beyond it.
        int d = grid_distance(y, x, player.grid_y, player.grid_x);
        ASSERT_GE(d, 5);
        ASSERT_LE(d, 10);
        ASSERT_EQ(grid_monster[player.grid_y][player.grid_x], -1);
    }
}

TEST_F(Teleportation, TrapsRoomsAndOccupiedGridsAreRefused)
{
    // A small open patch whose every grid but one is refused for one reason.
    fill_level(GRANITE, 10, 10);
    // The open pit and the covered one share a trap method, yet only the covered one is accepted,
    // which leaves column 13 as the single legal landing.
    world.terrains[PIT].trap_method = 25;
    world.define_terrain(230, "covered pit", {TF_MOVE, TF_COVERED, TF_LOS, TF_PROJECT});
    world.terrains[230].trap_method = 25;
    world.define_terrain(231, "rune", {TF_MOVE, TF_LOS, TF_PROJECT});
    world.terrains[231].spell = 100;
    put_terrain(10, 14, PIT);
    put_terrain(10, 15, 231);
    put_terrain(10, 16, FLOOR);
    world.add_monster(10, 16);
    put_terrain(10, 17, PERMANENT_WALL);
    // (10, 7) in a room that bars teleports.
    put_terrain(10, 7, FLOOR);
    level_rooms[1].flags = ROOM_ICKY;
    // The map stores room numbers by block, so the grid's coordinates are divided down before the
    // block is given to room 1.
    room_map[10 / ROOM_BLOCK_SIZE][7 / ROOM_BLOCK_SIZE] = 1;
    put_terrain(10, 13, 230);
    for (int i = 0; i < 20; i++) {
        // The last jump left the player on column 13. Unless that grid is freed by hand, the next
        // round has nowhere legal to land.
        player.grid_y = 10;
        player.grid_x = 10;
        grid_monster[10][10] = -1;
        grid_monster[10][13] = 0;
        teleport_player_within(4);
        ASSERT_EQ(player.grid_x, 13);
    }
}

TEST_F(Teleportation, MonstersGoWhereTheirRaceCanStandButNotOnGlyphs)
{
    fill_level(GRANITE, 10, 10);
    world.define_terrain(232, "glyph", {TF_FLOOR, TF_MOVE, TF_GLYPH, TF_LOS, TF_PROJECT});
    put_terrain(20, 40, FLOOR);
    put_terrain(20, 41, 232);
    put_terrain(20, 42, FLOOR);
    int index = world.add_monster(20, 40);
    // The glyph at column 41 is nearer but refused, so column 42 is the only answer.
    teleport_monster_away(index, 5);
    EXPECT_EQ(monster_list[index].x, 42);
    EXPECT_EQ(grid_monster[20][42], index);
    EXPECT_EQ(grid_monster[20][40], 0);
    EXPECT_EQ(sounds(SOUND_TELEPORT_OTHER), 1);
    teleport_monster_away(0, 5);
    teleport_monster_away(60, 5);  // a free slot
    EXPECT_EQ(sounds(SOUND_TELEPORT_OTHER), 1);
}

TEST_F(Teleportation, NearASpotTakesTheNearestFreeGridEvenFromTheLevelsEdge)
{
    fill_level(FLOOR, 30, 30);
    // The named spot is itself free, so it is taken exactly.
    teleport_player_near_spot(20, 20);
    EXPECT_EQ(player.grid_y, 20);
    EXPECT_EQ(player.grid_x, 20);
    // The corner lies outside the inner area: only (1, 1) is drawn there at
    // radius 1.
    int index = world.add_monster(1, 2);
    world.add_monster(2, 1);
    world.add_monster(2, 2);
    static_cast<void>(index);
    teleport_player_near_spot(0, 0);
    EXPECT_EQ(player.grid_y, 1);
    EXPECT_EQ(player.grid_x, 1);
    // With everything around taken the nearest free grid far off is used.
    fill_level(GRANITE, 5, 5);
    put_terrain(50, 150, FLOOR);
    // The refill leaves one free grid besides the player's own, which does not count because he
    // stands on it.
    teleport_player_near_spot(5, 6);
    EXPECT_EQ(player.grid_y, 50);
    EXPECT_EQ(player.grid_x, 150);
}

TEST_F(Teleportation, LevelShiftsByDepthAndDungeon)
{
    world.location.zones[0].first_depth = 0;
    world.location.zones[0].base_terrain = 1;
    world.location.zones[1].first_depth = 1;
    world.location.zones[1].base_terrain = 1;
    world.location.zones[2].first_depth = 10;
    world.location.zones[2].base_terrain = 1;
    // The quest depth stops a shift from going deeper, so from 5 the only way is up to 4.
    quest_table[0].depth = 5;
    struct shift_case {
        const char* name;
        int depth;
        bool ironman;
        bool reversed;
        int expected_depth;
        const char* message;
    };
    const shift_case cases[] = {
        {"ironman", 3, true, false, 3, "何も起こらなかった。"},
        {"top goes down", 0, false, false, 1, "あなたは床を突き破って沈んでいく。"},
        {"top of a tower goes up", 0, false, true, -1, "あなたは床を突き破って沈んでいく。"},
        {"quest depth rises", 5, false, false, 4, "あなたは天井を突き破って宙へ浮いていく。"},
        {"bottom rises", 10, false, false, 9, "あなたは天井を突き破って宙へ浮いていく。"},
        {"bottom of a tower", 10, false, true, 9, "あなたは床を突き破って沈んでいく。"},
    };
    for (const shift_case& c : cases) {
        SCOPED_TRACE(c.name);
        player.depth = static_cast<std::int16_t>(c.depth);
        // A successful shift sets this to 1, so it is cleared for each case.
        player.leaving = 0;
        player_options.options[OPT_adult_ironman] = c.ironman ? 1 : 0;
        // With the map reversed, sinking lowers the depth number: 0 to -1 and 10 to 9 carry the
        // message that 0 to 1 carries otherwise.
        world.location.zones[0].zone_map = c.reversed ? 1 : 0;
        shift_player_level();
        EXPECT_EQ(player.depth, c.expected_depth);
        EXPECT_EQ(player.leaving, c.ironman ? 0 : 1);
        EXPECT_EQ(world.last_message(), c.message);
    }
    // In between, either way by chance.
    int down = 0;
    for (int i = 0; i < 200; i++) {
        // Reset each round, so that every shift starts from the same middle depth and can only end
        // one level away.
        player.depth = 3;
        shift_player_level();
        ASSERT_TRUE(player.depth == 2 || player.depth == 4);
        down += player.depth == 4;
    }
    // At even odds about 100 of the 200 shifts add a level, with a standard deviation near 7, so
    // these bounds lie more than five deviations out.
    EXPECT_GT(down, 60);
    EXPECT_LT(down, 140);
}

}  // namespace
