#include <gtest/gtest.h>

#include <string>

#include "game/player_record.h"
#include "level/map_display.h"
#include "player/direction_prompt.h"
#include "player/target_selection.h"
#include "player/targeting_world.h"
#include "player/targets.h"
#include "support/command_repeat.h"
#include "support/random.h"

using namespace monster_world;

namespace {

// Random key strings into the look screen and the aim prompt, with the player
// near a corner of the level so the cursor and the panel run into its edges.
// The sanitizers catch any read outside the level; running out of keys types
// escape, so a loop that never ends is a test that never finishes.
TEST(TargetingFuzz, KeyStringsStayInsideTheLevel)
{
    targeting_world world;
    world.screen.set_out_of_keys_key(0x1b);
    grid_monster[player.grid_y][player.grid_x] = 0;
    player.grid_y = 2;
    player.grid_x = 3;
    grid_monster[2][3] = -1;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] |= GRID_IN_VIEW | GRID_SEEN;
    }
    const int corners[][2] = {{1, 1}, {1, 6}, {5, 1}, {64, 196}, {0, 0}, {65, 197}, {20, 40}};
    for (const auto& corner : corners) world.visible_monster(corner[0], corner[1], HOUND);

    const std::string alphabet = "0123456789 *+-tpomqr.\r\n\x1bxyz";
    seed_random(77);
    for (int round = 0; round < 400; round++) {
        world.option(OPT_scroll_target, random_below(2));
        world.option(OPT_expand_list, random_below(2));
        world.option(OPT_expand_look, random_below(2));
        player.hallucination_timer = random_below(6) == 0 ? 3 : 0;
        player.confusion_timer = random_below(6) == 0 ? 3 : 0;
        std::string keys;
        const int length = 1 + random_below(40);
        for (int i = 0; i < length; i++) keys += alphabet[random_below(alphabet.size())];
        world.screen.reset();
        world.screen.script_keys(keys);
        repeat_buffer = {};
        player.command_direction = 0;
        int direction = 0;
        if (round % 2) {
            run_target_selection(1 + random_below(2));
        } else if (prompt_for_aim_direction(&direction)) {
            EXPECT_GE(direction, 1);
            EXPECT_LE(direction, 9);
        }
        if (player.target_active) {
            EXPECT_TRUE(is_level_grid(player.target_grid_y, player.target_grid_x)) << keys;
        }
        EXPECT_GE(player.panel_row, 0);
        EXPECT_GE(player.panel_col, 0);
        EXPECT_LE(player.panel_row + visible_rows(), LEVEL_HEIGHT);
        EXPECT_EQ(target_point_count, 0);
    }
}

}  // namespace
