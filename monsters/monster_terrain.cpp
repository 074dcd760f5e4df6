/*
 * Decides how a monster race relates to the terrain of a grid: whether it can endure it, by which
 * kind of passage it enters, and whether it ends up above ground or hidden there. The endurance
 * test is the base. The passage classifier combines it with the race's movement flags, and the
 * cover update takes the resulting passage code and rewrites two mark bits on the monster. Surface
 * and daylight checks feed both endurance and cover. For some traps endurance is a fresh random
 * roll, so two calls with the same arguments can disagree.
 */
#include "monsters/monster_terrain.h"

#include "data/monster_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/race_flags.h"
#include "support/random.h"

namespace {

// Terrain that never hides a monster: a deep chasm shows what falls in.
constexpr int NEVER_HIDING_TERRAIN = TERRAIN_DEEP_CHASM;

// Returns null while the tables are not loaded or when the index is outside 0..terrain_count-1, so
// callers must test the result.
const terrain_def* terrain_record(int terrain)
{
    if (terrain_defs == nullptr || limits_record == nullptr) return nullptr;
    if (terrain < 0 || terrain >= limits_record->terrain_count) return nullptr;
    return &terrain_defs[terrain];
}

// A water trap endured by living in it, swimming or digging through it;
// `hot` water also asks for fire immunity.
bool endures_water(int terrain, const monster_def& race, bool hot, bool mud)
{
    bool fire_proof = (race.flags3 & RF3_IM_FIRE) != 0;
    if (hot && !fire_proof) return false;
    if (race.flags3 & RF3_DEEP_DWELLER) return true;
    bool swims = (race.flags2 & RF2_CAN_SWIM) && terrain_has(terrain, TF_CAN_SWIM);
    bool digs = (race.flags2 & RF2_CAN_DIG) && terrain_has(terrain, TF_CAN_DIG);
    // Cold water accepts either skill, but hot kinds need the matching one: a digger without
    // swimming endures hot mud and not hot water, a swimmer the reverse. A fire-proof deep dweller
    // has already passed.
    if (!hot) return swims || digs;
    return mud ? digs : swims;
}

// Matches the trap effect against the race's immunities. An effect that no case or range names
// counts as not endured, so a new effect keeps monsters out until it is added here.
bool endures_trap_effect(int terrain, const terrain_def& def, const monster_def& race)
{
    const std::uint32_t f2 = race.flags2;
    const std::uint32_t f3 = race.flags3;
    const int effect = def.trap_effect;
    switch (effect) {
    case EFFECT_NONE:
        return true;
    case EFFECT_ICE:
    case EFFECT_HURT:
    case EFFECT_UN_BONUS:
    case EFFECT_UN_POWER:
    case EFFECT_EAT_GOLD:
    case EFFECT_EAT_ITEM:
    case EFFECT_EAT_FOOD:
    case EFFECT_EAT_LITE:
        // These effects are endured only when the dice can do no damage: 2 dice of 6 sides give 12
        // and fail, 0 dice or 0 sides give 0 and pass.
        return def.trap_dice * def.trap_sides == 0;
    case EFFECT_POISON:
        return (f3 & RF3_IM_POIS) != 0;
    case EFFECT_ACID:
    case EFFECT_VAPOUR:
        return (f3 & RF3_IM_ACID) != 0;
    case EFFECT_ELEC:
        return (f3 & RF3_IM_ELEC) != 0;
    case EFFECT_FIRE:
    case EFFECT_SMOKE:
        return (f3 & RF3_IM_FIRE) != 0;
    case EFFECT_COLD:
        return (f3 & RF3_IM_COLD) != 0;
    case EFFECT_LAVA:
        return (f3 & RF3_RES_LAVA) != 0;
    case EFFECT_WATER_WEAK:
    case EFFECT_WATER:
        return endures_water(terrain, race, false, false);
    case EFFECT_BWATER:
    case EFFECT_STEAM:
        return endures_water(terrain, race, true, false);
    case EFFECT_BMUD:
        return endures_water(terrain, race, true, true);
    case EFFECT_CONFUSE:
    case EFFECT_BLIND:
        return (f3 & RF3_NO_CONF) != 0;
    case EFFECT_TERRIFY:
        return (f3 & RF3_NO_FEAR) != 0;
    case EFFECT_PARALYZE:
        return (f3 & RF3_NO_SLEEP) != 0;
    case EFFECT_FALL_MORE:
        return (f2 & RF2_CAN_FLY) != 0;
    case EFFECT_FALL:
    case EFFECT_FALL_SPIKE:
    case EFFECT_FALL_POISON:
        // Only a race that never moves endures a plain fall; flying does not help here, unlike the
        // case above.
        return (race.flags1 & RF1_NEVER_MOVE) != 0;
    default:
        break;
    }
    // Both ranges include their end points and rely on the effect numbers between them staying
    // contiguous.
    if ((effect >= EFFECT_LOSE_STR && effect <= EFFECT_LOSE_ALL) ||
        (effect >= EFFECT_EXP_10 && effect <= EFFECT_EXP_80)) {
        return (f3 & RF3_UNDEAD) != 0;
    }
    return false;
}

bool climbable_neighbour(int y, int x)
{
    for (int d = 0; d < 8; d++) {
        int ny = y + neighbour_dy[d];
        int nx = x + neighbour_dx[d];
        if (is_level_grid(ny, nx) && terrain_has(grid_terrain[ny][nx], TF_CAN_CLIMB)) return true;
    }
    return false;
}

}  // namespace

