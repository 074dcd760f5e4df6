/*
 * Checks the basic grid services of a level: allocation, grid keys, direction tables, distance,
 * line of sight, quest depths and whether a grid may be altered. The tests write bits and indexes
 * straight into the global grids and then call the function under test, so no generator is
 * involved. Line of sight gets the most attention, first with hand-picked cases turned in all
 * orientations and then with a sweep over single blockers. A derived fixture adds terrain
 * definitions and an item list for the alteration tests.
 */
#include "level/level_grids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/item_record.h"

namespace {

class LevelGrids : public ::testing::Test {
protected:
    void SetUp() override
    {
        allocate_level_grids();
        reset_player();
        std::memset(quest_table, 0, sizeof quest_table);
    }
    void TearDown() override { free_level_grids(); }

    static void block(int y, int x) { grid_info[y][x] |= GRID_BLOCKS_SIGHT; }
    static void open_level()
    {
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] = 0;
        }
    }
};

TEST_F(LevelGrids, AllocationIsZeroFilledAndRepeatable)
{
    // Dirties the last grid of the level, row 65 and column 197, so that leftovers from the first
    // allocation would be noticed.
    grid_info[65][197] = 0xFF;
    grid_monster[65][197] = -1;
    view_count = 12;
    allocate_level_grids();  // a second call replaces what was held
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            ASSERT_EQ(grid_info[y][x], 0);
            ASSERT_EQ(grid_terrain[y][x], 0);
            ASSERT_EQ(grid_item[y][x], 0);
            ASSERT_EQ(grid_monster[y][x], 0);
            ASSERT_EQ(noise_map[y][x], 0);
            ASSERT_EQ(scent_map[y][x], 0);
        }
    }
    EXPECT_EQ(view_count, 0);
    // Every byte of the grid lists is there.
    view_list[GRID_LIST_SIZE - 1] = 1;
    dynamic_grid_list[GRID_LIST_SIZE - 1] = 1;
    temp_grid_columns()[GRID_LIST_SIZE - 1] = 1;
    // Rows and columns are two halves of one buffer, with the columns starting right after the
    // last row entry.
    EXPECT_EQ(temp_grid_columns(), temp_grid_rows() + GRID_LIST_SIZE);

    free_level_grids();
    EXPECT_EQ(grid_info, nullptr);
    EXPECT_EQ(temp_grid_list, nullptr);
    // The fixture's `TearDown` frees once more after this test, so it relies on the same rule.
    free_level_grids();  // harmless when nothing is held
}

TEST_F(LevelGrids, GridKeyIndexesGridInfoDirectly)
{
    for (auto [y, x] : {std::pair{0, 0}, {1, 0}, {0, 197}, {33, 100}, {65, 197}}) {
        grid_key key = to_grid_key(y, x);
        // The row sits above the low eight bits: (33, 100) becomes 33 x 256 + 100 = 8548.
        EXPECT_EQ(key, y * 256 + x);
        EXPECT_EQ(grid_key_y(key), y);
        EXPECT_EQ(grid_key_x(key), x);
        // Addresses are compared because the zeroed grids would give equal values anywhere.
        EXPECT_EQ(&grid_info_at(key), &grid_info[y][x]);
    }
}

