/*
 * Checks how requests left as bits in the player record are carried out: a test raises bits in the
 * update, redraw, notice or window word, calls a handler and reads which bits remain. The fixture
 * gives every test a small drawn level, so the calculations a handler starts have a player and
 * grids to work on. Two globals act as gates, screen_busy_count and character_ready, and the
 * fixture sets both before each test.
 */
#include "player/pending_changes.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "player/play_world.h"
#include "support/message_line.h"
#include "support/recording_terminal.h"

namespace {

class PendingChanges : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;

    void SetUp() override
    {
        // set_up lowers character_ready and fills the level with permanent wall, so the picture
        // and the flag have to come after it.
        world.set_up();
        world.draw_level({"#####", "#.@.#", "#####"});
        character_ready = 1;
        screen_busy_count = 0;
    }
    void TearDown() override
    {
        screen_busy_count = 0;
        world.tear_down();
    }
};

TEST_F(PendingChanges, MapBitsWaitWhileAScreenCoversTheMap)
{
    constexpr std::uint32_t map_bits = UPDATE_VIEW | UPDATE_PANEL | UPDATE_ROOM;
    player.pending_update = UPDATE_BONUSES | map_bits;
    player.pending_redraw = REDRAW_MAP | REDRAW_GOLD;
    screen_busy_count = 1;
    handle_pending_changes();
    // The calculation ran (and asked for the hit points, handled at once).
    EXPECT_EQ(player.pending_update, map_bits);
    EXPECT_EQ(player.pending_redraw & (REDRAW_MAP | REDRAW_GOLD), REDRAW_MAP | REDRAW_GOLD);
    // The 100 is the hit point table's entry for level 10; the other 15 is added by the
    // recalculation, so 115 shows that it ran behind the covering screen.
    EXPECT_EQ(player.max_hit_points, 100 + 15);

    screen_busy_count = 0;
    handle_pending_changes();
    EXPECT_EQ(player.pending_update, 0u);
    EXPECT_EQ(player.pending_redraw, 0u);

    // Without a character nothing of the map or the status is touched.
    character_ready = 0;
    player.pending_update = UPDATE_VIEW;
    player.pending_redraw = REDRAW_STATUS_PANEL;
    handle_pending_changes();
    EXPECT_EQ(player.pending_update, UPDATE_VIEW);
    EXPECT_EQ(player.pending_redraw, REDRAW_STATUS_PANEL);
}

TEST_F(PendingChanges, ABitRaisedTenTimesRunsItsWorkerOnce)
{
    // The room announcement names the room each time it runs.
    level_ready = true;
    player_options.options[OPT_room_names] = 1;
    grid_info[player.grid_y][player.grid_x] |= GRID_IN_ROOM | GRID_GLOWING;
    // OR leaves a single bit however often it is raised, so ten requests cost one run. The second
    // call finds the bit gone and logs nothing.
    for (int i = 0; i < 10; ++i) player.pending_update |= UPDATE_ROOM;
    int before = count_logged_messages();
    handle_pending_changes();
    EXPECT_EQ(count_logged_messages(), before + 1);
    handle_pending_changes();
    EXPECT_EQ(count_logged_messages(), before + 1);
    level_ready = false;
}

TEST_F(PendingChanges, NoticeWordIsLeftToItsOwnHandler)
{
    // The general handler empties the update word but passes over this one, so a caller that wants
    // both done has to call both handlers.
    player.pending_notice = NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_update = UPDATE_MONSTER_DISTANCE | UPDATE_MONSTER_VISIBILITY;
    handle_pending_changes();
    EXPECT_EQ(player.pending_notice, NOTICE_COMBINE | NOTICE_REORDER);
    EXPECT_EQ(player.pending_update, 0u);
    handle_notice_flags();
    EXPECT_EQ(player.pending_notice, 0u);
}

TEST_F(PendingChanges, WindowBitsNoOpenWindowShowsAreDropped)
{
    player_options.window_flags[0] = WINDOW_INVENTORY;
    player_options.window_flags[3] = WINDOW_MESSAGES;  // no terminal in slot 3
    player.pending_window = WINDOW_INVENTORY | WINDOW_MESSAGES;
    handle_window_flags();
    EXPECT_EQ(player.pending_window, 0u);
    // Not kept for later: a window opened afterwards finds nothing pending.
    recording_terminal side(40, 10, 3);
    handle_window_flags();
    EXPECT_EQ(player.pending_window, 0u);
}

}  // namespace
