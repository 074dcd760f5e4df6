/*
 * Runs effects that change many grids around a point (quakes, destruction, banishment, room
 * lighting) on a bare level, then reads the level grids, monster list, player record and message
 * log. These are globals, so each test builds an area_world first to reset them, and tests that
 * try many seeds call open_floor again before each try. Outcomes that hang on dice are checked as
 * ranges or searched for seed by seed. The remembered bit doubles as a marker: open_floor sets it
 * on the whole level, so a grid that has lost it was touched by the effect.
 */
#include "effects/area_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/object_flag_bits.h"
#include "effects/effect_types.h"
#include "effects/projection_player.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "monsters/monster_record.h"
#include "player/bonus_calculation.h"
#include "support/message_log.h"
#include "support/random.h"
#include "tests/effects/projection_fixture.h"

namespace {

using fixture::FLOOR;
using fixture::GLOWING_FLOOR;
using fixture::GRANITE;
using fixture::PERMANENT_WALL;

// An open floor of 60 x 190 inside the permanent border, every grid
// remembered and in a room, the player at (30, 100).
struct area_world : projection_fixture::world {
    // Race 2 is unique and race 3 smart, and the tests pick races by these indices. monster_defs
    // points at the races array itself, so a test can change a race after construction and the
    // game code sees it.
    area_world()
    {
        races[2].flags1 = RF1_UNIQUE;
        races[3].flags2 = RF2_SMART;
        monster_defs = races;
        open_floor();
        player.max_hit_points = player.hit_points = 5000;
        clear_level_rooms();
    }

    // Resets grids and player position but not the monster list. A test that reuses the world with
    // monsters must also call clear_monster_list, or old records would outlive their grid_monster
    // entries.
    void open_floor()
    {
        std::vector<std::string> rows(LEVEL_HEIGHT, std::string(LEVEL_WIDTH, 'X'));
        for (int y = 1; y < LEVEL_HEIGHT - 1; y++)
            for (int x = 1; x < LEVEL_WIDTH - 1; x++) rows[y][x] = '.';
        for (int y = 0; y < LEVEL_HEIGHT; y++)
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                grid_info[y][x] = 0;
                grid_monster[y][x] = 0;
                grid_item[y][x] = 0;
                fixture::put_terrain(y, x, fixture::terrain_for_symbol(rows[y][x]));
                // Added with |= so that any bits put_terrain has set for the terrain survive.
                grid_info[y][x] |= GRID_REMEMBERED | GRID_IN_ROOM;
            }
        player.grid_y = 30;
        player.grid_x = 100;
        // In grid_monster, -1 marks the player's grid; positive values are monster indices.
        grid_monster[30][100] = -1;
    }

    // Matches a whole message, not a part of one, so the text must equal the logged line exactly.
    static bool logged(const std::string& text)
    {
        for (int i = 0; i < count_logged_messages(); i++)
            if (text == get_logged_message_text(i)) return true;
        return false;
    }
};

TEST(ShakeDungeon, NeverReachesBeyondTwelveGrids)
{
    area_world w;
    seed_random(7);
    // Asks for radius 20 but expects the reach to be cut to 12. The player, 40 columns away, stays
    // out of it.
    shake_dungeon(30, 60, 20);
    // The border is skipped because it is permanent wall and would fail the floor check.
    for (int y = 1; y < LEVEL_HEIGHT - 1; y++)
        for (int x = 1; x < LEVEL_WIDTH - 1; x++) {
            const int d = grid_distance(30, 60, y, x);
            if (d > 12) {
                ASSERT_EQ(grid_terrain[y][x], FLOOR) << y << "," << x;
                ASSERT_TRUE(grid_info[y][x] & GRID_REMEMBERED) << y << "," << x;
            } else {
                // Grids in reach are forgotten whether or not they collapsed, so this holds for
                // any seed, unlike the terrain.
                ASSERT_FALSE(grid_info[y][x] & GRID_REMEMBERED) << y << "," << x;
            }
        }
    EXPECT_EQ(grid_terrain[30][60], FLOOR);  // the centre never collapses
}

