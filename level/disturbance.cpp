/*
 * Stops the player's multi-turn actions and sets what the health bar and recall window follow,
 * mostly by changing the player record and adding pending bits to it, so several calls can merge
 * into one later refresh.
 */
#include "level/disturbance.h"

#include <cstdint>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "screens/option_table.h"
#include "support/key_input.h"

namespace {

bool option_on(int option)
{
    return player_options.options[option] != 0;
}
}  // namespace

void interrupt_player(bool stop_searching, int /*unused*/)
{
    // Each counter is tested first, so interrupting an idle player queues no state redraw.
    if (player.command_repeat != 0) {
        player.command_repeat = 0;
        player.pending_redraw |= REDRAW_STATE;
    }
    if (player.rest_count != 0) {
        player.rest_count = 0;
        player.pending_redraw |= REDRAW_STATE;
    }
    if (player.run_steps != 0) {
        player.run_steps = 0;
        // The run kept the panel still; bring it back round the player.
        if (option_on(OPT_center_player) && option_on(OPT_run_avoid_center)) keep_player_in_panel();
        player.pending_update |= UPDATE_LIGHT;
        // A hidden player shows again.
        if (option_on(OPT_hidden_player)) redraw_grid(player.grid_y, player.grid_x);
    }
    // With stop_searching false, searching mode survives the interruption.
    if (stop_searching && player.searching_mode) {
        player.searching_mode = 0;
        player.pending_update |= UPDATE_BONUSES;
        player.pending_redraw |= REDRAW_STATE;
    }
    // Reached even when nothing was stopped, so every call restarts the count of quiet turns.
    if (option_on(OPT_flush_disturb)) request_input_flush();
    // "easy_search" waits for twenty quiet turns from here.
    player.last_disturbance_turn = game_turn;
}

void track_monster_health(int monster_index)
{
    player.health_monster = static_cast<std::int16_t>(monster_index);
    // Set even for an unchanged index, so tracking the same monster again still refreshes the bar.
    player.pending_redraw |= REDRAW_HEALTH_BAR;
}

void track_monster_race(int race_index)
{
    player.recall_race = static_cast<std::int16_t>(race_index);
    player.pending_window |= WINDOW_MONSTER_RECALL;
}