TEST_F(LevelGrids, DirectionTablesFollowTheKeypad)
{
    // The keypad's own layout: 7 8 9 on top, 1 2 3 at the bottom.
    for (int digit = 1; digit <= 9; digit++) {
        // Rows grow downwards, so 7 gives dx -1 and dy -1, up and to the left, while 3 gives 1 and
        // 1.
        EXPECT_EQ(direction_dx[digit], (digit - 1) % 3 - 1) << digit;
        EXPECT_EQ(direction_dy[digit], 1 - (digit - 1) / 3) << digit;
    }
    EXPECT_EQ(direction_dx[0], 0);
    EXPECT_EQ(direction_dy[0], 0);

    for (int i = 0; i < 9; i++) {
        int d = keypad_directions[i];
        // Counts the axes a direction moves on: the first four entries are straight, the next four
        // diagonal, and the last stays in place.
        int steps = (direction_dx[d] != 0) + (direction_dy[d] != 0);
        EXPECT_EQ(steps, i < 4 ? 1 : i < 8 ? 2 : 0) << i;
    }

    // South, north, east, west, then the diagonals, then the grid itself.
    const int expected[9][2] = {{1, 0},  {-1, 0}, {0, 1},   {0, -1}, {1, 1},
                                {1, -1}, {-1, 1}, {-1, -1}, {0, 0}};
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(neighbour_dy[i], expected[i][0]) << i;
        EXPECT_EQ(neighbour_dx[i], expected[i][1]) << i;
    }
}

// The distance is the longer axis plus half the shorter, rounded down: 65 rows and 197 columns
// give 197 + 32 = 229, and a single diagonal step gives 1 + 0 = 1.
TEST_F(LevelGrids, DistanceAddsHalfTheShorterAxis)
{
    struct distance_case {
        int y1, x1, y2, x2, distance;
    } cases[] = {
        {0, 0, 3, 4, 5},     {0, 0, 4, 3, 5},      {0, 0, 2, 2, 3}, {7, 9, 7, 9, 0},
        {10, 10, 5, 20, 12}, {5, 20, 10, 10, 12},  {0, 0, 7, 1, 7}, {0, 0, 1, 7, 7},
        {0, 0, 0, 197, 197}, {0, 0, 65, 197, 229}, {3, 3, 2, 2, 1},
    };
    for (const distance_case& c : cases) {
        EXPECT_EQ(grid_distance(c.y1, c.x1, c.y2, c.x2), c.distance)
            << c.y1 << "," << c.x1 << " to " << c.y2 << "," << c.x2;
    }
}

// Sight cases relative to an origin, each tried in all eight orientations.
struct sight_case {
    const char* name;
    int dy, dx;                                 // target from the origin
    std::vector<std::pair<int, int>> blockers;  // offsets from the origin
    bool in_sight;
};

// A line to (2, 6) passes exactly through the corner between (0, 1) and (1, 2), so (0, 2) and (1,
// 1) do not stop it, but it runs straight over (1, 3). A line to (2, 5) gains 0.4 rows a column
// and reaches row 1 at column 1.25, still inside column 1, so it clips (1, 1) and is stopped
// there.
const sight_case sight_cases[] = {
    {"itself, blocking", 0, 0, {{0, 0}}, true},
    {"neighbour, both blocking", 1, 1, {{0, 0}, {1, 1}}, true},
    {"straight, only the target blocks", 5, 0, {{5, 0}, {0, 0}}, true},
    {"straight, blocked between", 5, 0, {{3, 0}}, false},
    {"straight, blocked just before", 0, 5, {{0, 4}}, false},
    {"straight, blocked beyond", 0, 5, {{0, 6}, {1, 2}}, true},
    {"knight, first step open", 1, 2, {{1, 1}}, true},
    {"knight, first step blocked", 1, 2, {{0, 1}}, false},
    {"long knight, first step open", 2, 1, {{1, 1}}, true},
    {"long knight, first step blocked", 2, 1, {{1, 0}}, false},
    {"diagonal, blocked on it", 3, 3, {{2, 2}}, false},
    {"diagonal, walls beside it", 3, 3, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}, true},
    {"through a corner, both corner grids blocked", 2, 6, {{0, 2}, {1, 1}, {2, 4}}, true},
    {"through a corner, blocked on the line", 2, 6, {{1, 3}}, false},
    {"shallow, clipped grid blocks", 2, 5, {{1, 1}}, false},
    {"shallow, far clipped grid blocks", 2, 5, {{2, 4}}, false},
    {"shallow, grids off the line", 2, 5, {{0, 3}, {0, 4}, {2, 2}, {2, 1}}, true},
};

