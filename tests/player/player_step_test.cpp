/*
 * Checks walking, climbing, staying and running on small drawn levels. Some tests call a step
 * function directly and look at the player record; others script keys and let play_level consume
 * them, which also exercises the queued and repeated commands. Each test draws its level first and
 * then marks it remembered, unless unknown ground is the point. Results are read from the player's
 * position, the energy charged, the turn counter and the message log.
 */
#include "player/player_step.h"

#include <gtest/gtest.h>

#include <string>

#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "player/movement_commands.h"
#include "player/play_world.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

// The options and player fields are set after world.set_up(), which clears the options and resets
// the player. The key set last is what the terminal gives once the script is used up, so
// play_level is not left waiting after ";6".
class PlayerStep : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;

    void SetUp() override
    {
        world.set_up();
        player_options.options[OPT_avoid_abort] = 1;
        player.playing = 1;
        player.depth = 1;
        character_ready = 1;
        screen.set_out_of_keys_key(0x18);
    }
    void TearDown() override { world.tear_down(); }

    // Age 0 is the newest message; an empty log yields an empty text instead of a lookup.
    std::string last_message() { return count_logged_messages() ? get_logged_message_text(0) : ""; }
    // Compares whole messages, so part of a longer one does not count.
    bool logged(const std::string& text)
    {
        for (int age = 0; age < count_logged_messages(); ++age) {
            if (text == get_logged_message_text(age)) return true;
        }
        return false;
    }
};

TEST_F(PlayerStep, AClimbTakesTwoTurns)
{
    world.draw_level({"#####", "#@:.#", "#####"});
    world.remember_all();
    screen.script_keys(";6");
    play_level();
    EXPECT_TRUE(logged("瓦礫に登っている。"));
    EXPECT_EQ(player.grid_x, 2);
    EXPECT_EQ(player.climbing_direction, 0);
    // The announcement and the climb; the climb is a repeated walk, and the
    // loop lowers the stay it queues with the repeat count.
    EXPECT_EQ(game_turn, 30);
}

// Borrowing the wall's name offset avoids adding a text: the message must say 壁 although the
// record name is still 瓦礫.
TEST_F(PlayerStep, TheClimbNamesTheTerrainByItsDisplayName)
{
    // A display name apart from the record name, as the J line gives one.
    terrain_defs[play_world::T_RUBBLE].display_name = terrain_defs[play_world::T_WALL].name;
    world.draw_level({"#####", "#@:.#", "#####"});
    world.remember_all();
    screen.script_keys(";6");
    play_level();
    EXPECT_TRUE(logged("壁に登っている。"));
}

// The level is not remembered here, so the step itself has to set the bit on the water grid. It
// also leaves a stay queued with one repeat.
TEST_F(PlayerStep, WadingIntoUnknownWaterIsAnnouncedOnce)
{
    world.draw_level({"#####", "#@W.#", "#####"});
    step_player(6, false);
    EXPECT_EQ(last_message(), "深い水の中にいるようだ。");
    EXPECT_TRUE(grid_info[1][2] & GRID_REMEMBERED);
    EXPECT_EQ(player.grid_x, 2);
    EXPECT_EQ(player.command_key, ',');
    EXPECT_EQ(player.command_repeat, 1);
}

TEST_F(PlayerStep, AShopEntranceQueuesTheStoreAndCostsNothing)
{
    world.draw_level({"#####", "#@1.#", "#####"});
    world.remember_all();
    // Starting from 100 shows that the step takes the charge back, rather than just adding none.
    player.command_energy = 100;
    step_player(6, false);
    EXPECT_EQ(player.queued_command, '_');
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_EQ(player.command_repeat, 0);  // the stay was interrupted
}

TEST_F(PlayerStep, HeldByTheTerrainUnderfoot)
{
    world.draw_level({"#####", "#@..#", "#####"});
    world.remember_all();
    // The wall is put under the player after drawing. The step to the right then fails, yet costs
    // a full 100.
    grid_terrain[1][1] = play_world::T_WALL;
    player.command_direction = 6;
    walk_one_step();
    EXPECT_TRUE(logged("壁の中にいる。"));
    EXPECT_EQ(player.grid_x, 1);
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(PlayerStep, FastMovesCostHalfOutsideSearchingMode)
{
    world.draw_level({"#####", "#@..#", "#####"});
    world.remember_all();
    player_options.options[OPT_variant_fast_moves] = 1;
    player.command_direction = 6;
    walk_one_step();
    EXPECT_EQ(player.command_energy, 50);
    // Searching mode brings back the full cost with the option still on; the energy is cleared so
    // that the 50 from the walk does not count.
    player.searching_mode = 1;
    player.command_energy = 0;
    stay_default_pickup();
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(PlayerStep, RunsWithoutADirectionDoNothing)
{
    world.draw_level({"#####", "#@..#", "#####"});
    world.remember_all();
    // 5 is no direction of movement, and 10 and -1 lie outside the keypad digits. Direction 0,
    // used below, continues a run in the remembered direction.
    for (int direction : {5, 10, -1}) {
        player.command_energy = 0;
        advance_running(direction);
        EXPECT_EQ(player.run_steps, 0) << direction;
        EXPECT_EQ(player.command_energy, 0) << direction;
        EXPECT_EQ(player.grid_x, 1) << direction;
    }
    // A run whose remembered direction went bad stops.
    player.run_steps = 5;
    player.run_previous_direction = 5;
    advance_running(0);
    EXPECT_EQ(player.run_steps, 0);
}

// The upper wall covers columns 0 to 4 and floor begins at column 5. At column 4 the opening is
// diagonally ahead, and the run ends there.
TEST_F(PlayerStep, RunningInARoomStopsWhereTheWallBesideOpens)
{
    world.draw_level({
        "##########",
        "#####....#",
        "#@.......#",
        "#........#",
        "##########",
    });
    world.remember_all();
    screen.script_keys(".6");
    play_level();
    // Along the top wall until the wall on the left of the path opens.
    EXPECT_EQ(player.grid_y, 2);
    EXPECT_EQ(player.grid_x, 4);
}

TEST_F(PlayerStep, RunningStopsBesideADoorOrStairs)
{
    world.draw_level({"#########", "#@....>.#", "#########"});
    world.remember_all();
    screen.script_keys(".6");
    play_level();
    EXPECT_EQ(player.grid_x, 5);
    // The second run goes left from column 5. With the option on, the staircase at column 3 is
    // passed and only the wall stops the player at column 1. The playing flag is set again so that
    // play_level can be entered a second time.
    grid_terrain[1][6] = play_world::T_FLOOR;
    grid_terrain[1][7] = play_world::T_UP_STAIR;
    player_options.options[OPT_run_ignore_stairs] = 1;
    grid_terrain[1][3] = play_world::T_DOWN_STAIR;
    player.playing = 1;
    screen.script_keys(".4");
    play_level();
    EXPECT_EQ(player.grid_x, 1);
}

}  // namespace