TEST(ShakeDungeon, AWalledInPlayerTakesThreeHundred)
{
    area_world w;
    bool crushed = false;
    // Whether the player's grid, 3 columns from the centre, falls in depends on the roll, so seeds
    // are tried until the heavy injury message appears.
    for (std::uint32_t seed = 1; seed < 400 && !crushed; seed++) {
        w.open_floor();
        // Granite on all eight neighbours leaves no grid to dodge to, which forces the heavy
        // injury and keeps the player in place.
        for (int d = 0; d < 8; d++)
            fixture::put_terrain(30 + neighbour_dy[d], 100 + neighbour_dx[d], GRANITE);
        player.hit_points = 5000;
        seed_random(seed);
        shake_dungeon(30, 97, 5);
        if (area_world::logged("あなたはひどい怪我を負った！")) {
            crushed = true;
            EXPECT_EQ(player.hit_points, 5000 - 300);
            EXPECT_EQ(player.grid_y, 30);
            EXPECT_EQ(player.grid_x, 100);
        }
        free_message_log();
        init_message_log();
    }
    EXPECT_TRUE(crushed);
}

TEST(ShakeDungeon, ACrushedMonsterWithNowhereToGoIsBuried)
{
    area_world w;
    bool buried = false;
    for (std::uint32_t seed = 1; seed < 400 && !buried; seed++) {
        w.open_floor();
        clear_monster_list();
        const int index = w.add_monster(20, 50, 1, 30);
        w.races[1].flags1 = RF1_NEVER_MOVE;  // never looks for a safe grid
        seed_random(seed);
        shake_dungeon(20, 48, 4);
        // A race of 0 marks an emptied monster slot. The else branch shows there is no middle
        // case: the monster is either removed or keeps all its 30 hit points.
        if (monster_list[index].race == 0) {
            buried = true;
            EXPECT_EQ(grid_monster[20][50], 0);
            EXPECT_NE(grid_terrain[20][50], FLOOR);  // the grid it stood on fell in
        } else {
            EXPECT_EQ(monster_list[index].hp, 30);  // untouched: its grid held
        }
        free_message_log();
        init_message_log();
    }
    w.races[1].flags1 = 0;
    EXPECT_TRUE(buried);
}

TEST(DevastateArea, SparesThePlayerAndCentreAndBlindsTheUnprotected)
{
    area_world w;
    const int near = w.add_monster(30, 103, 1);
    const int unique = w.add_monster(31, 96, 2);
    const int far = w.add_monster(30, 120, 1);
    seed_random(3);
    // With centre (30,98) and radius 6, the monster 5 columns off and the unique 2 columns off are
    // caught, while the one 22 columns off is not. The player, 2 columns off, is inside the blast.
    devastate_area(30, 98, 6);
    EXPECT_EQ(grid_terrain[30][100], FLOOR);
    EXPECT_EQ(grid_terrain[30][98], FLOOR);
    EXPECT_EQ(monster_list[near].race, 0);
    EXPECT_EQ(monster_list[unique].race, 0);  // destruction spares nobody
    EXPECT_NE(monster_list[far].race, 0);
    EXPECT_GE(player.blind_timer, 11);
    EXPECT_LE(player.blind_timer, 20);
    EXPECT_TRUE(area_world::logged("燃えるような閃光が発生した！"));
    // The square around the centre holds 13 x 13 = 169 grids. Terrain is rolled per grid, so the
    // test asks for a loose minimum, not an exact count.
    int changed = 0;
    for (int y = 24; y <= 36; y++)
        for (int x = 92; x <= 104; x++) changed += grid_terrain[y][x] != FLOOR;
    EXPECT_GT(changed, 40);
    // Column 105 is 7 away, the first grid past the radius on this row.
    EXPECT_EQ(grid_terrain[30][105], FLOOR);
}

TEST(DevastateArea, AResistantPlayerIsNotBlinded)
{
    area_world w;
    player.abilities[ABILITY_RES_LITE] = 1;
    // Centred on the player, so distance cannot be what keeps the timer at 0.
    devastate_area(30, 100, 3);
    EXPECT_EQ(player.blind_timer, 0);
}

