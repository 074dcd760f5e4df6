#include "level/disturbance.h"

#include <cstdint>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/key_input.h"

namespace {

bool option_on(int option) {
    return player_options.options[option] != 0;
}
}  // namespace

void interrupt_player(bool stop_searching, int /*unused*/) {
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
        player.pending_update |= UPDATE_LIGHT;
    }
    if (stop_searching && player.searching_mode) {
        player.searching_mode = 0;
        player.pending_update |= UPDATE_BONUSES;
        player.pending_redraw |= REDRAW_STATE;
    }
    if (option_on(OPT_flush_disturb)) request_input_flush();
}

void track_monster_health(int monster_index) {
    player.health_monster = static_cast<std::int16_t>(monster_index);
    player.pending_redraw |= REDRAW_HEALTH_BAR;
}

void track_monster_race(int race_index) {
    player.recall_race = static_cast<std::int16_t>(race_index);
    player.pending_window |= WINDOW_MONSTER_RECALL;
}
