/*
 * Keeps one target for the player as a flag, a monster index and a grid in `player`, where index 0
 * with the flag set means a bare grid. The setters test a choice and either write all four fields
 * or clear them; is_target_valid tests again at each use, since a monster can move or vanish in
 * between. The wound words rest on the same live-slot lookup, which turns a bad index into null.
 */
#include "player/targets.h"

#include <cstdio>
#include <cstring>

#include "data/monster_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/projection_paths.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"

namespace {

const monster* live_monster(int index)
{
    // Slot 0 is refused like an index past the end, which leaves 0 free to mark a grid target.
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return nullptr;
    const monster& creature = monster_list[index];
    return creature.race != 0 ? &creature : nullptr;
}

const monster_def* race_of_index(int index)
{
    const monster* creature = live_monster(index);
    // The race number is checked at both ends before it indexes monster_defs; a dead slot and an
    // out-of-range race both give null.
    if (creature == nullptr || monster_defs == nullptr || limits_record == nullptr ||
        creature->race >= limits_record->race_count || creature->race < 0)
        return nullptr;
    return &monster_defs[creature->race];
}

void clear_target_fields()
{
    player.target_active = 0;
    player.target_monster = 0;
    player.target_grid_y = 0;
    player.target_grid_x = 0;
}

}  // namespace

bool is_monster_targetable(int index)
{
    const monster* creature = live_monster(index);
    if (creature == nullptr || !creature->visible) return false;
    if (player.hallucination_timer) return false;
    return can_project_to(player.grid_y, player.grid_x, creature->y, creature->x);
}

bool is_target_valid()
{
    if (!player.target_active) return false;
    if (player.target_monster == 0) return true;
    // Failure leaves the fields alone, so the same monster can hold as target again once it is
    // back in view.
    if (!is_monster_targetable(player.target_monster)) return false;
    const monster& creature = monster_list[player.target_monster];
    player.target_grid_y = creature.y;
    player.target_grid_x = creature.x;
    return true;
}

void set_target_monster(int index)
{
    // A refused index also drops the target held before.
    if (!is_monster_targetable(index)) {
        clear_target_fields();
        return;
    }
    const monster& creature = monster_list[index];
    player.target_active = 1;
    player.target_monster = static_cast<std::int16_t>(index);
    player.target_grid_y = creature.y;
    player.target_grid_x = creature.x;
}

void choose_target_grid(int y, int x)
{
    if (y < 1 || y > LEVEL_HEIGHT - 2 || x < 1 || x > LEVEL_WIDTH - 2) {
        clear_target_fields();
        return;
    }
    player.target_active = 1;
    player.target_monster = 0;
    player.target_grid_y = static_cast<std::int16_t>(y);
    player.target_grid_x = static_cast<std::int16_t>(x);
}

const char* describe_monster_wounds(int index, bool short_form)
{
    static const char* const living[2][5] = {
        {"無傷だ", "軽傷だ", "負傷している", "重傷だ", "半死半生だ"},
        {"無傷", "軽傷", "負傷", "重傷", "半死半生"},
    };
    static const char* const things[2][5] = {
        {"無ダメージだ", "小ダメージだ", "中ダメージだ", "大ダメージだ", "倒れかけだ"},
        {"無ダメージ", "小ダメージ", "中ダメージ", "大ダメージ", "倒れかけ"},
    };
    const monster* creature = live_monster(index);
    if (creature == nullptr) return "";
    const monster_def* race = race_of_index(index);
    const bool living_race =
        race == nullptr || !(race->flags3 & (RF3_DEMON | RF3_UNDEAD | RF3_DEEP_DWELLER));
    // Band 4 stays for a monster below a max_hp that is not positive, which must not reach the
    // division.
    int band = 4;
    if (creature->hp >= creature->max_hp) {
        band = 0;
    } else if (creature->max_hp > 0) {
        // Multiplying before dividing keeps the percentage: 29 of 50 hp gives 58 and band 2, 30 of
        // 50 gives 60 and band 1.
        const long percent = static_cast<long>(creature->hp) * 100 / creature->max_hp;
        band = percent >= 60 ? 1 : percent >= 25 ? 2 : percent >= 10 ? 3 : 4;
    }
    return (living_race ? living : things)[short_form ? 1 : 0][band];
}

const char* describe_monster_state_for_look(int index)
{
    static char state[80];
    std::snprintf(state, sizeof state, "%s", describe_monster_wounds(index, true));
    const monster* creature = live_monster(index);
    if (creature == nullptr) return state;
    const auto add = [](const char* word) {
        // strncat writes its terminator beyond the count, hence the minus one.
        std::strncat(state, word, sizeof state - std::strlen(state) - 1);
    };
    if (creature->sleep) add(",睡眠");
    if (creature->confusion) add(",混乱");
    if (creature->fear) add(",恐怖");
    if (creature->stun) add(",朦朧");
    return state;
}
