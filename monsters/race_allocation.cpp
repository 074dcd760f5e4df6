/*
 * Picks races by weighted draw from the allocation table. Each row has a base chance, a filtered
 * chance derived from it through the installed hook, and a working chance that every pick rewrites
 * for its own conditions before drawing. The filtered chances stay in force from one pick to the
 * next, so a caller that changes the hook directly must apply the filter again, and one that
 * installs a hook must remove it when done.
 */
#include "monsters/race_allocation.h"

#include <algorithm>

#include "data/allocation_tables.h"
#include "data/monster_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_summary.h"
#include "monsters/race_flags.h"
#include "support/random.h"

bool (*race_filter_hook)(int race) = nullptr;
std::int32_t escort_leader_race = 0;

namespace {

bool is_day()
{
    // The first half of every 100000 game turns is day: turn 149999 still is, turn 150000 is
    // night.
    return game_turn % 100000 < 50000;
}

// One weighted draw over the first `rows` rows by their working chances;
// the row's position.
int draw_row(int rows, std::uint32_t sum)
{
    // `sum` must be the total of these rows' chances and not 0. With chances 10, 0 and 30, a draw
    // of 15 passes the first row with 5 left, cannot stop at the empty second and lands on the
    // third.
    std::uint32_t left = random_below(sum);
    for (int i = 0; i < rows; i++) {
        if (left < race_allocation[i].chance) return i;
        left -= race_allocation[i].chance;
    }
    return rows - 1;
}

int divide_for_terrain(int chance, const monster_def& race)
{
    const std::uint8_t kinds = level_terrain_kinds;
    // The cuts add up: a chance of 100 on a level with water and lava falls to 25 and then 6 for a
    // race suited to neither. Integer division can bring a small chance to 0, which rules the race
    // out.
    if ((kinds & LEVEL_KIND_WATER) && !(race.flags2 & RF2_CAN_SWIM) &&
        !(race.flags3 & RF3_DEEP_DWELLER))
        chance /= 4;
    if ((kinds & LEVEL_KIND_LAVA) && !(race.flags3 & RF3_IM_FIRE)) chance /= 4;
    if ((kinds & LEVEL_KIND_ICE) && !(race.flags3 & RF3_IM_COLD)) chance /= 4;
    if ((kinds & LEVEL_KIND_ACID) && !(race.flags3 & RF3_IM_ACID)) chance /= 4;
    if ((kinds & LEVEL_KIND_CHASM) && !(race.flags2 & (RF2_CAN_CLIMB | RF2_CAN_FLY))) chance /= 4;
    return chance;
}

}  // namespace

void apply_race_filter()
{
    for (int i = 0; i < race_allocation_count; i++) {
        allocation_row& row = race_allocation[i];
        const bool accepted = race_filter_hook == nullptr || race_filter_hook(row.index);
        // Starts from base_chance, so filters replace one another instead of piling up.
        row.filtered_chance = accepted ? row.base_chance : 0;
    }
}

void set_race_filter(bool (*hook)(int race))
{
    race_filter_hook = hook;
    apply_race_filter();
}

