#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "objects/item_record.h"
#include "player/play_world.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

constexpr char QUIT_KEY = 0x18;  // Ctrl-X: save and quit ends the level

// Scripted keys on fixture levels.  Every game ends with Ctrl-X when the
// script runs dry, so a test plays a level until the keys are used up.
class GameLoop : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;

    void SetUp() override
    {
        world.set_up();
        player.playing = 1;
        player.dungeon = 0;
        player.depth = 1;
        player.hit_points = player.max_hit_points = 50;
        player_options.options[OPT_dungeon_stair] = 1;
        // A peek for an interrupting key would type the next scripted key.
        player_options.options[OPT_avoid_abort] = 1;
        character_ready = 1;
        screen.set_out_of_keys_key(QUIT_KEY);
    }
    void TearDown() override { world.tear_down(); }

    // Plays until the player leaves the level.
    void play(const std::string& keys)
    {
        screen.script_keys(keys);
        play_level();
    }

    bool logged(const std::string& text)
    {
        for (int age = 0; age < count_logged_messages(); ++age) {
            if (text == get_logged_message_text(age)) return true;
        }
        return false;
    }
};

TEST_F(GameLoop, WalkingMovesAndEachStepIsFollowedByAStay)
{
    world.draw_level({"#######", "#@....#", "#######"});
    world.remember_all();
    play(";6;6");
    EXPECT_EQ(player.grid_x, 3);
    EXPECT_EQ(player.grid_y, 1);
    EXPECT_EQ(grid_monster[1][3], -1);
    EXPECT_EQ(grid_monster[1][1], 0);
    // Two steps and two stays at 100 energy each, 10 energy per game turn:
    // the quit comes with the fifth 100 gathered.
    EXPECT_EQ(game_turn, 50);
    EXPECT_FALSE(player.playing);
}

TEST_F(GameLoop, WalkingIntoWalls)
{
    world.draw_level({"#####", "#@..#", "#####"});
    // An unknown wall is tried and found; a known one costs nothing.
    play(";8;8");
    EXPECT_TRUE(logged("壁が行く手をはばんでいるようだ。"));
    EXPECT_TRUE(logged("行く手に壁がある！"));
    EXPECT_TRUE(grid_info[0][1] & GRID_REMEMBERED);
    EXPECT_EQ(player.grid_y, 1);
    // Only the first bump took time: it came at game turn 10, the free bump
    // and the quit at 20.
    EXPECT_EQ(game_turn, 20);
}

TEST_F(GameLoop, RunAlongAnLShapedCorridorStopsAtTheRoomEntrance)
{
    world.draw_level({
        "###########",
        "#@.....####",
        "######.####",
        "######.####",
        "####.....##",
        "####.....##",
        "####.....##",
        "###########",
    });
    world.remember_all();
    play(".6");
    // Along the corridor, round the corner, and down to the last corridor
    // grid before the room opens up.
    EXPECT_EQ(player.grid_x, 6);
    EXPECT_EQ(player.grid_y, 3);
    EXPECT_EQ(player.run_steps, 0);
}

TEST_F(GameLoop, RunWithACountStopsAfterThatManySteps)
{
    world.draw_level({"############", "#@.........#", "############"});
    world.remember_all();
    play("03\r.6");
    EXPECT_EQ(player.grid_x, 4);
}

TEST_F(GameLoop, RestingCountsDownAndStaysForTheWholeRest)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    world.remember_all();
    play("R\b5\r");
    EXPECT_EQ(player.rest_count, 0);
    EXPECT_EQ(player.grid_x, 2);
    // Six turns of 100 energy: the command and five rested turns.
    EXPECT_GE(game_turn, 1 + 60 - 10);
}

TEST_F(GameLoop, RestAsNeededEndsWhenNothingIsLeftToRecover)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    player.stamina = 600;
    player.hit_points = 999;  // full once the maximum is worked out
    play("R\r");
    EXPECT_EQ(player.rest_count, 0);
    EXPECT_LE(game_turn, 1 + 30);
}