TEST_F(LevelGrids, LineOfSightTableInEveryOrientation)
{
    const int oy = 30, ox = 30;
    for (const sight_case& c : sight_cases) {
        for (int orientation = 0; orientation < 8; orientation++) {
            // The three bits of the orientation swap the axes, flip rows and flip columns.
            // Orientation 3 turns the offset (1, 2) into (-2, 1), which is grid (28, 31).
            bool swap = orientation & 1;
            int fy = orientation & 2 ? -1 : 1;
            int fx = orientation & 4 ? -1 : 1;
            // The offsets are taken by value, so the swap leaves the case table untouched.
            auto place = [&](int dy, int dx, int& y, int& x) {
                if (swap) std::swap(dy, dx);
                y = oy + fy * dy;
                x = ox + fx * dx;
            };
            // Blockers from the previous orientation must go before the next set is placed.
            open_level();
            for (auto [by, bx] : c.blockers) {
                int y, x;
                place(by, bx, y, x);
                block(y, x);
            }
            int ty, tx;
            place(c.dy, c.dx, ty, tx);
            EXPECT_EQ(has_line_of_sight(oy, ox, ty, tx), c.in_sight)
                << c.name << ", orientation " << orientation;
        }
    }
}

TEST_F(LevelGrids, LineOfSightOnlyReadsGridsBetween)
{
    // With one blocking grid anywhere, sight can only fail when that grid
    // lies inside the box the two ends span and is neither end.
    const int oy = 30, ox = 30;
    // Blockers range one grid further out than the targets, so grids just beyond an end are tried
    // as well.
    for (int by = -7; by <= 7; by++) {
        for (int bx = -7; bx <= 7; bx++) {
            open_level();
            block(oy + by, ox + bx);
            for (int ty = -6; ty <= 6; ty++) {
                for (int tx = -6; tx <= 6; tx++) {
                    if (has_line_of_sight(oy, ox, oy + ty, ox + tx)) continue;
                    // The products reject a blocker on the opposite side of the origin, and the
                    // size checks reject one past the target. With `ty` 0 only `by` 0 remains in
                    // the box.
                    bool in_box = by * ty >= 0 && bx * tx >= 0 && std::abs(by) <= std::abs(ty) &&
                                  std::abs(bx) <= std::abs(tx);
                    bool at_end = (by == 0 && bx == 0) || (by == ty && bx == tx);
                    ASSERT_TRUE(in_box && !at_end)
                        << "blocker " << by << "," << bx << " target " << ty << "," << tx;
                }
            }
        }
    }
}

TEST_F(LevelGrids, LineOfSightAcrossTheWholeLevel)
{
    EXPECT_TRUE(has_line_of_sight(0, 0, 65, 197));
    EXPECT_TRUE(has_line_of_sight(65, 197, 0, 0));
    EXPECT_TRUE(has_line_of_sight(65, 0, 0, 197));
    // The line falls 65 rows over 197 columns, about 0.99 rows by column 3, so it runs through (1,
    // 3).
    block(1, 3);
    EXPECT_FALSE(has_line_of_sight(0, 0, 65, 197));
    // Ends off the level are never in sight (and nothing off it is read).
    EXPECT_FALSE(has_line_of_sight(0, 0, 66, 0));
    // Either end may be the one off the level, and column 198 is just one past the last.
    EXPECT_FALSE(has_line_of_sight(-5, 10, 10, 10));
    EXPECT_FALSE(has_line_of_sight(10, 10, 10, 198));
}

TEST_F(LevelGrids, PlayerGridUnseenFollowsItsSeenBit)
{
    player.grid_y = 5;
    player.grid_x = 7;
    // The seen bit on a neighbour must not count, and neither must the other bits on the player's
    // own grid.
    grid_info[5][8] = GRID_SEEN;
    grid_info[5][7] = GRID_IN_VIEW | GRID_GLOWING | GRID_REMEMBERED;
    EXPECT_TRUE(is_player_grid_unseen());
    grid_info[5][7] |= GRID_SEEN;
    EXPECT_FALSE(is_player_grid_unseen());
}