// The order of the tests matters, as the first one that applies decides. An unknown race or
// terrain is not endured.
bool can_race_endure_terrain(int terrain, int race_index)
{
    const monster_def* race = lookup_race(race_index);
    if (race == nullptr) return false;
    const terrain_def* def = terrain_record(terrain);
    if (def == nullptr) return false;

    const bool trap = terrain_has(terrain, TF_HIT_TRAP);
    // Tested ahead of the stupid shortcut, so a stupid race hurt by light still refuses an outdoor
    // trap by day.
    if (is_surface_daylight() && terrain_has(terrain, TF_OUTSIDE) &&
        (race->flags3 & RF3_HURT_LITE)) {
        return false;
    }
    if (trap && (race->flags2 & RF2_STUPID)) return true;
    if (def->spell != 0) return false;
    // A race neither stupid nor smart accepts a trap on 5 rolls in 100, whatever its effect; only
    // a smart race goes on to compare the effect with its immunities.
    if (trap && !(race->flags2 & RF2_SMART)) return random_below(100) < 5;
    if (def->trap_method == 0) return true;
    return endures_trap_effect(terrain, *def, *race);
}

// Tries the special ways of moving in order of preference and returns the first that fits, so
// moving a test changes the code of races with several abilities.
int classify_monster_passage(int y, int x, int race_index)
{
    const monster_def* race = lookup_race(race_index);
    if (race == nullptr || !is_level_grid(y, x)) return PASSAGE_NONE;
    const int terrain = grid_terrain[y][x];
    const std::uint32_t f2 = race->flags2;
    const std::uint32_t f3 = race->flags3;

    bool endures = can_race_endure_terrain(terrain, race_index);
    // An item lying on a trap grid overrides a failed endurance test, including the random one.
    if (grid_item[y][x] != 0 && terrain_has(terrain, TF_HIT_TRAP)) endures = true;

    if (endures && (f2 & RF2_PASS_WALL)) return PASSAGE_PASS_WALL;
    if (endures && (f2 & RF2_CAN_SWIM) && terrain_has(terrain, TF_CAN_SWIM)) return PASSAGE_SWIM;
    // Reached only when swimming was not possible, so a race bound to water finds other grids
    // deadly. The flying test below works the same way.
    if (f2 & RF2_MUST_SWIM) return PASSAGE_DEADLY;
    if (endures && (f2 & RF2_CAN_DIG) && terrain_has(terrain, TF_CAN_DIG)) return PASSAGE_DIG;
    if (endures && (f3 & RF3_DEEP_DWELLER) &&
        (terrain_has(terrain, TF_DEEP) || terrain_has(terrain, TF_FILLED))) {
        return PASSAGE_DEEP;
    }
    if (endures && (f3 & RF3_OOZE) && terrain_has(terrain, TF_CAN_OOZE)) return PASSAGE_OOZE;
    // Flight does not ask for endurance: a flier crosses terrain that it could not stand in.
    if ((f2 & RF2_CAN_FLY) && terrain_has(terrain, TF_CAN_FLY)) return PASSAGE_FLY;
    if (f2 & RF2_MUST_FLY) return PASSAGE_DEADLY;
    if (f2 & RF2_CAN_CLIMB) {
        if (terrain_has(terrain, TF_EASY_CLIMB)) return PASSAGE_CLIMB;
        // Open air can be climbed through when one of the eight grids around it offers a hold.
        if (terrain_has(terrain, TF_CAN_FLY) && climbable_neighbour(y, x)) return PASSAGE_CLIMB;
    }

    // What covers or bridges the grid decides whether the race can stay.
    if (terrain_has(terrain, TF_COVERED) || terrain_has(terrain, TF_BRIDGED)) {
        // Replaces the earlier answer completely, including the one forced by an item, with that
        // for the terrain named by mimic.
        endures = can_race_endure_terrain(terrain_defs[terrain].mimic, race_index);
    }

    if (terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_EASY_CLIMB)) {
        if (!endures) return PASSAGE_DEADLY;
        // Deep or filled terrain stays deadly even when endured, since races able to use it have
        // normally returned above.
        if (terrain_has(terrain, TF_DEEP) || terrain_has(terrain, TF_FILLED)) return PASSAGE_DEADLY;
        if (!terrain_has(terrain, TF_MOVE)) return PASSAGE_CLIMB;
        return PASSAGE_WALK;
    }
    return PASSAGE_NONE;
}

