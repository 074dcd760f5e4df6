/*
 * Tests the map that squeezes a whole level into the terminal, inside a frame one cell wide. The
 * drawing scales each grid to a cell and, where several grids share one, shows the glyph with the
 * highest priority; it also reports where the player landed. The command on top of it saves the
 * screen, draws, waits for a key and puts the screen back. A recording terminal stands in for the
 * real one, so tests can read both the final screen and the calls that led to it.
 */
#include "level/reduced_map.h"

#include <gtest/gtest.h>

#include <string>

#include "level/display_modes.h"
#include "level/map_display.h"
#include "screens/option_table.h"
#include "support/recording_terminal.h"
#include "tests/level/view_fixture.h"

namespace {

class ReducedMap : public ::testing::Test {
protected:
    view_world world;
    void SetUp() override
    {
        // The priorities are spaced so that the winner of a shared cell is known: nothing, floor,
        // granite, brazier in rising order. Remembering every grid makes the terrain available to
        // the map.
        world.terrains[T_NOTHING].priority = 1;
        world.terrains[T_FLOOR].priority = 5;
        world.terrains[T_GRANITE].priority = 10;
        world.terrains[T_BRAZIER].priority = 15;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] |= GRID_REMEMBERED;
        }
    }
    // Both modes are globals, and left on they would change the cell size in later tests.
    void TearDown() override { double_tile = big_tile = false; }
};

TEST_F(ReducedMap, GlyphPriorityIsTheFirstMatchingTerrains)
{
    EXPECT_EQ(get_glyph_priority(1, '.'), 5);
    world.terrains[T_PERMANENT].priority = 3;  // '#' in colour 9 as well
    world.terrains[T_GRANITE].colour = 9;
    EXPECT_EQ(get_glyph_priority(9, '#'), 10) << "the first terrain in record order";
    // No terrain has this glyph, so it gets 20, above all the terrains set up here. Monsters thus
    // win their cell.
    EXPECT_EQ(get_glyph_priority(3, 'o'), 20);
}

TEST_F(ReducedMap, ATownMapsGridForGridInsideItsBorder)
{
    recording_terminal screen(80, 24);
    world.dungeons[0].zones[0].base_terrain = 0;
    world.draw(0, 0, {"##########"});
    view_world::put(5, 7, T_BRAZIER);
    world.place_player(3, 4);
    screen.term.notify_screen_saves = 1;
    int row = -1, column = -1;
    draw_reduced_map(&row, &column);
    EXPECT_EQ(screen.count_requests(request_drawing_mode), 1);
    EXPECT_EQ(screen.requests().back(), std::make_pair(request_drawing_mode, 2));
    // The frame shifts everything by one: the player's grid (3,4) is shown at row 4, column 5. The
    // 22 rows of the town and two frame lines fill the 24 rows exactly, so nothing is scaled.
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(screen.grid_row_text(0), "+" + std::string(66, '-') + "+");
    EXPECT_EQ(screen.grid_row_text(23), "+" + std::string(66, '-') + "+");
    EXPECT_EQ(screen.grid_text_at(0, 1, 12), "|##########.");
    EXPECT_EQ(screen.grid_text_at(67, 1, 1), "|");
    EXPECT_EQ(screen.grid_text_at(5, 4, 1), "@");
    EXPECT_EQ(screen.grid_text_at(8, 6, 1), "*");
}