TEST_F(LevelGrids, QuestDepths)
{
    EXPECT_FALSE(is_quest_depth(0));  // empty records hold 0
    EXPECT_FALSE(is_quest_depth(99));
    quest_table[0].depth = 99;
    quest_table[1].depth = 100;
    for (auto [depth, quest] :
         {std::pair{0, false}, {99, true}, {100, true}, {98, false}, {101, false}, {1, false}}) {
        EXPECT_EQ(is_quest_depth(depth), quest) << depth;
    }
    // Record 2 is still empty, so an empty record must not end the search.
    quest_table[3].depth = 7;
    EXPECT_TRUE(is_quest_depth(7));
}

// Adds three terrains: 0 without flags, 1 floor, 2 a permanent wall. The base set-up runs first
// and its tear-down last, and the terrain pointer is cleared because the table is a member that
// dies with the fixture.
class LevelGridsAlter : public LevelGrids {
protected:
    terrain_def terrains[3] = {};
    void SetUp() override
    {
        LevelGrids::SetUp();
        terrains[1].flags1 = 1u << 25;                 // FLOOR
        terrains[2].flags1 = (1u << 26) | (1u << 27);  // WALL, PERMANENT
        terrain_defs = terrains;
        allocate_item_list(16);
    }
    void TearDown() override
    {
        free_item_list();
        terrain_defs = nullptr;
        LevelGrids::TearDown();
    }
    // Chains items with the given artifact bytes onto the grid's pile.
    static void pile(int y, int x, std::initializer_list<int> artifacts)
    {
        // Index 0 means no item, so it doubles as the sign that the first item is being placed.
        // The list runs from the top of the pile down, and anything already on the grid is dropped
        // from its chain.
        int previous = 0;
        for (int artifact : artifacts) {
            int index = claim_item_slot();
            item_list[index].kind = 1;
            item_list[index].name1 = static_cast<std::uint8_t>(artifact);
            if (previous == 0) {
                grid_item[y][x] = static_cast<std::int16_t>(index);
            } else {
                item_list[previous].next_in_pile = static_cast<std::int16_t>(index);
            }
            previous = index;
        }
    }
};

TEST_F(LevelGridsAlter, PermanentTerrainAndArtifactsCannotBeAltered)
{
    grid_terrain[4][4] = 2;
    EXPECT_FALSE(can_alter_grid(4, 4));

    grid_terrain[4][5] = 1;
    EXPECT_TRUE(can_alter_grid(4, 5));
    pile(4, 5, {0, 0, 0});
    EXPECT_TRUE(can_alter_grid(4, 5));

    grid_terrain[4][6] = 1;
    pile(4, 6, {0, 0, 12});  // the artifact at the bottom of the pile
    EXPECT_FALSE(can_alter_grid(4, 6));

    // Terrain 0 has no flags, so the artifact alone must cause the refusal.
    grid_terrain[4][7] = 0;
    pile(4, 7, {3});
    EXPECT_FALSE(can_alter_grid(4, 7));
}

TEST_F(LevelGridsAlter, DamagedPileChainsEndTheWalk)
{
    grid_terrain[2][2] = 1;
    pile(2, 2, {0, 0});
    // The top item now names itself as the next, so a walk that only looked for index 0 would
    // never end.
    item_list[grid_item[2][2]].next_in_pile = grid_item[2][2];  // a loop
    EXPECT_TRUE(can_alter_grid(2, 2));

    grid_terrain[2][3] = 1;
    // The list was allocated for 16 items, so the walk has to check the index before it reads the
    // record.
    grid_item[2][3] = 999;  // past the list
    EXPECT_TRUE(can_alter_grid(2, 3));
}

}  // namespace
