/*
 * Checks the functions that light, map and forget large parts of a level at once, by day, by night
 * and underground. Each test draws a small scene in the shared view world, calls one of them, and
 * then reads the glow and remembered bits of chosen grids together with the pending update flags.
 * Light and memory are separate bits, and several checks exist to show that changing one leaves
 * the other alone.
 */
#include "level/level_lighting.h"

#include <gtest/gtest.h>

#include "game/pending_change_bits.h"
#include "screens/option_table.h"
#include "support/recording_terminal.h"
#include "tests/level/view_fixture.h"

namespace {

class LevelLighting : public ::testing::Test {
protected:
    view_world world;
    // The update checks mask with this and compare for equality, so all three bits must be
    // pending, not just one.
    static constexpr std::uint32_t relight_updates =
        UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    static bool has(int y, int x, std::uint8_t bit) { return grid_info[y][x] & bit; }
};

TEST_F(LevelLighting, LightingTheWholeLevelLightsAndMapsItThenForgettingUnmapsIt)
{
    world.fill(T_GRANITE);
    world.draw(10, 10, {"....", "#..#"});
    view_world::put(0, 0, T_FLOOR);  // on the border: never lit from itself
    int floor_item = view_world::add_item(10, 11, 2, false);
    int carrier = view_world::add_monster(11, 11, 1);
    int carried = give_item_to_monster(carrier, item_list[floor_item]);
    // Cleared after the handover, so that a mark found on the carried copy later could only come
    // from the lighting call.
    item_list[carried].noticed = 0;

    light_whole_level();
    EXPECT_TRUE(has(10, 10, GRID_GLOWING));
    EXPECT_TRUE(has(9, 9, GRID_GLOWING)) << "walls around open grids glow";
    EXPECT_TRUE(has(9, 9, GRID_REMEMBERED)) << "and are mapped";
    EXPECT_FALSE(has(10, 10, GRID_REMEMBERED)) << "floor is not mapped";
    EXPECT_FALSE(has(20, 20, GRID_GLOWING)) << "solid rock stays dark";
    EXPECT_FALSE(has(0, 0, GRID_GLOWING));
    EXPECT_TRUE(item_list[floor_item].noticed);
    EXPECT_FALSE(item_list[carried].noticed);
    EXPECT_EQ(player.pending_update & relight_updates, relight_updates);
    EXPECT_TRUE(player.pending_redraw & REDRAW_MAP);
    EXPECT_TRUE(player.pending_window & WINDOW_OVERVIEW_MAP);

    // With view_perma_grids (and not view_torch_grids) lit floor is mapped too.
    player_options.options[OPT_view_perma_grids] = 1;
    light_whole_level();
    EXPECT_TRUE(has(10, 10, GRID_REMEMBERED));

    // Cleared so that the update bits checked below must come from forgetting, not from the
    // lighting calls before it.
    player.pending_update = 0;
    forget_whole_level();
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) ASSERT_FALSE(has(y, x, GRID_REMEMBERED));
    }
    EXPECT_TRUE(has(10, 10, GRID_GLOWING)) << "forgetting keeps the light";
    EXPECT_FALSE(item_list[floor_item].noticed);
    EXPECT_EQ(player.pending_update & relight_updates, relight_updates);
}

TEST_F(LevelLighting, RevealingMapsTheLastingTerrainAroundThePanel)
{
    recording_terminal screen(80, 24);  // 21 x 80 grids
    world.fill(T_GRANITE);
    // The corridor stops at column 196, leaving granite on both side borders.
    for (int x = 1; x < LEVEL_WIDTH - 1; x++) view_world::put(33, x, T_FLOOR);
    view_world::put(33, 50, T_BRAZIER);
    // With 21 x 80 grids on show the panel spans rows 22 to 42 and columns 0 to 79, which puts the
    // corridor well inside.
    player.panel_row = 22;
    player.panel_col = 0;
    reveal_nearby_area();
    // The corridor's walls inside the panel and at most 20 columns past it.
    EXPECT_TRUE(has(32, 1, GRID_REMEMBERED));
    EXPECT_TRUE(has(34, 79, GRID_REMEMBERED));
    EXPECT_TRUE(has(33, 50, GRID_REMEMBERED)) << "REMEMBER terrain on the open grids";
    EXPECT_FALSE(has(33, 40, GRID_REMEMBERED)) << "floor is never mapped";
    // Twenty columns past the panel end at 99, whose neighbours reach 100, so column 102 lies
    // outside either way.
    EXPECT_FALSE(has(32, 102, GRID_REMEMBERED));
    EXPECT_TRUE(player.pending_redraw & REDRAW_MAP);

    // Near the level's edges the area stays on the level.
    player.panel_row = 30;
    // The panel now ends at column 197, and twenty more columns would leave the level.
    player.panel_col = 118;
    reveal_nearby_area();
    EXPECT_TRUE(has(32, 196, GRID_REMEMBERED));
    EXPECT_TRUE(has(32, 197, GRID_REMEMBERED)) << "neighbours of the last open grid";
}

TEST_F(LevelLighting, DaylightAndNightOnTheSurface)
{
    // Only the floor counts as open sky here, which is what tells it apart from the room floor set
    // below.
    world.terrains[T_FLOOR].flags3 = terrain_flag_bit(TF_OUTSIDE);
    world.fill(T_GRANITE);
    // Columns 10 to 13 and 18 are open sky, 14 and 17 walls, 15 and 16 the room, and 19 the
    // brazier.
    world.draw(10, 10, {"....#,,#.*"});
    // (10, 15) and (10, 16) are a building's lit room floor; the last grid
    // of the row beside the brazier.
    grid_terrain[10][15] = T_NOTHING;
    grid_terrain[10][16] = T_NOTHING;

    light_surface_level(true);
    EXPECT_TRUE(has(10, 10, GRID_GLOWING));
    EXPECT_TRUE(has(9, 10, GRID_GLOWING)) << "the neighbours of open sky glow";
    EXPECT_TRUE(has(10, 14, GRID_GLOWING));
    EXPECT_FALSE(has(20, 20, GRID_GLOWING));

    // Runs on the level that daylight has just lit, so the dark grids below prove that night takes
    // light away.
    light_surface_level(false);
    EXPECT_FALSE(has(10, 10, GRID_GLOWING));
    EXPECT_FALSE(has(9, 10, GRID_GLOWING)) << "dark beside the open sky";
    EXPECT_TRUE(has(10, 15, GRID_GLOWING)) << "a room keeps its light";
    EXPECT_TRUE(has(10, 18, GRID_GLOWING)) << "open sky beside a brazier is lit";
    EXPECT_TRUE(has(10, 19, GRID_GLOWING)) << "the brazier itself keeps its light";
    EXPECT_EQ(player.pending_update & relight_updates, relight_updates);

    // A town-type zone lights only its 22 x 66 grids.
    world.dungeons[0].zones[0].base_terrain = 0;
    world.fill(T_FLOOR);
    light_surface_level(true);
    // Rows 0 to 21 and columns 0 to 65 are the lit part, so this is its last corner, and the two
    // dark checks lie one row and one column beyond it.
    EXPECT_TRUE(has(21, 65, GRID_GLOWING));
    EXPECT_TRUE(has(20, 20, GRID_GLOWING));
    EXPECT_FALSE(has(22, 20, GRID_GLOWING));
    EXPECT_FALSE(has(20, 66, GRID_GLOWING));
}

}  // namespace
