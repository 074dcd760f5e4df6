#include "level/map_viewport.h"

#include <gtest/gtest.h>

#include "game/pending_change_bits.h"
#include "level/display_modes.h"
#include "level/map_display.h"
#include "screens/option_table.h"
#include "support/recording_terminal.h"
#include "tests/level/view_fixture.h"

namespace {

class MapViewport : public ::testing::Test {
protected:
    view_world world;
    recording_terminal screen{80, 24};  // 21 rows by 80 columns of grids
    void TearDown() override { double_tile = big_tile = false; }
    static void panel_at(int row, int column)
    {
        player.panel_row = static_cast<std::int16_t>(row);
        player.panel_col = static_cast<std::int16_t>(column);
        player.pending_redraw = 0;
        player.pending_window = 0;
    }
};

TEST_F(MapViewport, PanelClampsToTheLevelAndReportsAMove)
{
    ASSERT_EQ(visible_rows(), 21);
    ASSERT_EQ(visible_cols(), 80);
    panel_at(0, 0);
    EXPECT_TRUE(set_map_panel(100, 300));
    EXPECT_EQ(player.panel_row, 66 - 21);
    EXPECT_EQ(player.panel_col, 198 - 80);
    EXPECT_TRUE(player.pending_redraw & REDRAW_MAP);
    EXPECT_TRUE(player.pending_window & WINDOW_OVERVIEW_MAP);

    panel_at(45, 118);
    EXPECT_FALSE(set_map_panel(45, 500));  // clamps back to where it is
    EXPECT_EQ(player.pending_redraw, 0u);
    EXPECT_EQ(player.pending_window, 0u);

    EXPECT_TRUE(set_map_panel(-5, -5));
    EXPECT_EQ(player.panel_row, 0);
    EXPECT_EQ(player.panel_col, 0);

    // A town is 22 x 66 grids.
    world.dungeons[0].zones[0].base_terrain = 0;
    EXPECT_EQ(current_level_height(), 22);
    EXPECT_EQ(current_level_width(), 66);
    set_map_panel(10, 100);
    EXPECT_EQ(player.panel_row, 1);
    EXPECT_EQ(player.panel_col, 0);  // the terminal is wider than the town

    // A terminal taller than the level keeps row 0.
    world.dungeons[0].zones[0].base_terrain = T_GRANITE;
    screen.resize(80, 100);
    set_map_panel(30, 0);
    EXPECT_EQ(player.panel_row, 0);
}

TEST_F(MapViewport, WholePanelStepsAndShifts)
{
    panel_at(0, 0);
    EXPECT_TRUE(set_map_panel_containing(50, 170));
    EXPECT_EQ(player.panel_row, 42);   // two panels of 21 down; 45 at most anyway
    EXPECT_EQ(player.panel_col, 118);  // clamped from 160
    EXPECT_TRUE(set_map_panel_containing(3, 5));
    EXPECT_EQ(player.panel_row, 0);
    EXPECT_EQ(player.panel_col, 0);

    struct case_ {
        bool dbl, big;
        int row_step, column_step;
    };
    for (const case_& c : {case_{false, false, 11, 33}, case_{false, true, 11, 16},
                           case_{true, false, 5, 16}, case_{true, true, 5, 8}}) {
        double_tile = c.dbl;
        big_tile = c.big;
        panel_at(20, 50);
        EXPECT_TRUE(shift_map_panel(3));  // down and right
        EXPECT_EQ(player.panel_row, 20 + c.row_step);
        EXPECT_EQ(player.panel_col, 50 + c.column_step);
        EXPECT_TRUE(shift_map_panel(7));
        EXPECT_EQ(player.panel_row, 20);
        EXPECT_EQ(player.panel_col, 50);
    }
}

TEST_F(MapViewport, ATerminalTooSmallForTheMapNeverLoops)
{
    screen.resize(5, 2);  // no row of grids fits
    ASSERT_EQ(visible_rows(), 0);
    panel_at(10, 0);
    set_map_panel_containing(40, 60);  // the rows stay, the columns still move
    EXPECT_EQ(player.panel_row, 10);
    EXPECT_EQ(player.panel_col, 60);
    world.place_player(40, 60);
    keep_player_in_panel();
    EXPECT_GE(player.panel_row, 0);
    EXPECT_LE(player.panel_row, 66);
}

TEST_F(MapViewport, KeepingThePlayerOnScreen)
{
    // Without center_player: inside the margins nothing moves; at the edge
    // the panel jumps to a multiple of the step.
    panel_at(29, 0);
    world.place_player(31, 40);
    keep_player_in_panel();
    EXPECT_EQ(player.panel_row, 29);
    EXPECT_EQ(player.pending_redraw, 0u);
    world.place_player(30, 40);
    keep_player_in_panel();
    EXPECT_EQ(player.panel_row, 22);  // ((30 - 5) / 11) x 11
    panel_at(0, 0);
    world.place_player(10, 78);
    keep_player_in_panel();
    EXPECT_EQ(player.panel_col, 33);  // ((78 - 16) / 33) x 33

    // With center_player the player is kept in the middle, except while
    // running with run_avoid_center.
    player_options.options[OPT_center_player] = 1;
    panel_at(0, 0);
    world.place_player(30, 100);
    keep_player_in_panel();
    EXPECT_EQ(player.panel_row, 30 - 10);
    EXPECT_EQ(player.panel_col, 100 - 40);
    player_options.options[OPT_run_avoid_center] = 1;
    player.run_steps = 5;
    world.place_player(31, 101);
    keep_player_in_panel();
    EXPECT_EQ(player.panel_row, 20);
    EXPECT_EQ(player.panel_col, 60);
}

TEST_F(MapViewport, AMoveDisturbsOnlyWithDisturbPanelAndNoCentring)
{
    player_options.options[OPT_disturb_panel] = 1;
    player.run_steps = 5;
    panel_at(0, 0);
    world.place_player(10, 40);
    keep_player_in_panel();  // no move
    EXPECT_EQ(player.run_steps, 5);
    world.place_player(20, 40);
    keep_player_in_panel();
    EXPECT_NE(player.panel_row, 0);
    EXPECT_EQ(player.run_steps, 0);

    player_options.options[OPT_center_player] = 1;
    player.run_steps = 5;
    world.place_player(50, 150);
    keep_player_in_panel();
    EXPECT_EQ(player.run_steps, 5);
}

}  // namespace