TEST(DevastateArea, AHugeRadiusStaysInsideTheBorder)
{
    area_world w;
    player.grid_y = 1;  // out of the way of the check below
    // From (2,2) a radius of 250 passes the level edge on all four sides, so the effect must clip
    // its loops or it would index outside the grid arrays. A border that is still remembered was
    // not processed.
    devastate_area(2, 2, 250);
    for (int x = 0; x < LEVEL_WIDTH; x++) {
        EXPECT_TRUE(grid_info[0][x] & GRID_REMEMBERED);
        EXPECT_TRUE(grid_info[LEVEL_HEIGHT - 1][x] & GRID_REMEMBERED);
        EXPECT_EQ(grid_terrain[0][x], PERMANENT_WALL);
    }
    for (int y = 0; y < LEVEL_HEIGHT; y++) EXPECT_TRUE(grid_info[y][0] & GRID_REMEMBERED);
}

TEST(Banishment, RemovesTheChosenSymbolAtOneRollEach)
{
    area_world w;
    w.races[1].default_symbol = 'o';
    w.races[2].default_symbol = 'o';  // unique
    w.races[4].default_symbol = 'k';
    const int a = w.add_monster(10, 10, 1);
    const int b = w.add_monster(10, 12, 1);
    // 20 rows and 50 columns from the player, to show that choosing a symbol has no range limit of
    // this size.
    const int c = w.add_monster(50, 150, 1);
    const int u = w.add_monster(10, 14, 2);
    const int k = w.add_monster(10, 16, 4);
    w.screen.push_keys("o");
    EXPECT_TRUE(banish_monster_symbol());
    EXPECT_EQ(monster_list[a].race, 0);
    EXPECT_EQ(monster_list[b].race, 0);
    EXPECT_EQ(monster_list[c].race, 0);
    EXPECT_NE(monster_list[u].race, 0);
    EXPECT_NE(monster_list[k].race, 0);
    // Three monsters go at 1 to 4 hit points each, giving 3 to 12. The unique that stays costs
    // nothing.
    const int lost = 5000 - player.hit_points;
    EXPECT_GE(lost, 3);
    EXPECT_LE(lost, 12);

    player.hit_points = 5000;
    // The monsters left show 'o' and 'k', so 'z' matches none: the call returns false and takes no
    // hit points.
    w.screen.push_keys("z");
    EXPECT_FALSE(banish_monster_symbol());
    EXPECT_EQ(player.hit_points, 5000);
}

TEST(Banishment, NearbyReachesTwentyGrids)
{
    area_world w;
    // The player stands at column 100, so column 120 is exactly 20 away and goes, while 121 is one
    // too far. One removal costs 1 to 3 here.
    const int in = w.add_monster(30, 120, 1);
    const int out = w.add_monster(30, 121, 1);
    EXPECT_TRUE(banish_nearby_monsters());
    EXPECT_EQ(monster_list[in].race, 0);
    EXPECT_NE(monster_list[out].race, 0);
    EXPECT_GE(5000 - player.hit_points, 1);
    EXPECT_LE(5000 - player.hit_points, 3);
}

int count_glowing()
{
    int n = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++)
        for (int x = 0; x < LEVEL_WIDTH; x++) n += (grid_info[y][x] & GRID_GLOWING) != 0;
    return n;
}

TEST(RoomLight, AHugeRoomIsLitOnlyAsFarAsTheListReaches)
{
    area_world w;
    light_room_around(30, 100);
    // 1521 + 15 = 1536 grids, the full list; the flood stops adding grids when the list is full.
    EXPECT_EQ(count_glowing(), GRID_LIST_SIZE);
    // The grid list and the marked bit are shared scratch state. Both must be cleared afterwards,
    // or leftovers would disturb the next user.
    EXPECT_EQ(temp_grid_count, 0);
    for (int y = 0; y < LEVEL_HEIGHT; y++)
        for (int x = 0; x < LEVEL_WIDTH; x++) ASSERT_FALSE(grid_info[y][x] & GRID_MARKED);
    // Rings of 19 grids fill 39 x 39 = 1521 grids; the last 15 go to the
    // ring beyond in flood order: down and up before sideways.
    for (int y = 11; y <= 49; y++)
        for (int x = 81; x <= 119; x++) ASSERT_TRUE(grid_info[y][x] & GRID_GLOWING) << y << "," << x;
    EXPECT_TRUE(grid_info[50][100] & GRID_GLOWING);
    EXPECT_TRUE(grid_info[50][99] & GRID_GLOWING);
    // Also 20 grids from the centre, like (50,100), but reached later in flood order, after the
    // list has filled.
    EXPECT_FALSE(grid_info[30][120] & GRID_GLOWING);
    EXPECT_FALSE(grid_info[30][80] & GRID_GLOWING);
}

