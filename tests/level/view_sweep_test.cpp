// The view and the map display from every grid of random levels: whatever
// the walls, the light, the tile sizes and the terminal, every read and write
// stays on the level (the sanitizers watch) and the view list names exactly
// the grids in view.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "level/display_modes.h"
#include "level/field_of_view.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "level/reduced_map.h"
#include "screens/option_table.h"
#include "support/recording_terminal.h"
#include "tests/level/view_fixture.h"

namespace {

struct sweep_case {
    unsigned seed;
    int width, height;  // main terminal
    bool dbl, big;
    int light_radius;
    bool hallucinating;
};

// A small generator of our own, so that a level does not depend on the
// game's random state.
struct level_random {
    std::uint32_t state;
    std::uint32_t below(std::uint32_t n)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
};

void build_random_level(level_random& random, bool all_lamps)
{
    // No border: the sweep must clip at the level's edge by itself.
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            grid_info[y][x] = 0;
            view_world::put(y, x, random.below(100) < 40 ? T_GRANITE : T_FLOOR);
            if (random.below(100) < 30) grid_info[y][x] |= GRID_GLOWING;
            if (random.below(100) < 10) grid_info[y][x] |= GRID_REMEMBERED;
            if (random.below(1000) < 3) view_world::put(y, x, T_BRAZIER);
        }
    }
    for (int i = 0; i < 40; i++) {
        int y = static_cast<int>(random.below(LEVEL_HEIGHT));
        int x = static_cast<int>(random.below(LEVEL_WIDTH));
        view_world::add_item(y, x, static_cast<int>(random.below(3)), random.below(2) == 0);
    }
    // Light carriers at the level's edges too; the list must not overflow.
    for (int i = 0; i < 50; i++) {
        int y = static_cast<int>(random.below(LEVEL_HEIGHT));
        int x = static_cast<int>(random.below(LEVEL_WIDTH));
        if (i < 4) {
            y = i < 2 ? 0 : LEVEL_HEIGHT - 1;
            x = i % 2 ? 0 : LEVEL_WIDTH - 1;
        }
        view_world::add_monster(y, x, all_lamps ? 2 : 1 + static_cast<int>(random.below(5)));
    }
}

void check_view_list(bool full)
{
    ASSERT_GE(view_count, 1);
    ASSERT_LE(view_count, GRID_LIST_SIZE);
    for (int i = 0; i < view_count; i++) {
        grid_key key = view_list[i];
        ASSERT_TRUE(is_level_grid(grid_key_y(key), grid_key_x(key))) << key;
        ASSERT_TRUE(grid_info_at(key) & GRID_IN_VIEW) << key;
        ASSERT_FALSE(grid_info_at(key) & GRID_MARKED) << key;
    }
    if (!full) return;
    int in_view = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            ASSERT_FALSE(grid_info[y][x] & GRID_MARKED) << y << "," << x;
            if (grid_info[y][x] & GRID_IN_VIEW) in_view++;
            if ((grid_info[y][x] & GRID_SEEN) && !(grid_info[y][x] & GRID_IN_VIEW))
                FAIL() << "seen but not in view: " << y << "," << x;
        }
    }
    ASSERT_EQ(in_view, view_count) << "the list names each grid in view once";
}

class ViewSweep : public ::testing::TestWithParam<sweep_case> {
protected:
    void TearDown() override { double_tile = big_tile = false; }
};

TEST_P(ViewSweep, FromEveryGridOfARandomLevel)
{
    const sweep_case& c = GetParam();
    view_world world;
    recording_terminal screen(c.width, c.height);
    double_tile = c.dbl;
    big_tile = c.big;
    player_options.options[OPT_show_piles] = 1;
    player_options.options[OPT_view_special_lite] = 1;
    player_options.options[OPT_view_granite_lite] = 1;
    player_options.options[OPT_view_yellow_lite] = 1;
    player_options.options[OPT_view_glowing_lite] = 1;
    player_options.options[OPT_view_perma_grids] = 1;
    player_options.options[OPT_center_player] = c.seed % 2;
    player.light_radius = static_cast<std::int16_t>(c.light_radius);
    player.hallucination_timer = c.hallucinating ? 100 : 0;
    level_random random{c.seed};
    // With many lamps the monster-lit grids outgrow their part of the list.
    build_random_level(random, c.seed == 3);

    int step = 0;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++, step++) {
            if (grid_monster[y][x] > 0) continue;
            view_world::place_player(y, x);
            player.blind_timer = step % 97 == 0 ? 1 : 0;
            std::int16_t row = player.panel_row, column = player.panel_col;
            keep_player_in_panel();
            recompute_view();
            if (row != player.panel_row || column != player.panel_col) redraw_map_panel();
            redraw_grid(y, x);
            move_cursor_to_grid(y, x);
            ASSERT_NO_FATAL_FAILURE(check_view_list(step % 37 == 0)) << y << "," << x;
        }
    }
    clear_view();
    EXPECT_EQ(view_count, 0);
    int row, column;
    draw_reduced_map(&row, &column);
    EXPECT_LE(row, c.height);
    EXPECT_LE(column, c.width);
}

INSTANTIATE_TEST_SUITE_P(RandomLevels, ViewSweep,
                         ::testing::Values(sweep_case{1, 80, 24, false, false, 0, false},
                                           sweep_case{2, 40, 10, true, true, 1, true},
                                           sweep_case{3, 255, 80, false, true, 3, false},
                                           sweep_case{4, 1, 1, true, false, 2, false}));

}  // namespace