TEST_F(ReducedMap, TheMostImportantGridWinsItsCell)
{
    // 66 x 198 grids in 22 x 78 cells: three rows and two or three columns
    // a cell.
    recording_terminal screen(80, 24);
    player_options.options[OPT_view_special_lite] = 1;
    player_options.options[OPT_view_granite_lite] = 1;
    view_world::put(4, 1, T_GRANITE);  // cell (1, 0)
    view_world::put(5, 2, T_BRAZIER);  // also cell (1, 0)
    view_world::put(0, 6, T_GRANITE);  // cell (0, 2)
    // With its usual '#' the tie could not be seen, as granite looks the same.
    world.terrains[T_PERMANENT].symbol = '=';
    world.terrains[T_PERMANENT].priority = 10;
    view_world::put(1, 7, T_PERMANENT);  // cell (0, 2) too: a tie
    world.place_player(60, 190);
    int row, column;
    draw_reduced_map(&row, &column);
    EXPECT_EQ(screen.grid_text_at(1, 2, 1), "*");
    EXPECT_EQ(screen.grid_text_at(3, 1, 1), "#") << "ties keep the first drawn";
    EXPECT_EQ(screen.grid_text_at(1, 1, 1), ".");
    // The same scaling as for terrain, plus 1 for the frame: 60 x 22 / 66 = 20 gives row 21, and
    // 190 x 78 / 198 = 74 gives column 75.
    EXPECT_EQ(row, 60 * 22 / 66 + 1);
    EXPECT_EQ(column, 190 * 78 / 198 + 1);
    // The drawing switched the lighting variants off only for itself.
    EXPECT_EQ(player_options.options[OPT_view_special_lite], 1);
    EXPECT_EQ(player_options.options[OPT_view_granite_lite], 1);
    // Dark remembered floor would have been dimmed; on the map it is not.
    EXPECT_EQ(screen.grid_attribute_at(1, 1), 1);
}

TEST_F(ReducedMap, DoubledTilesKeepToTheirOwnCells)
{
    recording_terminal screen(80, 24);
    double_tile = true;
    big_tile = true;
    view_world::put(0, 3, T_BRAZIER);  // cell (0, 1) rounds down to (0, 0)
    world.place_player(33, 100);
    int row, column;
    draw_reduced_map(&row, &column);
    // A tile takes four columns and two rows here. The glyph sits in its first cell and the rest
    // stays blank, so no neighbour may write into it.
    EXPECT_EQ(screen.grid_text_at(1, 1, 4), "*   ");
    EXPECT_EQ(screen.grid_text_at(1, 2, 4), "    ");
    // Without the frame's 1, the player's position must be a multiple of the tile size, or he
    // would be drawn across two tiles.
    EXPECT_EQ((column - 1) % 4, 0);
    EXPECT_EQ((row - 1) % 2, 0);
}

TEST_F(ReducedMap, TooSmallATerminalDrawsNothing)
{
    recording_terminal screen(2, 24);
    screen.script_key('x');
    int row = -1, column = -1;
    // Two columns are used up by the frame. The outputs are still set, to 0, so a caller does not
    // go on with stale values.
    draw_reduced_map(&row, &column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(screen.grid_row_text(0), "");
}

TEST_F(ReducedMap, TheCommandShowsTheMapUntilAKeyThenPutsTheScreenBack)
{
    recording_terminal screen(80, 24);
    put_text(0, 5, 5, 1, "hello");
    refresh_terminal();
    // The key comes only once the command waits, as a player's would.
    screen.set_out_of_keys_key('x');
    world.place_player(33, 99);
    show_reduced_map();
    // While it waited the map was on screen with the hint centred below it.
    bool hint_shown = false;
    // The hint has been wiped by now, so it is looked for among the recorded drawing calls.
    for (const recorded_call& call : screen.calls_of(recorded_slot::draw_text_run)) {
        std::size_t at = call.text.find("Hit any key to continue");
        if (at == std::string::npos) continue;
        hint_shown = true;
        EXPECT_EQ(call.row, 23);
        // A run may begin before the hint, so the offset inside it is added. The hint has 23
        // letters and starts at 40 - 11 = 29.
        EXPECT_EQ(call.column + static_cast<int>(at), 40 - 23 / 2);
    }
    EXPECT_TRUE(hint_shown);
    // The command restores the wanted screen without sending it out; the map stays visible until
    // the refresh below.
    EXPECT_EQ(screen.text_at(0, 0, 1), "+");
    refresh_terminal();
    EXPECT_EQ(screen.row_text(5), "hello");
    EXPECT_EQ(screen.row_text(23), "");
}

}  // namespace
