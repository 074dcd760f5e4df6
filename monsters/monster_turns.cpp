/*
 * Gives monsters their upkeep, their energy and their turns. A pass marks each monster it handles,
 * so a second pass skips it until the marks are cleared; on every tenth game turn the timers run
 * before the energy is added, and 100 energy buys one turn. A turn first decides whether the
 * monster is active, then tries breeding, a spell and a move, and ends with the first that
 * succeeds. Terrain, auras and spells can kill the monster midway, so its slot is checked again
 * after them.
 */
#include "monsters/monster_turns.h"

#include <algorithm>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/projection_monster.h"
#include "game/energy_table.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_goals.h"
#include "monsters/monster_names.h"
#include "monsters/monster_spell_choice.h"
#include "monsters/monster_spell_effects.h"
#include "monsters/monster_record.h"
#include "monsters/monster_steps.h"
#include "monsters/monster_summoning.h"
#include "monsters/monster_terrain.h"
#include "monsters/monster_traps.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "player/bonus_calculation.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

// The keep_distance value of a monster in flight. It counts as fleeing with this value even when
// its fear counter is 0.
constexpr int FLEEING = 25;

const monster_def* race_of_monster(const monster& creature)
{
    if (monster_defs == nullptr || limits_record == nullptr) return nullptr;
    if (creature.race <= 0 || creature.race >= limits_record->race_count) return nullptr;
    return &monster_defs[creature.race];
}

// A slot that no longer holds a live monster: whatever hurt it may have
// killed it, and a dead monster does nothing more.
bool is_gone(int index)
{
    return monster_list == nullptr || index <= 0 || index >= monster_list_capacity ||
           monster_list[index].race == 0;
}

// Shows a text naming the monster once (a "%^s" or "%s" in it).
void say_about(const monster& creature, const char* format)
{
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    show_message_format(format, name);
}

void count_up(std::uint8_t& counter)
{
    // Stops at 255, where one more step would wrap the byte to 0 and lose the count.
    if (counter < 255) counter++;
}

void redraw_health_if_tracked(int index)
{
    if (player.health_monster == index) player.pending_redraw |= REDRAW_HEALTH_BAR;
}

// Counts a counter down by `reduction`; true when it has run out.
template <typename Counter>
bool count_down(Counter& counter, int reduction)
{
    // Strictly greater, so a counter of 5 reduced by 5 has run out and returns true, while 5
    // reduced by 2 leaves 3 and returns false.
    if (counter > reduction) {
        counter = static_cast<Counter>(counter - reduction);
        return false;
    }
    counter = 0;
    return true;
}

void emerge_from_terrain(int index)
{
    monster& creature = monster_list[index];
    if (!(creature.marks & MARK_HIDDEN)) return;
    // The mark goes before the refresh, so that visibility is judged for a monster in the open.
    // The message follows only if the player then sees it.
    creature.marks &= static_cast<std::uint16_t>(~MARK_HIDDEN);
    refresh_monster_visibility(index, false);
    if (!creature.visible) return;
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    const int terrain = grid_terrain[creature.y][creature.x];
    const char* terrain_name = "";
    if (terrain_defs != nullptr && terrain_names != nullptr && terrain >= 0 &&
        terrain < limits_record->terrain_count) {
        const terrain_def& def = terrain_defs[terrain];
        // Names are offsets into one text block; a display name of 0 falls back to the plain name.
        terrain_name = terrain_names + (def.display_name != 0 ? def.display_name : def.name);
    }
    show_message_format("%^sが%sから現れた。", name, terrain_name);
}

}  // namespace

