/*
 * Tests the noise and scent maps laid out around the player, using small hand-drawn levels. A test
 * loads a level, moves the player, calls the update and reads the global maps and counters. Noise
 * counts walking steps up from a base, and the base tells the outcomes apart: a quiet move leaves
 * it alone, an incremental update lowers it, and a rebuild puts it back at 100. In both maps a
 * smaller value is nearer or fresher, and 0 marks a grid that holds nothing. Moving the player
 * changes neither map, so each expectation depends on which position the last update saw.
 */
#include "level/noise_scent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/random.h"
#include "tests/level/terrain_fixture.h"

namespace {

using namespace fixture;

class NoiseAndScent : public ::testing::Test {
protected:
    world level;

    void SetUp() override
    {
        // These are globals that outlive a test. A lowered base or an old centre left behind could
        // change which kind of update the next test gets first.
        noise_base = NOISE_BASE_START;
        noise_rebuild_y = noise_rebuild_x = noise_update_y = noise_update_x = 0;
        scent_counter = SCENT_COUNTER_START;
    }

    // Puts the player on a grid directly, without looking at terrain or bounds, so the caller must
    // pass a grid he may stand on. The old grid is cleared while the player record still holds it;
    // after the coordinates change, its -1 could no longer be found and a second player mark would
    // stay on the map.
    static void move_player(int y, int x)
    {
        grid_monster[player.grid_y][player.grid_x] = 0;
        player.grid_y = static_cast<std::int16_t>(y);
        player.grid_x = static_cast<std::int16_t>(x);
        grid_monster[y][x] = -1;
    }

    // A monster on any reached grid can step toward the player: every
    // reached grid but the last update centre has a neighbour with a smaller
    // value, and the centre holds the base, the smallest of all.  The centre
    // is the player's grid, or one near him and in his sight (a turn that
    // left the map alone).
    static void expect_noise_leads_to_player(const std::string& where)
    {
        int cy = noise_update_y, cx = noise_update_x;
        int py = player.grid_y, px = player.grid_x;
        // The last update may have left the map centred on an earlier grid. That is allowed while
        // the player is nearer to it than the quiet distance and sees it; then his own grid may
        // hold more than the base, but it must not be silent.
        if (cy != py || cx != px) {
            ASSERT_LT(std::max(std::abs(cy - py), std::abs(cx - px)), NOISE_QUIET_DISTANCE)
                << where;
            ASSERT_TRUE(has_line_of_sight(py, px, cy, cx)) << where;
        }
        int own = noise_map[cy][cx];
        ASSERT_EQ(own, noise_base) << where;
        ASSERT_NE(noise_map[py][px], 0) << where;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                int value = noise_map[y][x];
                // Silent grids promise no way to the player, and the centre has no smaller
                // neighbour to offer.
                if (value == 0 || (y == cy && x == cx)) continue;
                // The mark is a working value of the search; one left in the map would be read as
                // a distance.
                ASSERT_NE(value, NOISE_MARK) << where << " at " << y << "," << x;
                ASSERT_GT(value, own) << where << " at " << y << "," << x;
                // One smaller neighbour is enough. Since values fall with every such step and the
                // centre alone is exempt, following them must end at the centre and cannot run in
                // a circle.
                bool closer = false;
                for (int d = 0; d < 8; d++) {
                    int ny = y + neighbour_dy[d], nx = x + neighbour_dx[d];
                    if (!is_level_grid(ny, nx)) continue;
                    int next = noise_map[ny][nx];
                    // A neighbour of 0 is smaller in number but unreached, so it must not count as
                    // a way on.
                    if (next != 0 && next < value) closer = true;
                }
                ASSERT_TRUE(closer) << where << " at " << y << "," << x << " value " << value;
            }
        }
    }
};

TEST_F(NoiseAndScent, RebuildCountsStepsAroundWalls)
{
    load_map({"XXXXXXX", "X@....X", "X####.X", "X.....X", "XXXXXXX"});
    update_noise_map();
    EXPECT_EQ(noise_base, 100);
    // Diagonal steps cost the same as straight ones: (1,4) has 103, so both (1,5) and (2,5) get
    // 104, and from (2,5) both (3,5) and (3,4) get 105. The grid (3,1), just two rows below the
    // player, is eight steps away by the open way round.
    const int expected[3][5] = {
        {100, 101, 102, 103, 104},
        {0, 0, 0, 0, 104},
        {108, 107, 106, 105, 105},
    };
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(noise_map[y + 1][x + 1], expected[y][x]) << y + 1 << "," << x + 1;
        }
    }
    EXPECT_EQ(noise_map[0][0], 0) << "walls get nothing";
}

