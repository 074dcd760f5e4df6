#include "level/field_of_view.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "level/map_display.h"
#include "support/recording_terminal.h"
#include "tests/level/view_fixture.h"

namespace {

TEST(ViewTable, ListsTheOctantOnceInBreadthOrderWithWorkingLinks)
{
    build_view_table();
    ASSERT_EQ(view_table_count, VIEW_TABLE_SIZE);
    EXPECT_EQ(view_table[0].y * 100 + view_table[0].x, 0);
    EXPECT_EQ(view_table[1].y * 100 + view_table[1].x, 1);
    EXPECT_EQ(view_table[2].y * 100 + view_table[2].x, 101);

    std::set<std::pair<int, int>> grids;
    for (int i = 0; i < VIEW_TABLE_SIZE; i++) {
        const view_table_entry& e = view_table[i];
        ASSERT_LE(e.y, e.x) << i;
        ASSERT_EQ(e.distance, grid_distance(0, 0, e.y, e.x)) << i;
        ASSERT_LE(e.distance, VIEW_RADIUS) << i;
        grids.insert({e.y, e.x});
        // Offsets name the grid in each octant: (y, x), (x, y), (x, -y), ...
        EXPECT_EQ(e.octant_offsets[0], e.y * 256 + e.x);
        EXPECT_EQ(e.octant_offsets[1], e.x * 256 + e.y);
        EXPECT_EQ(e.octant_offsets[4], static_cast<std::int16_t>(-e.y * 256 - e.x));
        EXPECT_EQ(e.octant_offsets[6], static_cast<std::int16_t>(-e.x * 256 + e.y));
        // Links go to (y, x + 1) and (y + 1, x + 1), entry 0 past the radius.
        const view_table_entry& diagonal = view_table[e.next_diagonal];
        if (e.next_diagonal != 0) {
            EXPECT_EQ(diagonal.y, e.y + 1) << i;
            EXPECT_EQ(diagonal.x, e.x + 1) << i;
        } else {
            EXPECT_GT(grid_distance(0, 0, e.y + 1, e.x + 1), VIEW_RADIUS) << i;
        }
        if (e.y == e.x) {
            EXPECT_EQ(e.next_along, e.next_diagonal) << i;
        } else if (e.next_along != 0) {
            EXPECT_EQ(view_table[e.next_along].y, e.y) << i;
            EXPECT_EQ(view_table[e.next_along].x, e.x + 1) << i;
        } else {
            EXPECT_GT(grid_distance(0, 0, e.y, e.x + 1), VIEW_RADIUS) << i;
        }
        if (i > 0) {
            bool any = false;
            for (std::uint32_t w : e.slope_words) any = any || w != 0;
            EXPECT_TRUE(any) << "every grid but the centre carries a slope: " << i;
        }
    }
    EXPECT_EQ(grids.size(), static_cast<std::size_t>(VIEW_TABLE_SIZE));
    for (std::uint32_t w : view_table[0].slope_words) EXPECT_EQ(w, 0u);
}

class FieldOfView : public ::testing::Test {
protected:
    view_world world;
};

// The sweep as a queue of links, entry by entry in the order they are
// reached, with "unless it is the entry queued last": the grids it finds in
// view, for a player at least 20 grids from every edge.
std::set<std::pair<int, int>> grids_in_view_by_queue(int py, int px)
{
    std::set<std::pair<int, int>> found{{py, px}};
    for (int octant = 0; octant < 8; octant++) {
        std::uint32_t live[4] = {0x3FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        std::vector<int> queue = {1, 2};
        int last = 0;
        for (std::size_t head = 0; head < queue.size(); head++) {
            const view_table_entry& e = view_table[queue[head]];
            bool shares = false;
            for (int w = 0; w < 4; w++) shares = shares || (e.slope_words[w] & live[w]);
            if (!shares) continue;
            grid_key key = static_cast<grid_key>(to_grid_key(py, px) + e.octant_offsets[octant]);
            int y = grid_key_y(key), x = grid_key_x(key);
            found.insert({y, x});
            if (grid_info[y][x] & GRID_BLOCKS_SIGHT) {
                for (int w = 0; w < 4; w++) live[w] &= ~e.slope_words[w];
                continue;
            }
            for (int link : {int(e.next_along), int(e.next_diagonal)}) {
                if (link == last) continue;
                queue.push_back(link);
                last = link;
            }
        }
    }
    return found;
}

TEST_F(FieldOfView, SweepFindsWhatAQueueOfLinksFinds)
{
    build_view_table();
    std::uint32_t state = 7;
    auto below = [&state](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int level = 0; level < 4; level++) {
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++)
                view_world::put(
                    y, x, static_cast<int>(below(100)) < 10 + 15 * level ? T_GRANITE : T_FLOOR);
        }
        for (int i = 0; i < 40; i++) {
            int py = 20 + static_cast<int>(below(LEVEL_HEIGHT - 40));
            int px = 20 + static_cast<int>(below(LEVEL_WIDTH - 40));
            world.place_player(py, px);
            recompute_view();
            std::set<std::pair<int, int>> listed;
            for (int k = 0; k < view_count; k++)
                listed.insert({grid_key_y(view_list[k]), grid_key_x(view_list[k])});
            ASSERT_EQ(listed, grids_in_view_by_queue(py, px)) << level << ": " << py << "," << px;
        }
    }
}

