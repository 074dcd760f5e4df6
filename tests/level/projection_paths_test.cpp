/*
 * Tests the paths that projections take between two grids and the random choice of a grid near a
 * point. Most tests trace a path on an open level and compare its grids, its length or its last
 * entry. What ends a path is taken up in turn: the target, the range, a wall, the edge of the
 * level and, if asked for, a monster or the player. The yes-or-no question whether a grid can be
 * projected to is checked beside the paths, because a path may end on a wall that still refuses
 * the projection.
 */
#include "level/projection_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "monsters/monster_record.h"
#include "support/random.h"
#include "tests/level/terrain_fixture.h"

namespace {

using namespace fixture;
using grids = std::vector<std::pair<int, int>>;

class ProjectionPaths : public ::testing::Test {
protected:
    world level;

    void SetUp() override
    {
        // An open level inside its permanent border.
        load_map({});
        for (int y = 1; y < LEVEL_HEIGHT - 1; y++) {
            for (int x = 1; x < LEVEL_WIDTH - 1; x++) put_terrain(y, x, FLOOR);
        }
    }

    // Runs the path function and unpacks its grid keys into (row, column) pairs. The start is not
    // part of the result. Every entry adds at least 1 to the path's length, so a path holds no
    // more than max entries and the buffer is large enough for any max up to 256; the tests go up
    // to 200.
    static grids trace(int y1, int x1, int y2, int x2, int max = PROJECTION_RANGE, int flags = 0)
    {
        grid_key path[256];
        int n = trace_projection_path(path, max, y1, x1, y2, x2, flags);
        grids out;
        for (int i = 0; i < n; i++) out.emplace_back(grid_key_y(path[i]), grid_key_x(path[i]));
        return out;
    }
};

TEST_F(ProjectionPaths, PathsFollowTheLine)
{
    // In the three cases that mix straight and slanted steps the straight one comes first, as in
    // (10,10) to (12,11), which goes to (11,10) before it slants. An exact diagonal has no
    // straight step, and a target equal to the start gives an empty path.
    struct line_case {
        int y1, x1, y2, x2;
        grids expected;
    };
    // clang-format off
    const line_case cases[] = {
        {10, 10, 10, 10, {}},
        {10, 10, 10, 13, {{10, 11}, {10, 12}, {10, 13}}},
        {10, 10, 7, 7, {{9, 9}, {8, 8}, {7, 7}}},
        {10, 10, 12, 11, {{11, 10}, {12, 11}}},             // a knight's move
        {10, 10, 12, 13, {{10, 11}, {11, 12}, {12, 13}}},   // mostly horizontal
        {10, 10, 6, 9, {{9, 10}, {8, 10}, {7, 9}, {6, 9}}}, // mostly vertical, upward
    };
    // clang-format on
    for (const line_case& c : cases) {
        EXPECT_EQ(trace(c.y1, c.x1, c.y2, c.x2), c.expected)
            << c.y1 << "," << c.x1 << " to " << c.y2 << "," << c.x2;
    }
    // Agrees with the empty path of the first case: a grid is no target for itself.
    EXPECT_FALSE(can_project_to(10, 10, 10, 10));
}

TEST_F(ProjectionPaths, RangeCountsSlantedStepsAsOneAndAHalf)
{
    EXPECT_EQ(trace(5, 10, 23, 10).size(), 18u);
    EXPECT_TRUE(can_project_to(5, 10, 23, 10));
    EXPECT_FALSE(can_project_to(5, 10, 24, 10)) << "19 grids away";

    // Twelve slanted steps measure 12 + 12 / 2 = 18, which is the whole range, so the thirteenth
    // grid is not entered. Eleven measure 11 + 5 = 16 and let the path go on.
    EXPECT_EQ(trace(10, 10, 23, 23).size(), 12u);
    EXPECT_FALSE(can_project_to(10, 10, 23, 23)) << "13 along an exact diagonal";
    EXPECT_TRUE(can_project_to(10, 10, 22, 22));

    // Along any line the path stops at the first entry whose length
    // n + k / 2 reaches the maximum, k counting the steps that moved both
    // coordinates.
    const std::pair<int, int> targets[] = {{40, 0},  {40, 20}, {40, 30},
                                           {20, 40}, {-9, 13}, {1, 40}};
    for (int max : {1, 5, 18, 30}) {
        for (auto [dy, dx] : targets) {
            // Running past the target leaves the maximum as the one thing that ends these paths;
            // none of them comes as far as the border.
            grids path = trace(20, 60, 20 + dy, 60 + dx, max, PROJ_PAST_TARGET);
            ASSERT_FALSE(path.empty());
            int k = 0, y = 20, x = 60;
            int length_before_last = 0;
            for (std::size_t i = 0; i < path.size(); i++) {
                // Taken before the last step is counted: i entries precede it, and k holds their
                // slanted steps.
                if (i + 1 == path.size()) length_before_last = static_cast<int>(i) + k / 2;
                if (path[i].first != y && path[i].second != x) k++;
                y = path[i].first;
                x = path[i].second;
            }
            int n = static_cast<int>(path.size());
            // The end can overshoot, because a slanted step may add 2: three of them measure 3 + 1
            // = 4 and four measure 4 + 2 = 6, which passes a maximum of 5. Hence a bound on either
            // side of the last entry instead of an equality.
            EXPECT_GE(n + k / 2, max) << dy << "," << dx << " max " << max;
            EXPECT_LT(length_before_last, max) << dy << "," << dx << " max " << max;
        }
    }
}

TEST_F(ProjectionPaths, WallsEndPathsAndRefuseTargets)
{
    put_terrain(10, 13, GRANITE);
    // The wall is itself the last entry, so a caller that takes the end of a path must expect a
    // grid that cannot be entered.
    EXPECT_EQ(trace(10, 10, 10, 16), (grids{{10, 11}, {10, 12}, {10, 13}})) << "ends on the wall";
    EXPECT_FALSE(can_project_to(10, 10, 10, 16));
    // A target in the wall is reached but cannot be projected into.
    EXPECT_EQ(trace(10, 10, 10, 13).back(), std::make_pair(10, 13));
    EXPECT_FALSE(can_project_to(10, 10, 10, 13));
    // The target ends the path whatever its terrain, beyond it the wall does.
    EXPECT_EQ(trace(10, 10, 10, 12, 18, PROJ_PAST_TARGET).back(), std::make_pair(10, 13));
}

TEST_F(ProjectionPaths, PastTargetRunsOnToTheLimitOrTheBorder)
{
    EXPECT_EQ(trace(10, 10, 10, 12, 18, PROJ_PAST_TARGET).size(), 18u);
    // Aimed far off the map (as missiles aim 99 grids along a direction),
    // the border ends it.
    grids path = trace(3, 10, 3 - 99, 10, 40);
    EXPECT_EQ(path.back(), std::make_pair(0, 10));
    EXPECT_EQ(path.size(), 3u);
}

TEST_F(ProjectionPaths, BorderThatLetsProjectionsThroughStillEndsThePath)
{
    // Terrain files may give the border terrain PROJECT; the arrays end anyway.
    level.terrains[PERMANENT_WALL].flags1 |= terrain_flag_bit(TF_PROJECT);
    struct edge_case {
        int y1, x1, y2, x2;
    };
    const edge_case cases[] = {
        {3, 10, -96, 10}, {60, 190, 60, 400}, {2, 2, -50, -50}, {63, 5, 90, 30}};
    for (const edge_case& c : cases) {
        grids path = trace(c.y1, c.x1, c.y2, c.x2, 200);
        ASSERT_FALSE(path.empty());
        for (auto [y, x] : path) ASSERT_TRUE(is_level_grid(y, x)) << y << "," << x;
        auto [ly, lx] = path.back();
        EXPECT_TRUE(ly == 0 || ly == LEVEL_HEIGHT - 1 || lx == 0 || lx == LEVEL_WIDTH - 1);
    }
    EXPECT_TRUE(trace(10, 10, 10, 20, 0).empty()) << "no room, nothing written";
}

TEST_F(ProjectionPaths, MonstersStopThePathUnlessHiding)
{
    allocate_monster_list(4);
    std::int16_t hidden = claim_monster_slot();
    std::int16_t unseen = claim_monster_slot();
    // Both slots need a race other than 0 to stand for living monsters. They differ in one point
    // each: the first is marked hidden, the second is merely not visible.
    monster_list[hidden].race = monster_list[unseen].race = 1;
    monster_list[hidden].marks = MARK_HIDDEN;
    monster_list[unseen].visible = 0;
    grid_monster[10][12] = hidden;
    grid_monster[10][14] = unseen;
    grid_monster[10][17] = -1;

    // The path passes the hidden monster at column 12 and ends at column 14, so a monster the
    // player cannot see still stops it.
    EXPECT_EQ(trace(10, 10, 10, 20, 18, PROJ_STOP_AT_MONSTER).back(), std::make_pair(10, 14));
    // With this monster gone the next occupant on the line is the player, whose entry is -1, not a
    // positive index.
    grid_monster[10][14] = 0;
    EXPECT_EQ(trace(10, 10, 10, 20, 18, PROJ_STOP_AT_MONSTER).back(), std::make_pair(10, 17))
        << "the player stops it";
    EXPECT_EQ(trace(10, 10, 10, 20).size(), 10u) << "without the flag nobody stops it";
    free_monster_list();
}

TEST_F(ProjectionPaths, ScatterGridsStayInTheAreaAndInSight)
{
    seed_random(7);
    random_state.quick_mode = 0;
    int y = -1, x = -1;
    // A distance of 0 leaves the centre as the sole candidate, so the result is certain whatever
    // is drawn.
    ASSERT_TRUE(pick_scatter_grid(&y, &x, 30, 40, 0));
    EXPECT_EQ(std::make_pair(y, x), std::make_pair(30, 40));

    // A corner: the area is rows 1..64 and columns 1..196.
    for (int i = 0; i < 300; i++) {
        ASSERT_TRUE(pick_scatter_grid(&y, &x, 1, 196, 3));
        ASSERT_TRUE(y >= 1 && y <= 64 && x >= 1 && x <= 196) << y << "," << x;
        // The grids are random, so the rules are checked over many draws: inside the border, and
        // no farther than the distance asked for.
        ASSERT_LE(grid_distance(1, 196, y, x), 3);
    }

    // Inside a closed room only the room's grids are in sight.
    for (int ry = 19; ry <= 23; ry++) {
        for (int rx = 49; rx <= 53; rx++) {
            bool wall = ry == 19 || ry == 23 || rx == 49 || rx == 53;
            put_terrain(ry, rx, wall ? GRANITE : FLOOR);
        }
    }
    for (int i = 0; i < 300; i++) {
        // A distance of 6 would reach rows 15 to 27 in the open. The bounds below include the
        // walls at 19 and 23, since a wall facing the centre is in sight as well.
        ASSERT_TRUE(pick_scatter_grid(&y, &x, 21, 51, 6));
        ASSERT_TRUE(y >= 19 && y <= 23 && x >= 49 && x <= 53) << y << "," << x;
    }
}

TEST_F(ProjectionPaths, ScatterWithoutCandidatesGivesUp)
{
    int y = -1, x = -1;
    EXPECT_FALSE(pick_scatter_grid(&y, &x, 0, 10, 0)) << "the only candidate is the border";
    // On failure the output coordinates keep what they held before, so the caller must look at the
    // return value first.
    EXPECT_EQ(std::make_pair(y, x), std::make_pair(-1, -1));
}

}  // namespace