TEST_F(NoiseAndScent, GridsBeyondFortyFiveStepsStaySilent)
{
    // A corridor of 50 grids from the player.
    std::string corridor = "X@" + std::string(50, '.') + "X";
    load_map({corridor.c_str()});
    put_terrain(0, 0, PERMANENT_WALL);
    update_noise_map();
    // The player stands at column 1, so the 45th step ends at column 46 with 100 + 45 = 145. The
    // next grid is open floor too, but the search has stopped and it keeps 0.
    EXPECT_EQ(noise_map[0][1 + 45], 145);
    EXPECT_EQ(noise_map[0][1 + 46], 0);
}

TEST_F(NoiseAndScent, StandingStillAndSmallMovesInSightChangeNothing)
{
    load_map({"XXXXXXXXXX", "X........X", "X...@....X", "X........X", "XXXXXXXXXX"});
    update_noise_map();
    std::uint8_t before[LEVEL_HEIGHT][LEVEL_WIDTH];
    // A copy of the whole map catches a renumbering anywhere, even one that would leave the base
    // at 100.
    std::memcpy(before, noise_map, sizeof before);
    update_noise_map();
    move_player(2, 7);  // three grids on, still in sight of the last centre
    update_noise_map();
    EXPECT_EQ(std::memcmp(before, noise_map, sizeof before), 0);
    EXPECT_EQ(noise_base, 100);
}

TEST_F(NoiseAndScent, FarMovesAndAnExhaustedBaseRebuild)
{
    std::string open(40, '.');
    load_map({open.c_str(), open.c_str(), open.c_str()});
    move_player(1, 2);
    update_noise_map();
    // The lowered base makes the kind of update visible: an incremental one would go below 60,
    // while a rebuild returns to 100.
    noise_base = 60;  // as after several incremental updates
    move_player(1, 2 + 15);
    update_noise_map();
    EXPECT_EQ(noise_base, 100) << "15 grids from the rebuild centre";
    EXPECT_EQ(noise_rebuild_x, 17);
    EXPECT_EQ(noise_map[1][17], 100);

    // The player has not moved since the rebuild, so it is the low base alone that forces this
    // one. Without it the base would run out of positive values, and 0 already means silent.
    noise_base = 5;  // 5 - (0 + 5) <= 0
    update_noise_map();
    EXPECT_EQ(noise_base, 100);
}

TEST_F(NoiseAndScent, StepOutOfSightRenumbersOnlyTheNearGrids)
{
    // The player steps around the corner at (1,5): out of sight of the
    // last centre (3,5)... the search reaches it in the second ring.
    load_map({"XXXXXXXXXXXX", "X..........X", "X####.######", "X....@.....X", "XXXXXXXXXXXX"});
    update_noise_map();
    EXPECT_EQ(noise_map[1][1], 105);
    // No update runs between these two moves, so the map sees just the step from (3,5) to (2,5).
    move_player(1, 5);
    move_player(2, 5);
    update_noise_map();  // one step, in sight: nothing
    EXPECT_EQ(noise_base, 100);
    move_player(1, 4);
    update_noise_map();  // two from (3,5), out of its sight
    // Three rings lower the base by three: 100 - 3 = 97. The outermost ring then gets 97 + 2 = 99,
    // still under the smallest old value of 100, so the untouched grids beyond keep leading
    // inward.
    EXPECT_EQ(noise_base, 97) << "rings 0, 1 and 2 were searched";
    EXPECT_EQ(noise_update_y, 1);
    EXPECT_EQ(noise_update_x, 4);
    EXPECT_EQ(noise_map[1][4], 97);
    EXPECT_EQ(noise_map[1][3], 98);
    EXPECT_EQ(noise_map[2][5], 98);
    EXPECT_EQ(noise_map[3][5], 99) << "the old centre, two steps away";
    EXPECT_EQ(noise_map[1][1], 105) << "beyond the search the old values stay";
    EXPECT_EQ(noise_map[3][10], 105);
    expect_noise_leads_to_player("after the corner");
}

