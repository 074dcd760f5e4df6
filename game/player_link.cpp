#include "support/player_link.h"

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/inscribed_commands.h"
#include "player/pending_changes.h"

// clang-format off
const player_link_record player_link = {
    player_options.options,
    &player.command_key,
    &player.command_count,
    &player.command_direction,
    &player.queued_command,
    &character_ready,
    &player.is_dead,
    &player.pending_window,
    WINDOW_MESSAGES,
    handle_window_flags,
    confirm_inscribed_command,
};
// clang-format on