TEST_F(FieldOfView, OpenLevelShowsExactlyTheGridsWithinTheRadius)
{
    world.place_player(33, 99);
    recompute_view();
    int listed = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            bool near = grid_distance(33, 99, y, x) <= VIEW_RADIUS;
            ASSERT_EQ(view_world::in_view(y, x), near) << y << "," << x;
            listed += near;
            // No light, no glow: nothing is seen, not even the player's grid.
            ASSERT_FALSE(view_world::seen(y, x));
            ASSERT_FALSE(grid_info[y][x] & GRID_MARKED);
        }
    }
    EXPECT_EQ(view_count, listed);
}

TEST_F(FieldOfView, LightRadiusSeesOnlyGridsCloserThanRadiusPlusOne)
{
    world.place_player(30, 30);
    player.light_radius = 1;
    recompute_view();
    for (int y = 27; y <= 33; y++) {
        for (int x = 27; x <= 33; x++) {
            bool adjacent = std::abs(y - 30) <= 1 && std::abs(x - 30) <= 1;
            EXPECT_EQ(view_world::seen(y, x), adjacent) << y << "," << x;
            EXPECT_TRUE(view_world::in_view(y, x));
        }
    }
}

TEST_F(FieldOfView, LitRoomIsSeenWholeFromItsCentreAndNothingOutsideIt)
{
    // A glowing room with glowing walls, a door gap and a dark corridor.
    world.fill(T_GRANITE);
    world.draw(10, 10,
               {"%%%%%%%%%%%", "%,,,,,,,,,%", "%,,,,,,,,,%", "%,,,,&,,,,.....", "%,,,,,,,,,%",
                "%,,,,,,,,,%", "%%%%%%%%%%%"});
    recompute_view();
    EXPECT_EQ(world.view_picture(10, 10, 7, 11),
              "SSSSSSSSSSS\n"
              "SSSSSSSSSSS\n"
              "SSSSSSSSSSS\n"
              "SSSSSSSSSSv\n"
              "SSSSSSSSSSS\n"
              "SSSSSSSSSSS\n"
              "SSSSSSSSSSS\n");
    // The dark corridor beyond the gap is in view but not seen, and so is
    // the granite at its end; the room's far side from outside is not.
    for (int x = 21; x <= 25; x++) {
        EXPECT_TRUE(view_world::in_view(13, x)) << x;
        EXPECT_FALSE(view_world::seen(13, x)) << x;
    }
    EXPECT_FALSE(view_world::in_view(9, 15));
    EXPECT_FALSE(view_world::in_view(17, 15));
}

