/*
 * Changes the player's stats in place and rolls the outcome of a nexus hit. Each stat has a
 * current value and a maximum in the player record, and the functions keep the maximum from
 * falling below the current value. Every stat change sets UPDATE_BONUSES in player.pending_update,
 * while a call that changes no stat leaves that flag alone. nexus_scramble_player passes its moves
 * on to the teleport functions and swaps stats itself.
 */
#include "effects/stat_changes.h"

#include <algorithm>
#include <utility>
#include <cstdint>

#include "game/pending_change_bits.h"
#include "effects/teleportation.h"
#include "game/player_record.h"
#include "monsters/monster_record.h"
#include "support/message_line.h"
#include "support/random.h"

bool raise_stat(int stat)
{
    if (stat < 0 || stat >= STAT_COUNT) return false;
    int value = player.stat_current[stat];
    if (value > 117) return false;
    if (value < 18) {
        value += random_below(100) < 25 ? 2 : 1;
    } else if (value < 116) {
        // The gain is k / 2 + 1 plus a roll of 0 to k - 1, so it shrinks near the top. At 18, k is
        // 26 and the gain 14 to 39; at 115, k is 2 and the result is cut to 117, leaving the last
        // point to the branch below.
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

namespace {

int lowered_value(int value, int amount)
{
    if (value > 18) {
        const int f = value / 4 - 3;
        // Takes amount percent of a number from f + 1 to 2 * f. At 118, f is 26, so amount 20
        // gives 5 to 10, which the floor of amount / 2 lifts to 10.
        int loss = amount * (static_cast<int>(random_below(static_cast<std::uint32_t>(f))) + f + 1) /
                   100;
        loss = std::max(loss, amount / 2);
        int result = value - loss;
        // One loss from above 18 goes no lower than 18, or 17 when amount is over 20.
        if (result < 18) result = amount > 20 ? 17 : 18;
        return std::max(result, 3);
    }
    int result = value - 1;
    if (amount > 20) result--;
    if (amount > 50) result--;
    if (amount > 90) result--;
    return std::max(result, 3);
}

}  // namespace

bool lower_stat(int stat, int amount, bool also_max)
{
    if (stat < 0 || stat >= STAT_COUNT) return false;
    const int current = player.stat_current[stat];
    const int maximum = player.stat_max[stat];
    int new_current = current;
    int new_maximum = maximum;
    if (current >= 4) new_current = lowered_value(current, amount);
    if (also_max && maximum > 3) {
        new_maximum = std::max(lowered_value(maximum, amount), new_current);
        // Two separate rolls could part equal values, so the maximum takes the current value's
        // result.
        if (current == maximum) new_maximum = new_current;
    }
    // A small amount can round to no loss: amount 1 at 19 gives 1 * 2 / 100 = 0.
    if (new_current == current && new_maximum == maximum) return false;
    player.stat_current[stat] = static_cast<std::int16_t>(new_current);
    player.stat_max[stat] = static_cast<std::int16_t>(new_maximum);
    player.pending_update |= UPDATE_BONUSES;
    return true;
}

bool mend_stat(int stat)
{
    if (stat < 0 || stat >= STAT_COUNT) return false;
    if (player.stat_current[stat] == player.stat_max[stat]) return false;
    player.stat_current[stat] = player.stat_max[stat];
    player.pending_update |= UPDATE_BONUSES;
    return true;
}

void nexus_scramble_player(int monster)
{
    switch (random_below(7)) {
    case 0:
    case 1:
    case 2:
        teleport_player_within(200);
        break;
    case 3:
    case 4:
        if (monster_list != nullptr && monster > 0 && monster < monster_list_top &&
            monster_list[monster].race != 0)
            teleport_player_near_spot(monster_list[monster].y, monster_list[monster].x);
        break;
    case 5:
        if (static_cast<int>(random_below(100)) < player.saving_throw) {
            show_message("しかし効力を跳ね返した！");
            break;
        }
        shift_player_level();
        break;
    default: {
        if (static_cast<int>(random_below(100)) < player.saving_throw) {
            show_message("しかし効力を跳ね返した！");
            break;
        }
        show_message("体がねじれ始めた...");
        const int first = static_cast<int>(random_below(STAT_COUNT));
        int second = first;
        while (second == first) second = static_cast<int>(random_below(STAT_COUNT));
        // Both arrays swap the same pair, so each current value stays with its maximum.
        std::swap(player.stat_current[first], player.stat_current[second]);
        std::swap(player.stat_max[first], player.stat_max[second]);
        player.pending_update |= UPDATE_BONUSES;
        break;
    }
    }
}
