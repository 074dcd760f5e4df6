#include "level/disturbance.h"

#include <cstdint>

#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/key_input.h"

// Bits of the pending-change words this file raises.
namespace {
constexpr std::uint32_t update_bonuses = 1u << 0;
constexpr std::uint32_t update_light = 1u << 1;
constexpr std::uint32_t redraw_health_bar = 1u << 11;
constexpr std::uint32_t redraw_state = 1u << 20;
constexpr std::uint32_t window_monster_recall = 1u << 8;

bool option_on(int option) {
    return player_options.options[option] != 0;
}
}  // namespace

void interrupt_player(bool stop_searching, int /*unused*/) {
    if (player.command_repeat != 0) {
        player.command_repeat = 0;
        player.pending_redraw |= redraw_state;
    }
    if (player.rest_count != 0) {
        player.rest_count = 0;
        player.pending_redraw |= redraw_state;
    }
    if (player.run_steps != 0) {
        player.run_steps = 0;
        player.pending_update |= update_light;
    }
    if (stop_searching && player.searching_mode) {
        player.searching_mode = 0;
        player.pending_update |= update_bonuses;
        player.pending_redraw |= redraw_state;
    }
    if (option_on(OPT_flush_disturb)) request_input_flush();
}

void track_monster_health(int monster_index) {
    player.health_monster = static_cast<std::int16_t>(monster_index);
    player.pending_redraw |= redraw_health_bar;
}

void track_monster_race(int race_index) {
    player.recall_race = static_cast<std::int16_t>(race_index);
    player.pending_window |= window_monster_recall;
}