TEST(RoomLight, StopsAtWallsAndSkipsGridsOutsideRooms)
{
    area_world w;
    // Only the room bit goes; the grids around the 7 x 11 block remain open floor, so the bit
    // alone bounds the light.
    for (int y = 1; y < LEVEL_HEIGHT - 1; y++)
        for (int x = 1; x < LEVEL_WIDTH - 1; x++)
            if (y < 27 || y > 33 || x < 95 || x > 105) grid_info[y][x] &= ~GRID_IN_ROOM;
    light_room_around(30, 100);
    EXPECT_EQ(count_glowing(), 7 * 11);
}

TEST(RoomLight, AGloomyRoomRefusesLightButNotDarkness)
{
    area_world w;
    level_rooms[1].flags = ROOM_GLOOMY | ROOM_SEEN;
    // A grid finds its room through its block in room_map, so this entry gives the player's grid
    // the gloomy flags of room 1.
    room_map[30 / ROOM_BLOCK_SIZE][100 / ROOM_BLOCK_SIZE] = 1;
    light_room_around(30, 100);
    EXPECT_TRUE(area_world::logged("明かりは暗闇を突き破ることができなかった。"));
    EXPECT_EQ(count_glowing(), 0);

    // The light was refused, so a 5 x 5 patch is lit by hand to give the darkness something to
    // remove.
    for (int y = 28; y <= 32; y++)
        for (int x = 98; x <= 102; x++) grid_info[y][x] |= GRID_GLOWING;
    fixture::put_terrain(28, 98, GLOWING_FLOOR);
    grid_info[28][98] |= GRID_IN_ROOM | GRID_GLOWING | GRID_REMEMBERED;
    // The result counts the grids flooded, not those that changed: just 25 were lit beforehand.
    EXPECT_EQ(darken_room_around(30, 100), GRID_LIST_SIZE);
    EXPECT_TRUE(grid_info[28][98] & GRID_GLOWING);  // its own light stays
    EXPECT_TRUE(grid_info[29][99] & GRID_GLOWING);  // lit by its neighbour
    // Three rows from the glowing floor, so nothing keeps it lit, and it is forgotten as well.
    EXPECT_FALSE(grid_info[31][101] & GRID_GLOWING);
    EXPECT_FALSE(grid_info[31][101] & GRID_REMEMBERED);
}

TEST(RoomLight, LightWakesASmartSleeper)
{
    area_world w;
    // Race 3 has RF2_SMART from the constructor. One call takes its sleep from 50 straight to 0.
    const int index = w.add_monster(30, 102, 3);
    monster_list[index].sleep = 50;
    light_room_around(30, 100);
    EXPECT_EQ(monster_list[index].sleep, 0);
}

}  // namespace

namespace {

TEST(ShakeDungeon, AHardShatterOnThePlayerShakesEightGridsAround)
{
    area_world w;
    // Forgetting does not depend on the dice, so no seed is needed. Damage 23 leaves even a grid 4
    // away remembered, while 400 clears one at 8 and not at 9.
    apply_projection_to_player(0, 0, 30, 100, 23, EFFECT_SHATTER);
    EXPECT_TRUE(grid_info[30][104] & GRID_REMEMBERED);  // 23 is not enough
    apply_projection_to_player(0, 0, 30, 100, 400, EFFECT_SHATTER);
    EXPECT_FALSE(grid_info[30][108] & GRID_REMEMBERED);
    EXPECT_TRUE(grid_info[30][109] & GRID_REMEMBERED);
}

}  // namespace