TEST_F(FieldOfView, NothingIsSeenPastASolidWallLine)
{
    for (int y = 0; y < LEVEL_HEIGHT; y++) view_world::put(y, 40, T_GRANITE);
    world.place_player(33, 36);
    recompute_view();
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 41; x < LEVEL_WIDTH; x++)
            ASSERT_FALSE(view_world::in_view(y, x)) << y << "," << x;
    }
    // The wall's own face is in view along its length within the radius.
    for (int y = 33 - 18; y <= 33 + 18; y++) EXPECT_TRUE(view_world::in_view(y, 40)) << y;
    EXPECT_FALSE(view_world::in_view(33 - 20, 40));
}

TEST_F(FieldOfView, CornersAndPillarsCastShadows)
{
    world.fill(T_GRANITE);
    // An L-shaped corridor: the arm round the corner is out of sight.
    world.draw(20, 20, {"@.......#", "#######.#", "#######.#", "#######.#", "#######.#"});
    recompute_view();
    EXPECT_TRUE(view_world::in_view(20, 27));
    EXPECT_TRUE(view_world::in_view(21, 27));  // the first grid round the corner
    EXPECT_FALSE(view_world::in_view(23, 27));
    EXPECT_FALSE(view_world::in_view(24, 27));

    // A pillar in an open room hides the grids straight behind it, not those
    // beside the shadow.
    world.fill(T_FLOOR);
    view_world::put(30, 33, T_GRANITE);
    world.place_player(30, 30);
    recompute_view();
    EXPECT_TRUE(view_world::in_view(30, 33));
    for (int x = 34; x <= 45; x++) EXPECT_FALSE(view_world::in_view(30, x)) << x;
    EXPECT_TRUE(view_world::in_view(32, 40));
    EXPECT_TRUE(view_world::in_view(28, 40));
}

TEST_F(FieldOfView, GlowingWallIsSeenOnlyWhenTheGridInFrontGlows)
{
    // A glowing wall seen across dark floor from outside its room.
    world.draw(20, 20, {"@...%"});
    recompute_view();
    EXPECT_TRUE(view_world::in_view(20, 24));
    EXPECT_FALSE(view_world::seen(20, 24));
    // With the grid in front of it glowing too, it is seen.
    world.draw(20, 23, {","});
    recompute_view();
    EXPECT_TRUE(view_world::seen(20, 23));
    EXPECT_TRUE(view_world::seen(20, 24));
    // A dark wall beside it is in view but never seen without light.
    world.draw(21, 24, {"#"});
    recompute_view();
    EXPECT_TRUE(view_world::in_view(21, 24));
    EXPECT_FALSE(view_world::seen(21, 24));
}

TEST_F(FieldOfView, BlindnessKeepsTheViewButSeesNothing)
{
    world.draw(10, 10, {",,,,,", ",,&,,", ",,,,,"});
    recording_terminal screen(80, 24);  // panel at (0, 0): grid (y, x) in cell (x, 1 + y)
    player.light_radius = 2;
    recompute_view();
    ASSERT_EQ(screen.grid_text_at(11, 12, 3), ".@.");
    const int sighted_count = view_count;

    // Going blind: the view stays, nothing is seen, and what was seen is
    // drawn again from memory (the floor was not remembered: unknown).
    player.blind_timer = 5;
    recompute_view();
    EXPECT_EQ(view_count, sighted_count);
    for (int i = 0; i < view_count; i++) ASSERT_FALSE(grid_info_at(view_list[i]) & GRID_SEEN);
    EXPECT_TRUE(view_world::in_view(11, 12));
    EXPECT_EQ(screen.grid_text_at(11, 12, 3), " @ ");
}

