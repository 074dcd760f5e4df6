/*
 * Checks what an interruption does to a repeated command, a rest, a run and searching mode, and
 * how tracking a monster or race stores its target and asks for a redraw. The tests call the
 * functions on the global player record and read the results back from its fields. That record,
 * the options and the key reader's modes outlive a test, so the fixture clears them first, and the
 * table test clears the player again before each row.
 */
#include "level/disturbance.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/game_state.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/key_input.h"

namespace {

// The pending-change bits an interruption raises.
constexpr std::uint32_t update_bonuses = 1u << 0;
constexpr std::uint32_t update_light = 1u << 1;
constexpr std::uint32_t redraw_health_bar = 1u << 11;
constexpr std::uint32_t redraw_state = 1u << 20;
constexpr std::uint32_t window_monster_recall = 1u << 8;

class Disturbance : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_player();
        std::memset(&player_options, 0, sizeof player_options);
        key_reader_modes = {};
    }
};

TEST_F(Disturbance, InterruptionEndsWhatRunsOverTurns)
{
    struct interrupt_case {
        const char* name;
        std::int16_t repeat, rest, run;
        bool searching, stop_searching;
        std::uint32_t update, redraw;
        bool still_searching;
    } cases[] = {
        {"idle", 0, 0, 0, false, true, 0, 0, false},
        {"repeating", 5, 0, 0, false, false, 0, redraw_state, false},
        {"resting", 0, 30, 0, false, false, 0, redraw_state, false},
        {"running", 0, 0, 12, false, false, update_light, 0, false},
        {"searching, kept", 0, 0, 0, true, false, 0, 0, true},
        {"searching, stopped", 0, 0, 0, true, true, update_bonuses, redraw_state, false},
        {"everything at once", 2, 9, 4, true, true, update_light | update_bonuses, redraw_state,
         false},
    };
    for (const interrupt_case& c : cases) {
        reset_player();
        // A different turn per row, 4000 to 4006, so a stamp left by an earlier row cannot satisfy
        // the check on last_disturbance_turn.
        game_turn = 4000 + static_cast<int>(&c - cases);
        player.command_repeat = c.repeat;
        player.rest_count = c.rest;
        player.run_steps = c.run;
        player.run_direction = 6;
        player.searching_mode = c.searching;
        player.pending_update = 1u << 30;  // untouched bits stay
        interrupt_player(c.stop_searching);
        EXPECT_EQ(player.command_repeat, 0) << c.name;
        EXPECT_EQ(player.rest_count, 0) << c.name;
        EXPECT_EQ(player.run_steps, 0) << c.name;
        EXPECT_EQ(player.run_direction, 6) << c.name;
        EXPECT_EQ(player.searching_mode != 0, c.still_searching) << c.name;
        // Equality rather than a bit test: it also fails when an unexpected bit is raised. The
        // last row needs light for the run and bonuses for the search, combined with bit 30.
        EXPECT_EQ(player.pending_update, c.update | (1u << 30)) << c.name;
        EXPECT_EQ(player.pending_redraw, c.redraw) << c.name;
        EXPECT_EQ(player.pending_window, 0u) << c.name;
        EXPECT_FALSE(key_reader_modes.key_flush_request) << c.name;
        // Even an idle player's interruption restarts the quiet count.
        EXPECT_EQ(player.last_disturbance_turn, game_turn) << c.name;
    }
}

TEST_F(Disturbance, FlushDisturbDiscardsTypedAheadKeys)
{
    player_options.options[OPT_flush_disturb] = 1;
    // The player is idle here, so the key flush is the sole request expected; no redraw or update
    // bit may come with it.
    interrupt_player(false, 123);
    EXPECT_TRUE(key_reader_modes.key_flush_request);
    EXPECT_EQ(player.pending_redraw, 0u);
    EXPECT_EQ(player.pending_update, 0u);
}

TEST_F(Disturbance, TrackingStoresAndRequestsItsRedraw)
{
    track_monster_health(17);
    EXPECT_EQ(player.health_monster, 17);
    EXPECT_EQ(player.pending_redraw, redraw_health_bar);
    track_monster_health(0);
    EXPECT_EQ(player.health_monster, 0);

    track_monster_race(412);
    EXPECT_EQ(player.recall_race, 412);
    EXPECT_EQ(player.pending_window, window_monster_recall);
    // Still set from the health calls above, since nothing has handled the pending bits; tracking
    // a race must add its window bit without disturbing them.
    EXPECT_EQ(player.pending_redraw, redraw_health_bar);
}

}  // namespace