TEST_F(NoiseAndScent, ValuesAlwaysLeadToThePlayer)
{
    // A wandering player in a level of rooms, pillars and corridors.
    load_map({"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "X........#.....##......#.............X",
              "X.##.###.#.###..#.####.#.###########.X", "X.#......#...#.##.#..#...#.........#.X",
              "X.#.####.###.#....#..#####.#######.#.X", "X...#..........##.#........#.....#...X",
              "X.#.#.######.#.##.######.#.#.###.###.X", "X.#...#....#.#..........#..#...#.....X",
              "X.#####.##.#.##########.####.#.#####.X", "X.........#..........................X",
              "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"});
    seed_random(21);
    random_state.quick_mode = 0;
    move_player(1, 1);
    update_noise_map();
    expect_noise_leads_to_player("first rebuild");
    bool incremental_seen = false, rebuilt_again = false;
    for (int step = 0; step < 2000; step++) {
        // Compared after the update: a lower base shows an incremental update and a higher one a
        // rebuild.
        int base_before = noise_base;
        int d = static_cast<int>(random_below(8));
        int ny = player.grid_y + neighbour_dy[d];
        int nx = player.grid_x + neighbour_dx[d];
        // The helper would walk into a wall without complaint, so such a draw is dropped. It still
        // uses up one of the 2000 steps.
        if (terrain_has(grid_terrain[ny][nx], TF_WALL)) continue;
        move_player(ny, nx);
        update_noise_map();
        expect_noise_leads_to_player("step " + std::to_string(step));
        // A failed ASSERT in the helper returns from the helper alone; without this check the walk
        // would go on and repeat the failure.
        if (HasFatalFailure()) return;
        incremental_seen |= noise_base < base_before;
        rebuilt_again |= noise_base > base_before;
    }
    // The walk must have taken both kinds of update to show anything.
    EXPECT_TRUE(incremental_seen);
    EXPECT_TRUE(rebuilt_again);
}

TEST_F(NoiseAndScent, ScentIsLaidAroundThePlayerWhereHeSees)
{
    load_map({"XXXXXXXXX", "X.......X", "X..~....X", "X...@#..X", "X.......X", "X.......X",
              "XXXXXXXXX"});
    // The player's grid takes the counter itself, and grids one and two steps away take 1 and 2
    // more, so the scent rises outward from 189 to 191 within a square of five by five.
    lay_scent();
    EXPECT_EQ(scent_counter, 189);
    EXPECT_EQ(scent_map[3][4], 189);
    EXPECT_EQ(scent_map[2][4], 190);
    EXPECT_EQ(scent_map[1][4], 191);
    EXPECT_EQ(scent_map[5][5], 191);
    EXPECT_EQ(scent_map[1][2], 0) << "a corner of the square";
    EXPECT_EQ(scent_map[5][6], 0) << "another corner";
    EXPECT_EQ(scent_map[2][3], 0) << "water takes no scent";
    EXPECT_EQ(scent_map[3][5], 0) << "nor a wall";
    EXPECT_EQ(scent_map[3][6], 0) << "nor a grid out of sight";
    EXPECT_EQ(scent_map[3][2], 191);
}

TEST_F(NoiseAndScent, AgeingKeepsOnlyTheOldestTrail)
{
    load_map({"XXXXXXXXXXXX", "X@.........X", "XXXXXXXXXXXX"});
    scent_map[1][8] = 60;
    scent_map[1][9] = 61;
    scent_map[1][10] = 7;
    // A counter this low makes the next call age the map: 190 is added to the old scent and the
    // counter starts again at 190. So 60 becomes 250 and 7 becomes 197, while 61 would become 251
    // and is wiped instead. Order among the survivors is kept.
    scent_counter = 1;
    lay_scent();
    EXPECT_EQ(scent_counter, 190);
    EXPECT_EQ(scent_map[1][8], 250);
    EXPECT_EQ(scent_map[1][9], 0);
    EXPECT_EQ(scent_map[1][10], 197);
    EXPECT_EQ(scent_map[1][1], 190) << "fresh scent after the ageing";
    EXPECT_LT(scent_map[1][1], scent_map[1][10]) << "the old trail stays older";
}

TEST_F(NoiseAndScent, MapsWorkAtTheLevelsCorners)
{
    // Every neighbour and pattern position off the level is skipped.
    for (auto [y, x] : {std::pair{0, 0}, {65, 197}, {0, 197}, {65, 0}}) {
        load_map({});
        for (int ty = 0; ty < LEVEL_HEIGHT; ty++) {
            // The border becomes floor as well, since the player has to stand on the outermost
            // grids.
            for (int tx = 0; tx < LEVEL_WIDTH; tx++) put_terrain(ty, tx, FLOOR);
        }
        clear_noise_and_scent();
        move_player(y, x);
        update_noise_map();
        lay_scent();
        // The round before ended with an incremental update, so a base of 100 here shows that the
        // map was built anew.
        EXPECT_EQ(noise_map[y][x], 100);
        EXPECT_EQ(scent_map[y][x], scent_counter);
        // Moves six rows and four columns toward the inside, for example from (65,197) to
        // (59,193), so the new grid is on the level from any corner.
        move_player(y == 0 ? 6 : y - 6, x == 0 ? 4 : x - 4);
        update_noise_map();  // out of the quiet distance: an incremental update
        EXPECT_EQ(noise_update_y, player.grid_y);
        expect_noise_leads_to_player("corner");
    }
}

}  // namespace