TEST_F(FieldOfView, LightCarryingMonsterLightsWhatThePlayerCanSee)
{
    world.fill(T_GRANITE);
    world.draw(20, 20,
               {"@...........", "###########.", "###########.", "###########.", "###########."});
    int lamp = view_world::add_monster(20, 28, 2);    // HAS_LITE, in the corridor
    int hidden = view_world::add_monster(24, 31, 2);  // round the corner
    ASSERT_NE(lamp, 0);
    ASSERT_NE(hidden, 0);
    recompute_view();
    EXPECT_TRUE(view_world::seen(20, 27));
    EXPECT_TRUE(view_world::seen(20, 28));
    EXPECT_TRUE(view_world::seen(20, 29));
    EXPECT_FALSE(view_world::seen(20, 26));
    EXPECT_FALSE(view_world::seen(24, 31));
    EXPECT_FALSE(view_world::seen(23, 31));

    // Asleep it lights nothing.
    monster_list[lamp].sleep = 10;
    recompute_view();
    EXPECT_FALSE(view_world::seen(20, 28));
}

TEST_F(FieldOfView, ViewStaysOnTheLevelAtItsEdges)
{
    // No border walls: the sweep must stop at the level's edge instead of
    // wrapping into the neighbouring row.
    for (auto [y, x] : {std::pair{0, 0}, {1, 1}, {65, 197}, {0, 197}, {40, 0}}) {
        world.place_player(y, x);
        recompute_view();
        for (int i = 0; i < view_count; i++) {
            int gy = grid_key_y(view_list[i]), gx = grid_key_x(view_list[i]);
            ASSERT_TRUE(is_level_grid(gy, gx));
            ASSERT_LE(grid_distance(y, x, gy, gx), VIEW_RADIUS) << gy << "," << gx;
        }
    }
    world.place_player(1, 1);
    recompute_view();
    EXPECT_FALSE(view_world::in_view(0, 197));
    EXPECT_FALSE(view_world::in_view(1, 196));
}

TEST_F(FieldOfView, OnlyGridsWhoseSeenStateChangesAreRedrawn)
{
    recording_terminal screen(80, 24);  // panel at (0, 0): grid (y, x) in cell (x, 1 + y)
    world.place_player(11, 12);
    player.light_radius = 1;
    recompute_view();
    EXPECT_EQ(screen.grid_text_at(11, 11, 3), "...");
    EXPECT_EQ(screen.grid_text_at(11, 12, 3), ".@.");

    // After a step right: the column left behind goes dark (drawn as
    // unknown, since dark floor is not remembered), the new column is drawn
    // with the terrain of the moment, and what stays seen is not drawn again.
    world.terrains[T_FLOOR].symbol = ':';
    world.place_player(11, 13);
    recompute_view();
    EXPECT_EQ(screen.grid_text_at(11, 11, 4), " ..:");
    EXPECT_EQ(screen.grid_text_at(11, 12, 4), " @.:");
    for (int i = 0; i < view_count; i++) ASSERT_FALSE(grid_info_at(view_list[i]) & GRID_MARKED);
}

TEST_F(FieldOfView, ClearViewEmptiesTheListAndRedrawsWhatWasSeen)
{
    recording_terminal screen(80, 24);
    world.draw(5, 5, {",,,", ",&,", ",,,"});
    recompute_view();
    ASSERT_GT(view_count, 0);
    EXPECT_EQ(screen.grid_text_at(5, 6, 1), ".");
    clear_view();
    EXPECT_EQ(view_count, 0);
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++)
            ASSERT_FALSE(grid_info[y][x] & (GRID_SEEN | GRID_IN_VIEW)) << y << "," << x;
    }
    // Not seen any more, the glowing floor is drawn from memory (remembered
    // only if the options say so: here it is not, so it shows as unknown).
    EXPECT_EQ(screen.grid_text_at(5, 6, 1), " ");
}

}  // namespace