void run_monsters_with_energy(std::uint8_t minimum)
{
    if (monster_list == nullptr) return;
    const bool tick = game_turn % 10 == 0;
    const bool regenerate = tick && game_turn % 100 == 0;
    // The top is read once, so slots beyond it that fill during the pass are not visited until a
    // later one.
    for (int index = monster_list_top - 1; index >= 1; index--) {
        if (player.leaving) break;
        monster& creature = monster_list[index];
        if (creature.race == 0 || (creature.marks & MARK_TURN_DONE)) continue;
        // Left unmarked, so the later pass with a lower minimum still takes it. With a minimum of
        // 41, a monster with 40 energy waits.
        if (creature.energy < minimum) continue;

        creature.marks |= MARK_TURN_DONE;
        if (tick) {
            tick_monster_timers(index, regenerate);
            // A monster killed by its upkeep gets neither energy nor a turn.
            if (is_gone(index)) continue;
        }
        creature.energy =
            static_cast<std::uint8_t>(creature.energy + energy_for_speed(creature.speed));
        // The surplus is carried over: 95 energy plus a gain of 10 makes 105, which pays for a
        // turn and leaves 5.
        if (creature.energy >= 100) {
            creature.energy = static_cast<std::uint8_t>(creature.energy - 100);
            run_monster_turn(index);
        }
    }
}

void clear_monster_turn_marks()
{
    if (monster_list == nullptr) return;
    for (int index = 1; index < monster_list_top; index++)
        monster_list[index].marks &= static_cast<std::uint16_t>(~MARK_TURN_DONE);
}

namespace {

// A monster on a grid it cannot live on: the open sky's daylight burns a
// light-hater, the terrain's trap goes off, or else it chokes.
void hurt_by_terrain(int index)
{
    const monster& creature = monster_list[index];
    const int y = creature.y;
    const int x = creature.x;
    const int terrain = grid_terrain[y][x];
    // Used without a null check: the caller has already returned for a monster whose race cannot
    // be looked up.
    const monster_def* race = race_of_monster(creature);
    if (is_surface_daylight() && (race->flags3 & RF3_HURT_LITE) && terrain_has(terrain, TF_OUTSIDE)) {
        apply_projection_to_monster(0, 0, y, x, roll_dice(4, 6), EFFECT_LITE);
    } else if (terrain_defs[terrain].trap_method != 0 && !terrain_has(terrain, TF_HIT_TRAP)) {
        // spring_trap_on_monster does nothing while "variant_hit_traps" is off, so in that case
        // this branch does no harm. A TF_HIT_TRAP terrain is not set off here but falls through to
        // the last branch.
        spring_trap_on_monster(index, y, x);
    } else {
        apply_projection_to_monster(0, 0, y, x, roll_dice(4, 6), EFFECT_SUFFOCATE);
    }
}

}  // namespace