// Expects the passage code for this same grid. The above-ground mark is settled first because
// sneaking into hiding depends on it.
void update_monster_cover(int y, int x, int code, monster& creature)
{
    if (!is_level_grid(y, x)) return;
    const int terrain = grid_terrain[y][x];
    const monster_def* race = lookup_race(creature.race);
    const std::uint32_t f2 = race != nullptr ? race->flags2 : 0;

    const bool above = (creature.marks & MARK_ABOVE_GROUND) != 0;
    const bool easy_climb = terrain_has(terrain, TF_EASY_CLIMB);
    if (above || !terrain_has(terrain, TF_MOVE) || easy_climb || code == PASSAGE_PASS_WALL) {
        if (easy_climb || code == PASSAGE_FLY || code == PASSAGE_CLIMB) {
            creature.marks |= MARK_ABOVE_GROUND;
        } else if (!(on_surface() && !terrain_has(terrain, TF_OUTSIDE))) {
            creature.marks &= static_cast<std::uint16_t>(~MARK_ABOVE_GROUND);
        }
    }

    // KEEP leaves the hidden mark untouched, so a monster on covered terrain stays hidden or
    // visible as it arrived. An unknown race fails the endurance test and ends up visible.
    enum { CLEAR, SET, KEEP } hidden = CLEAR;
    if (!can_race_endure_terrain(terrain, creature.race)) {
        hidden = CLEAR;
    } else if (terrain == NEVER_HIDING_TERRAIN) {
        hidden = CLEAR;
    } else if (code == PASSAGE_PASS_WALL) {
        hidden = SET;
    } else if (terrain_has(terrain, TF_COVERED)) {
        hidden = KEEP;
    } else if (terrain_has(terrain, TF_HIDE_SNEAK) && (f2 & RF2_SNEAKY) &&
               !(creature.marks & MARK_ABOVE_GROUND)) {
        hidden = SET;
    } else if (terrain_has(terrain, TF_HIDE_DIG) && code == PASSAGE_DIG) {
        hidden = SET;
    } else if (terrain_has(terrain, TF_HIDE_SWIM) && code == PASSAGE_SWIM) {
        hidden = SET;
    } else if (terrain_has(terrain, TF_EASY_HIDE)) {
        hidden = terrain_has(terrain, TF_BRIDGED) ? KEEP : SET;
    }
    if (hidden == SET) creature.marks |= MARK_HIDDEN;
    if (hidden == CLEAR) creature.marks &= static_cast<std::uint16_t>(~MARK_HIDDEN);
}

bool on_surface()
{
    if (dungeon_defs == nullptr || limits_record == nullptr) return false;
    if (player.dungeon >= limits_record->dungeon_count) return false;
    // The surface is the top depth of the current dungeon, which need not be zero.
    return player.depth == get_dungeon_top_depth(player.dungeon);
}

bool is_surface_daylight()
{
    // Each cycle of 100000 turns starts with its day half: turn 149999 leaves 49999 and is day,
    // turn 150000 leaves 50000 and is night.
    return on_surface() && game_turn % 100000 < 50000;
}
