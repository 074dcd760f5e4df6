#include "game/player_record.h"

#include <cstring>
#include <type_traits>

player_record player;
player_options_record player_options;

// The wipe is a byte fill; the record must stay plain data for it.
static_assert(std::is_trivially_copyable_v<player_record>);

void reset_player() {
    std::memset(&player, 0, sizeof player);
    player.satiation = SATIATION_AT_BIRTH;
    player.stamina = STAMINA_AT_BIRTH;
}