void tick_monster_timers(int index, bool regenerate)
{
    if (is_gone(index)) return;
    monster& creature = monster_list[index];
    const monster_def* race = race_of_monster(creature);
    if (race == nullptr) return;

    if (creature.summon_timer > 0) creature.summon_timer--;

    if (classify_monster_passage(creature.y, creature.x, creature.race) < 0) {
        // A sleeper gets no turn in run_monster_turn, so it must be awake to be able to leave the
        // deadly grid.
        creature.sleep = 0;
        hurt_by_terrain(index);
        if (is_gone(index)) return;
        emerge_from_terrain(index);
    }

    if (regenerate && creature.hp < creature.max_hp) {
        // One hundredth of the maximum, but at least 1: a maximum of 350 gives 3 points, or 6 with
        // RF2_REGENERATE.
        int gain = std::max(creature.max_hp / 100, 1);
        if (race->flags2 & RF2_REGENERATE) gain *= 2;
        creature.hp = static_cast<std::int16_t>(
            std::min(creature.hp + gain, static_cast<int>(creature.max_hp)));
        // Zero makes run_monster_turn work out the ranges anew, now for a healthy monster.
        if (creature.hp == creature.max_hp) creature.keep_distance = 0;
    }

    if (creature.sleep > 0 && creature.distance <= race->vision) {
        const std::uint64_t n = random_below(1024);
        // Within the race's vision an aggravating player wakes the monster at once, whatever the
        // noise roll says.
        if (player.abilities[ABILITY_AGGRAVATE]) {
            creature.sleep = 0;
            // The cube makes noise count steeply: a stealth_noise of 1,000,000 lets n from 0 to
            // 100 pass, about one tick in ten.
            if (creature.visible) say_about(creature, "%^sが目を覚ました。");
        } else if (n * n * n <= player.stealth_noise) {
            // Distance 0 never happens to a monster beside the player, but
            // must not divide by zero if it does.
            const int distance = std::max<int>(creature.distance, 1);
            // Nearness wakes faster: distance 10 takes 10 off the sleep, distance 30 takes 3, and
            // from 50 on it is 1.
            const int reduction = distance < 50 ? 100 / distance : 1;
            race_lore* lore = lore_of(creature.race);
            if (creature.sleep > reduction) {
                creature.sleep = static_cast<std::int16_t>(creature.sleep - reduction);
                if (creature.visible && lore != nullptr) count_up(lore->ignore_count);
            } else {
                creature.sleep = 0;
                if (creature.visible) {
                    say_about(creature, "%^sが目を覚ました。");
                    redraw_health_if_tracked(index);
                    if (lore != nullptr) count_up(lore->wake_count);
                }
            }
        }
    }

    if (creature.sleep == 0 && (race->flags2 & RF2_HAS_AURA)) {
        cast_monster_spell(index, creature.y, creature.x, MONSTER_SPELL_AURA);
        // The aura is cast on the monster's own grid, and nothing below may touch the slot if it
        // is free afterwards.
        if (is_gone(index)) return;
    }

    if (creature.stun > 0) {
        // Either the whole stun goes or a single point. At level 23 the chance of shaking it all
        // off is 33 in 330, one in ten for each tick.
        const int reduction =
            static_cast<int>(random_below(330)) < race->level + 10 ? creature.stun : 1;
        if (count_down(creature.stun, reduction) && creature.visible)
            say_about(creature, "%^sは朦朧状態から立ち直った。");
    }
    if (creature.confusion > 0) {
        // Higher levels recover faster: level 30 loses 1 to 4 points. Fear below works alike with
        // level / 20, so level 40 loses 1 to 3.
        const int reduction = static_cast<int>(random_below(race->level / 10 + 1)) + 1;
        if (count_down(creature.confusion, reduction) && creature.visible)
            say_about(creature, "%^sは混乱から立ち直った。");
    }
    if (creature.fear > 0) {
        const int reduction = static_cast<int>(random_below(race->level / 20 + 1)) + 1;
        if (count_down(creature.fear, reduction)) {
            // The ranges must be renewed before the message, which is held back if the new
            // keep_distance still has the monster fleeing.
            set_monster_ranges(creature);
            if (creature.visible && creature.keep_distance != FLEEING)
                say_about(creature, "%^sは勇気を取り戻した。");
        }
    }

    const int race_speed = race->speed;
    // Only a gap of more than 4 counts as slowed or hasted. For a race speed of 20, 15 is slow and
    // 16 is left alone. The return to normal is a jump, not a gradual step, with 1 chance in 67
    // from slow and 1 in 100 from fast.
    if (creature.speed + 4 < race_speed) {
        if (random_below(67) == 0) {
            creature.speed = static_cast<std::uint8_t>(race_speed);
            if (creature.visible) say_about(creature, "%sの動きが遅くなくなった。");
        }
    } else if (creature.speed > race_speed + 4) {
        if (random_below(100) == 0) {
            creature.speed = static_cast<std::uint8_t>(race_speed);
            if (creature.visible) say_about(creature, "%sの動きが速くなくなった。");
        }
    }

    redraw_health_if_tracked(index);
}