TEST_F(GameLoop, AKeyInterruptsALongRest)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    player_options.options[OPT_avoid_abort] = 0;
    // Hit points never fill up here: only the key ends the rest, looked for
    // once in 128 game turns even though the player acts on odd turns only.
    game_turn = 5;
    play("R\rx");
    EXPECT_TRUE(logged("中断しました。"));
    EXPECT_EQ(player.rest_count, 0);
    EXPECT_LE(game_turn, 5 + 10 + 128 + 10);
}

TEST_F(GameLoop, StairsChangeTheDepth)
{
    world.draw_level({"#####", "#.>.#", "#####"});
    world.draw_level({"", "  @"});
    world.draw_level({"#####", "#.>.#", "#####"});
    play(">");
    EXPECT_TRUE(logged("階段を下りて新たなる迷宮へと足を踏み入れた。"));
    EXPECT_EQ(player.depth, 2);
    EXPECT_TRUE(player.leaving);
    EXPECT_TRUE(player.playing);
    EXPECT_TRUE(player.create_up_stair);

    // Arriving by stairs puts an up staircase under the player.
    play("<");
    EXPECT_EQ(grid_terrain[1][2], play_world::T_UP_STAIR);
    EXPECT_TRUE(logged("階段を上って新たなる迷宮へと足を踏み入れた。"));
    EXPECT_EQ(player.depth, 1);
    EXPECT_EQ(player.max_depth, 2);
}

TEST_F(GameLoop, NoStairsHereAndNothingOnTheTopLevel)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    play(">");
    EXPECT_TRUE(logged("ここには下り階段が見当たらない。"));
    EXPECT_FALSE(player.playing);  // only the quit ended the level
    player.depth = 0;
    player.playing = 1;
    player.satiation = 9999;
    play("<");
    EXPECT_TRUE(logged("旅をするには満腹でなければ。"));
}

TEST_F(GameLoop, UnknownKeysShowTheHelpHintAndControlKeysDoNothing)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    // clang-format off
    struct key_case { const char* keys; bool hint; } cases[] = {
        {"H", true}, {"\x7f", true}, {"\x02", true}, {" ", false}, {"\x1b", false},
        {"\r", false}, {"\n", false}};
    // clang-format on
    for (const key_case& c : cases) {
        player.playing = 1;
        player.energy = 100;
        game_turn = 1;
        play(c.keys);
        EXPECT_EQ(screen.row_text(0) == " '?' でヘルプが表示されます。", c.hint) << int(c.keys[0]);
        EXPECT_EQ(game_turn, 1) << int(c.keys[0]);
    }
}

TEST_F(GameLoop, AFastPlayerActsTwiceInAGameTurn)
{
    world.draw_level({"#########", "#@......#", "#########"});
    world.remember_all();
    player.energy = 250 - 10;  // 250 after the first turn's gain
    player.speed = 110;
    screen.script_keys("s");
    screen.script_keys("s");
    arrive_on_level();
    run_game_turn();
    EXPECT_EQ(player.energy, 50);
    EXPECT_EQ(game_turn, 2);
}

TEST_F(GameLoop, ArrivingBelowTheSurfaceTellsTheLevelFeeling)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    level_feeling = 12;  // past the table: told, and kept, as the dullest
    arrive_on_level();
    EXPECT_TRUE(logged("なんて退屈なところだ..."));
    EXPECT_EQ(level_feeling, 10);

    const int told = count_logged_messages();
    player.depth = 0;  // the surface of this dungeon
    arrive_on_level();
    EXPECT_EQ(count_logged_messages(), told);
}

TEST_F(GameLoop, CtrlXEndsTheGameKeepingTheLevel)
{
    world.draw_level({"#####", "#.@.#", "#####"});
    int index = claim_item_slot();
    ASSERT_GT(index, 0);
    item_list[index].kind = 1;
    item_list[index].y = 1;
    item_list[index].x = 1;
    grid_item[1][1] = static_cast<std::int16_t>(index);
    screen.script_keys("s");
    play_levels();
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(item_count, 1);
    EXPECT_EQ(grid_item[1][1], index);
}

}  // namespace