int pick_race_for_level(int level)
{
    if (race_allocation == nullptr || race_allocation_count <= 0) return 0;
    if (level > 0) {
        for (int boost = 0; boost < 2; boost++) {
            // Two independent chances of 1 in 50, the second working on the raised level: 8
            // becomes 12, and then 17.
            if (random_below(50) == 0) level += std::min(level / 4 + 2, 5);
        }
    }

    const bool surface = dungeon_defs != nullptr && limits_record != nullptr &&
                         player.dungeon < limits_record->dungeon_count &&
                         player.depth == get_dungeon_top_depth(player.dungeon);
    const bool day = is_day();
    int rows = 0;
    std::uint32_t sum = 0;
    for (; rows < race_allocation_count; rows++) {
        allocation_row& row = race_allocation[rows];
        // Relies on the table being sorted by rising level. `rows` ends as the number of rows in
        // reach, which the draws below use as their limit.
        if (row.level > level) break;
        // Cleared before the tests, because a skipped row stays within the range of the draw and
        // would otherwise keep the chance of an earlier pick.
        row.chance = 0;
        const monster_def* race = lookup_race(row.index);
        if (race == nullptr) continue;
        if (level > 0 && row.level == 0) continue;
        if ((race->flags1 & RF1_UNIQUE) && race->alive >= race->max_alive) continue;
        if (race->flags1 & (RF1_QUESTOR | RF1_GUARDIAN)) continue;
        // Measured against the player's real depth, not the requested or raised level.
        if ((race->flags1 & RF1_FORCE_DEPTH) && race->level > player.depth) continue;
        if (surface && ((race->flags2 & RF2_MULTIPLY) || (race->flags1 & RF1_NEVER_MOVE) ||
                        (day && (race->flags3 & RF3_HURT_LITE)))) {
            continue;
        }
        row.chance = static_cast<std::uint8_t>(divide_for_terrain(row.filtered_chance, *race));
        sum += row.chance;
    }
    if (sum < 1) return 0;

    int chosen = draw_row(rows, sum);
    // One roll decides both extra draws: 40% of picks use one draw, 50% two and 10% three. The
    // highest level wins, and a tie goes to the later draw.
    const std::uint32_t p = random_below(100);
    if (p < 60) {
        const int second = draw_row(rows, sum);
        if (race_allocation[second].level >= race_allocation[chosen].level) chosen = second;
    }
    if (p < 10) {
        const int third = draw_row(rows, sum);
        if (race_allocation[third].level >= race_allocation[chosen].level) chosen = third;
    }
    return race_allocation[chosen].index;
}

int pick_polymorph_race(int race)
{
    const monster_def* old_race = lookup_race(race);
    if (old_race == nullptr || (old_race->flags1 & RF1_UNIQUE)) return race;
    if (race_allocation == nullptr) return race;

    const int level = old_race->level;
    // About a fifth either way plus one: level 30 allows 23 to 37.
    const int low = std::max(1, level - level / 5 - 1);
    const int high = std::min(level + level / 5 + 1, 128);
    std::uint32_t sum = 0;
    for (int i = 0; i < race_allocation_count; i++) {
        allocation_row& row = race_allocation[i];
        row.chance = 0;
        const monster_def* candidate = lookup_race(row.index);
        if (candidate == nullptr || row.base_chance == 0) continue;
        if (row.level < low || row.level > high) continue;
        if (row.index == race || (candidate->flags1 & RF1_UNIQUE)) continue;
        int chance = row.filtered_chance;
        // Rows in the outer half of either side are cut to a quarter. For level 30 that means
        // below 26 or above 33. A different symbol cuts the chance to a quarter again.
        if (row.level < (low + level) / 2) chance /= 4;
        if (row.level > (high + level) / 2) chance /= 4;
        if (candidate->default_symbol != old_race->default_symbol) chance /= 4;
        row.chance = static_cast<std::uint8_t>(chance);
        sum += row.chance;
    }
    if (sum == 0) return race;
    // This loop has no early exit, so every row has a fresh chance and the draw covers the whole
    // table.
    return race_allocation[draw_row(race_allocation_count, sum)].index;
}

bool race_allowed_in_dungeon(int race)
{
    const monster_def* def = lookup_race(race);
    if (def == nullptr || dungeon_defs == nullptr || player.dungeon >= limits_record->dungeon_count)
        return false;
    const dungeon_def& location = dungeon_defs[player.dungeon];
    const int symbol = location.resident_symbol;
    const int flag = location.resident_flag;
    if (symbol == 0 && flag == 0) return true;
    if (symbol != 0 && def->default_symbol == symbol) return true;
    // The flag counts from 1 across four 32-bit words: 40 becomes bit 39, which is bit 7 of
    // flags2. A matching symbol or a matching flag is enough on its own.
    if (flag >= 1 && flag <= 128) {
        const std::uint32_t words[4] = {def->flags1, def->flags2, def->flags3, def->spells1};
        const int bit = flag - 1;
        if (words[bit / 32] & (1u << (bit % 32))) return true;
    }
    return false;
}