void run_monster_turn(int index)
{
    if (is_gone(index)) return;
    monster& creature = monster_list[index];
    const monster_def* race = race_of_monster(creature);
    if (race == nullptr) return;

    creature.marks &= static_cast<std::uint16_t>(~MARK_PUSHED);
    if (creature.sleep > 0) return;
    // A distance of 0 stands for ranges not yet worked out, or reset by full healing.
    if (creature.keep_distance == 0) set_monster_ranges(creature);

    const bool goal_set = creature.goal_y != 0 && creature.goal_x != 0;
    // Not simply the opposite of goal_set: a goal with just one zero coordinate is neither, so it
    // does not activate the monster but does keep an active one from stopping.
    const bool goal_unset = creature.goal_y == 0 && creature.goal_x == 0;
    const bool scent_here = scent_map[creature.y][creature.x] != 0;
    if (creature.marks & MARK_ACTIVE) {
        // Stopping is harder than starting. With a vision of 20, a monster at distance 22 stays
        // active, though the same distance would not activate an idle one.
        if (creature.distance >= 25 && creature.distance > race->vision && goal_unset &&
            (!scent_here || !can_follow_scent(creature)))
            creature.marks &= static_cast<std::uint16_t>(~MARK_ACTIVE);
    } else if (creature.distance <= race->vision || goal_set ||
               (creature.marks & MARK_TOWN_WANDERER) ||
               (scent_here && can_follow_scent(creature))) {
        creature.marks |= MARK_ACTIVE;
    }
    if (!(creature.marks & MARK_ACTIVE)) return;

    redraw_health_if_tracked(index);

    if ((race->flags2 & RF2_MULTIPLY) && breeder_count < 100) {
        int crowd = 0;
        for (int y = creature.y - 1; y <= creature.y + 1; y++) {
            for (int x = creature.x - 1; x <= creature.x + 1; x++) {
                // The monster's own grid is included, so the crowd is at least 1 and the draw
                // below gets a range above zero. Alone it breeds 1 time in 8, with two neighbours
                // 1 time in 24, and with three or more not at all.
                if (is_level_grid(y, x) && grid_monster[y][x] > 0) crowd++;
            }
        }
        if (crowd < 4 && random_below(8 * crowd) == 0 && breed_monster(index)) {
            if (monster_list[index].visible)
                learn_race_flags(creature.race, LORE_FLAGS2, RF2_MULTIPLY);
            return;
        }
    }

    if (try_monster_spellcast(index)) return;
    if (is_gone(index)) return;

    bool random_move = false;
    const std::uint32_t random_flags = race->flags1 & (RF1_RAND_25 | RF1_RAND_50);
    // Beside the player no random step is taken. Further off, the two flags add up, so a race with
    // both moves at random 75% of the time.
    if (random_flags != 0 && creature.distance > 1) {
        const std::uint32_t chance =
            ((random_flags & RF1_RAND_25) ? 25 : 0) + ((random_flags & RF1_RAND_50) ? 50 : 0);
        if (random_below(100) < chance) {
            random_move = true;
            if (creature.visible) learn_race_flags(creature.race, LORE_FLAGS1, random_flags);
        }
    }

    const bool wanderer = creature.marks & MARK_TOWN_WANDERER;
    // A wanderer picks a new destination when it has none or stands on a TF_ENTER grid; if none is
    // found, its turn ends here.
    if (wanderer && (creature.goal_y == 0 || creature.goal_x == 0 ||
                     terrain_has(grid_terrain[creature.y][creature.x], TF_ENTER))) {
        pick_town_destination(creature);
        if (creature.goal_y == 0 || creature.goal_x == 0) return;
    }

    int target_y = creature.y;
    int target_x = creature.x;
    bool fleeing = false;
    // Confusion takes precedence and picks a neighbour blindly, without rating the grid as a
    // random move does.
    if (creature.confusion > 0) {
        const int n = static_cast<int>(random_below(8));
        target_y = creature.y + neighbour_dy[n];
        target_x = creature.x + neighbour_dx[n];
    } else if (random_move) {
        // All eight neighbours are tried in order from a random start, and the first with a
        // positive rating wins. Without one the turn is over.
        const int start = static_cast<int>(random_below(8));
        bool found = false;
        for (int i = 0; i < 8 && !found; i++) {
            const int n = (start + i) % 8;
            const int y = creature.y + neighbour_dy[n];
            const int x = creature.x + neighbour_dx[n];
            if (rate_grid_for_monster(creature, y, x, nullptr) > 0) {
                target_y = y;
                target_x = x;
                found = true;
            }
        }
        if (!found) return;
        // Set here because this branch bypasses choose_monster_goal, which would otherwise fill it
        // in for the step below.
        fleeing = !(race->flags1 & RF1_NEVER_MOVE) &&
                  (creature.keep_distance == FLEEING || creature.fear > 0);
    } else if (!choose_monster_goal(creature, &target_y, &target_x, &fleeing, wanderer)) {
        return;
    }

    bool bash = false;
    // The step chooser gets the target by pointer and may replace it, so the move uses the values
    // as they stand after the call.
    if (choose_monster_step(creature, &target_y, &target_x, fleeing, &bash))
        perform_monster_move(index, target_y, target_x, bash);
}
