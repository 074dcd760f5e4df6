#include "effects/stat_changes.h"

#include <algorithm>
#include <cstdint>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "support/random.h"

bool raise_stat(int stat)
{
    if (stat < 0 || stat >= STAT_COUNT) return false;
    int value = player.stat_current[stat];
    if (value > 117) return false;
    if (value < 18) {
        value += random_below(100) < 25 ? 2 : 1;
    } else if (value < 116) {
        int k = ((118 - value) / 2 + 3) / 2;
        value = std::min(
            117, value + static_cast<int>(random_below(static_cast<std::uint32_t>(k))) + k / 2 + 1);
    } else {
        value += 1;
    }
    player.stat_current[stat] = static_cast<std::int16_t>(value);
    if (player.stat_max[stat] < value) player.stat_max[stat] = static_cast<std::int16_t>(value);
    player.pending_update |= UPDATE_BONUSES;
    return true;
}
