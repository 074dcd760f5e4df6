/*
 * Carries one object from the player's hand to the ground. Both commands choose an item, let
 * prepare_missile ask for a direction and split a single copy off the stack, fill a
 * missile_numbers with their own formulas, and pass it to fly_missile. The flight walks a
 * projection path grid by grid, tries strike_with_missile on each monster that is not hidden, and
 * scatters the copy where it stopped. The order matters: nothing is taken from the stack until the
 * prompts are done, and after that the copy has to be put back on the level by the flight.
 */
#include "player/missiles.h"

#include <algorithm>
#include <cstring>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/projection_monster.h"
#include "effects/projection_terrain.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/projection_paths.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_damage.h"
#include "monsters/monster_names.h"
#include "monsters/monster_pain.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "player/direction_prompt.h"
#include "player/hit_tests.h"
#include "player/pending_changes.h"
#include "player/spell_menu.h"
#include "player/targets.h"
#include "player/terrain_actions.h"
#include "screens/option_table.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

constexpr int TV_LAUNCHER = 19;
constexpr int SOUND_SHOOT = 10;
constexpr int MESSAGE_TYPE_FLEE = 3;

// Style benefits that shooting and throwing read (the style file's numbering).
constexpr int BENEFIT_HIT = 1;
constexpr int BENEFIT_DAM = 2;
constexpr int BENEFIT_CRITICAL = 7;

// Size of the path array in fly_missile, which also clamps the range to it so that the tracer is
// not asked for more grids than fit.
constexpr int PATH_LIMIT = 256;
// The aim point for a plain direction lies this many steps away, further than the ranges worked
// out for throws, so the range ends the flight rather than the aim point.
constexpr int AIM_REACH = 99;

bool option_set(int index)
{
    return player_options.options[index] != 0;
}

// What the shot or throw brings to the flight.
struct missile_numbers {
    int chance = 0;
    int damage = 0;        // before the hit
    int range = 0;
    int critical_plus = 0;
    int damage_after = 0;  // added after the critical
    const char* wizard_format = "";
};

// Sums over all matching style entries; it stays all zero when none match or the tables are not
// loaded.
struct style_bonus {
    int to_hit = 0;
    int to_dam = 0;
    int criticals = 0;
};

// Adds up the style entries of the player's class that the level has reached. Hit and damage
// entries give half the levels gained since min_level, rounded down: level 20 with min_level 5
// gives 7. Critical entries count one each, whatever the level.
style_bonus missile_style_bonus()
{
    style_bonus bonus;
    if (style_defs == nullptr || limits_record == nullptr) return bonus;
    const std::uint32_t mask = player.style_bits & ((1u << STYLE_THROWN) | (1u << STYLE_SLING) |
                                                    (1u << STYLE_BOW) | (1u << STYLE_XBOW));
    // Shifting a 32-bit value by 32 or more is undefined, so such a style gets no bit and matches
    // only entries without a style requirement.
    const std::uint32_t own = player.style < 32 ? 1u << player.style : 0;
    for (int i = 0; i < limits_record->style_count; i++) {
        const style_def& entry = style_defs[i];
        if (entry.class_ != player.class_ || entry.min_level > player.level) continue;
        // An entry with styles set must share a bit with the missile styles in use and also
        // contain the player's own style; an entry with none applies to every style.
        if (entry.styles != 0 && (!(entry.styles & mask) || !(entry.styles & own))) continue;
        const int gain = (player.level - entry.min_level) / 2;
        if (entry.benefit == BENEFIT_HIT) bonus.to_hit += gain;
        if (entry.benefit == BENEFIT_DAM) bonus.to_dam += gain;
        if (entry.benefit == BENEFIT_CRITICAL) bonus.criticals++;
    }
    return bonus;
}

// The kind's own glyph, or its flavor's while the flavor is what the player
// knows it by.
grid_glyph missile_glyph(const item& missile)
{
    // The kind indexes object_defs below, so a bad one gets a plain '*' instead of a read outside
    // the table.
    if (object_defs == nullptr || limits_record == nullptr || missile.kind <= 0 ||
        missile.kind >= limits_record->kind_count)
        return {0, '*'};
    const object_def& kind = object_defs[missile.kind];
    if (kind.flavor != 0 && flavor_defs != nullptr && kind.flavor < limits_record->flavor_count &&
        (option_set(OPT_view_flavors) || !kind.aware))
        return {flavor_defs[kind.flavor].colour, flavor_defs[kind.flavor].symbol};
    return {kind.colour, kind.symbol};
}

// Gives null for a race outside the table, which strike_with_missile treats as a miss.
const monster_def* race_of_monster(const monster& creature)
{
    if (monster_defs == nullptr || limits_record == nullptr || creature.race <= 0 ||
        creature.race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[creature.race];
}

// Takes one item off the stack the missile comes from; true when some of
// the stack is still there afterwards.
bool take_one_from_stack(int slot, item& source)
{
    // Read before the count changes, because `source` refers to the stack itself and removing an
    // emptied slot may leave something else there. Callers use the answer to decide whether `slot`
    // still names the same stack.
    const bool rest_left = source.number > 1;
    if (slot >= 0) {
        change_pack_count(slot, -1);
        report_pack_count(slot);
        remove_empty_pack_slot(slot);
        return rest_left;
    }
    // Floor items come as negative slots: slot -5 is floor index 5. Zero and above are carried
    // items.
    const int index = -slot;
    // Saved now, since the floor item may be gone by the time it is tested.
    const bool terrain_item = (source.ident & IDENT_SHOWN) != 0;
    change_floor_count(index, -1);
    report_floor_count(index);
    remove_empty_floor_item(index);
    if (terrain_item && pick_terrain_item_at(player.grid_y, player.grid_x) < 0)
        apply_grid_action(player.grid_y, player.grid_x, TF_GET_FEAT);
    return rest_left;
}

// The wait is the square of the base delay, so a setting of 5 asks for 25. A grid that is off the
// panel or unseen still waits, which keeps the pace of the flight even.
void show_flight_step(const grid_glyph& glyph, int y, int x)
{
    const int wait = player_options.base_delay * player_options.base_delay;
    int column = 0, row = 0;
    if (grid_panel_cell(y, x, &column, &row) && (grid_info[y][x] & GRID_SEEN)) {
        print_glyph_at_grid(glyph.character, glyph.colour, y, x);
        move_cursor_to_grid(y, x);
        if (option_set(OPT_fresh_before)) refresh_terminal();
        send_terminal_request(request_sleep, wait);
        // Puts the grid's own picture back before the missile moves on; otherwise a trail of
        // glyphs would stay on the map.
        redraw_grid(y, x);
        if (option_set(OPT_fresh_before)) refresh_terminal();
    } else {
        send_terminal_request(request_sleep, wait);
    }
}

// One of the missile kind's powers, at random, strikes the grid with its
// blows.
void strike_with_power(const item& missile, int y, int x)
{
    int spell = 0;
    // Besides a result other than 1, a spell number outside the table ends the strike, as it
    // indexes spell_defs below.
    if (choose_spell_or_power(&spell, "使う", missile, 0) != 1 || spell <= 0 || !spell_defs ||
        !limits_record || spell >= limits_record->spell_count)
        return;
    if (object_defs && missile.kind > 0 && missile.kind < limits_record->kind_count) {
        std::uint16_t& uses = object_defs[missile.kind].uses;
        // Stops at 32767 rather than counting on.
        if (uses < 32767) uses++;
    }
    for (const spell_blow& blow : spell_defs[spell].blows) {
        // A zero method ends the list before the array does.
        if (blow.method == 0) break;
        // With no sides there is nothing to roll, and each die counts a fixed 25: 4 dice and a
        // bonus of 10 give 110.
        const int damage = blow.sides == 0 ? blow.bonus + 25 * blow.dice
                                           : roll_dice(blow.dice, blow.sides) + blow.bonus;
        apply_projection_to_monster(-1, 0, y, x, damage, blow.effect);
        apply_projection_to_terrain(-1, 0, y, x, damage, blow.effect);
    }
}

// Whether the missile hit the monster at its grid (it then stops there).
bool strike_with_missile(item& missile, const char* missile_name, const missile_numbers& numbers,
                         int index)
{
    monster& creature = monster_list[index];
    const monster_def* race = race_of_monster(creature);
    if (race == nullptr) return false;
    // RF2_WARRIOR races are twice as hard to hit: an ac of 30 counts as 60.
    const int armour = (race->flags2 & RF2_WARRIOR) ? race->ac * 2 : race->ac;
    const bool visible = creature.visible != 0;
    // Each grid between player and monster costs one point of the chance, so 100 at a distance of
    // 8 becomes 92.
    const int chance =
        numbers.chance - grid_distance(player.grid_y, player.grid_x, creature.y, creature.x);
    if (!roll_missile_hit(chance, armour, visible)) return false;

    const char* note =
        (race->flags3 & RF3_DEEP_DWELLER) || (race->flags2 & RF2_STUPID) ? "を倒した。" : "は死んだ。";
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    // An unseen monster is neither named nor tracked, so the message does not give away what was
    // hit.
    if (!visible) {
        show_message_format("%sが敵を捕捉した。", missile_name);
    } else {
        show_message_format("%sが%sに命中した。", missile_name, name);
        track_monster_race(creature.race);
        track_monster_health(index);
    }
    // The order sets what gets multiplied: slays and criticals work on the dice, while
    // damage_after is added flat at the end. The floor of 0 keeps a large negative bonus from
    // becoming negative damage.
    int damage = multiply_by_slay(missile, numbers.damage, creature);
    damage = apply_missile_critical(missile.wgt, numbers.critical_plus, damage);
    damage = std::max(damage + numbers.damage_after, 0);
    if (player.wizard) show_message_format(numbers.wizard_format, damage, creature.hp);

    bool afraid = false;
    // A true result ends the strike at once, so the pain message, the fear message and the
    // missile's power are left for a monster that is still there.
    if (damage_monster(index, damage, &afraid, note)) return true;
    report_monster_pain(index, damage);
    if (afraid && monster_list[index].visible) {
        name_monster(name, sizeof name, monster_list[index], NAME_PLAIN);
        show_message_format_typed(MESSAGE_TYPE_FLEE, "%^sは恐怖して逃げ出した！", name);
    }
    strike_with_power(missile, monster_list[index].y, monster_list[index].x);
    return true;
}

// The flight of one missile split off the stack in `slot`.
void fly_missile(int slot, item& missile, bool stack_left, const missile_numbers& numbers,
                 int direction)
{
    char missile_name[ITEM_NAME_SIZE];
    build_item_name(missile_name, sizeof missile_name, missile, false, 3);
    const grid_glyph glyph = missile_glyph(missile);

    int aim_y = player.grid_y + AIM_REACH * direction_dy[direction];
    int aim_x = player.grid_x + AIM_REACH * direction_dx[direction];
    // Direction 5 means the current target, but only while that target is valid; the aim is then
    // its exact grid instead of a far point.
    if (direction == 5 && is_target_valid()) {
        aim_y = player.target_grid_y;
        aim_x = player.target_grid_x;
    }
    grid_key path[PATH_LIMIT];
    const int steps = trace_projection_path(path, std::clamp(numbers.range, 0, PATH_LIMIT),
                                            player.grid_y, player.grid_x, aim_y, aim_x, 0);
    // Settles what the prompts and the split left pending before the first step of the flight is
    // drawn.
    handle_pending_changes();

    int y = player.grid_y;
    int x = player.grid_x;
    bool hit = false;
    for (int i = 0; i < steps; i++) {
        const int ny = grid_key_y(path[i]);
        const int nx = grid_key_x(path[i]);
        // Tested before y and x move on, so the missile stops in the last open grid and drops in
        // front of the obstacle, not inside it.
        if (grid_info[ny][nx] & GRID_BLOCKS_SIGHT) break;
        y = ny;
        x = nx;
        show_flight_step(glyph, y, x);
        const int index = grid_monster[y][x];
        // The missile passes over empty grids and over monsters marked hidden.
        if (index <= 0 || (monster_list[index].marks & MARK_HIDDEN)) continue;
        // A miss does not end the flight: the same missile goes on and may hit a monster further
        // along.
        if (strike_with_missile(missile, missile_name, numbers, index)) {
            hit = true;
            break;
        }
    }
    // The stack, if any is left of it, is known to have been used.
    if (hit && stack_left) learn_item_by_usage(slot);
    // The missile can break only after a hit; a miss passes 0. With no steps flown, y and x are
    // still the player's own grid.
    scatter_item_near(missile, hit ? get_breakage_percent(missile) : 0, y, x);
}

// Asks for the direction, then splits one missile off the stack.  False
// when the player cancelled (nothing spent).
bool prepare_missile(int slot, int* direction, item* missile, bool* stack_left, bool firing)
{
    item* source = item_at_slot(slot);
    if (source == nullptr || source->kind == 0) return false;
    // Asked before anything is learned or split, so cancelling here leaves the stack as it was.
    if (!prompt_for_aim_direction(direction)) return false;
    if (firing) learn_item_by_usage(INVEN_BOW);
    // Looked up afresh, since the prompt and the learning step ran after the first look and the
    // copy must be made from what the slot holds now.
    source = item_at_slot(slot);
    if (source == nullptr || source->kind == 0) return false;

    // Copied before the stack is reduced, because taking the last item may empty the slot.
    copy_item(*missile, *source);
    missile->number = 1;
    missile->spread = 0;
    missile->ident &= static_cast<std::uint8_t>(~IDENT_SHOWN);
    // While the stack is not fully known, the odds are spread out of number: a spread of 2 in a
    // stack of 5 gives 2 in 5. This needs the full count, so it comes before the split, and the
    // stack's spread drops by one when the missile gets it.
    if (!item_known(*source) && source->spread != 0 &&
        random_below(source->number) < source->spread) {
        if (missile->pval != 0) missile->pval--;
        missile->timeout = 0;
        source->spread--;
    }
    std::memset(missile->maybe_flags, 0, sizeof missile->maybe_flags);
    *stack_left = take_one_from_stack(slot, *source);
    return true;
}

// Floor items and worn items each have an option that halves the energy; items from the pack
// proper cost the full turn.
bool half_turn_source(int slot)
{
    return (slot < 0 && option_set(OPT_variant_fast_floor)) ||
           (slot >= INVEN_WIELD && option_set(OPT_variant_fast_equip));
}

}  // namespace

// Goes by tval alone; other properties of the item play no part, and a tval not listed here gets
// 10.
int get_breakage_percent(const item& object)
{
    switch (object.tval) {
    case 2:
    case 3:
    case 8:
    case 10:
    case 12:
    case 75:
    case 77:
    case 80:
        return 100;
    case 1:
    case 39:
    case 70:
        return 50;
    case 17:
        return 35;
    case 5:
    case 6:
    case 16:
    case 18:
    case 65:
        return 25;
    default:
        return 10;
    }
}

void fire_missile()
{
    // With an ammunition type set, only that tval is offered; without one, the choice falls to
    // items that pass the throwing test.
    if (player.ammo_type != 0) {
        item_filter_tval = player.ammo_type;
    } else {
        item_filter_hook = test_throwing_flag;
    }
    int slot = 0;
    if (!choose_item(&slot, "どれを撃ちますか? ", "発射されるアイテムがありません。",
                     USE_INVEN | USE_FLOOR | GET_FEAT_OBJECT))
        return;

    const item& bow = carried_items[INVEN_BOW];
    const bool has_launcher = bow.kind != 0 && bow.tval == TV_LAUNCHER;
    int direction = 0;
    item missile{};
    bool stack_left = false;
    // Once this returns true the missile is off its stack, so nothing below may return before
    // fly_missile has placed it.
    if (!prepare_missile(slot, &direction, &missile, &stack_left, true)) return;
    // Without a launcher the missile stands in for one: its bonuses count twice.
    const int launcher_to_h = has_launcher ? bow.to_h : missile.to_h;
    const int launcher_to_d = has_launcher ? bow.to_d : missile.to_d;

    // At least 1, as it divides the energy: 3 shots cost 100 / 3 = 33, or 16 from a half-turn
    // source.
    const int shots = std::max<int>(player.shots, 1);
    player.command_energy = static_cast<std::int16_t>((half_turn_source(slot) ? 50 : 100) / shots);
    request_sound(SOUND_SHOOT);

    const style_bonus style = missile_style_bonus();
    const int multiplier = std::max<int>(player.missile_multiplier, 1);
    missile_numbers numbers;
    // Each point of bonus is worth 3 of chance: skill 60 with bonuses of 5, 3, 4 and 2 gives 60 +
    // 3 * 14 = 102.
    numbers.chance = player.shooting_skill +
                     3 * (player.hit_bonus + missile.to_h + launcher_to_h + style.to_hit);
    // The multiplier scales only the dice; the flat bonuses go to damage_after and are not
    // multiplied.
    numbers.damage = roll_dice(missile.damage_dice, missile.damage_sides) * multiplier;
    // A multiplier of 3 reaches 25 grids.
    numbers.range = multiplier * 5 + 10;
    numbers.critical_plus = missile.to_h + launcher_to_h + 30 * style.criticals;
    numbers.damage_after = missile.to_d + launcher_to_d + style.to_dam;
    numbers.wizard_format = "%d/%d のダメージを与えた。";
    fly_missile(slot, missile, stack_left, numbers, direction);
}

// Follows the same path as firing, but without a launcher, multiplier or style bonus, and without
// restricting the item choice by type.
void throw_missile()
{
    int slot = 0;
    if (!choose_item(&slot, "どのアイテムを投げますか? ", "投げるアイテムがない。",
                     USE_INVEN | USE_FLOOR | GET_FEAT_OBJECT))
        return;
    int direction = 0;
    item missile{};
    bool stack_left = false;
    if (!prepare_missile(slot, &direction, &missile, &stack_left, false)) return;
    player.command_energy = static_cast<std::int16_t>(half_turn_source(slot) ? 50 : 100);

    missile_numbers numbers;
    numbers.chance = player.throwing_skill + 3 * player.hit_bonus;
    numbers.damage = roll_dice(missile.damage_dice, missile.damage_sides);
    const int strength = stat_adjustment(ADJ_BLOW_POWER, STAT_STR);
    // Strength extends the range and weight cuts it, up to 10 grids: an adjustment of 10 with
    // weight 50 gives 30 * 10 / 50 = 6. Weights under 10 count as 10, which also keeps a
    // weightless item from dividing by zero.
    numbers.range = std::min((strength + 20) * 10 / std::max<int>(missile.wgt, 10), 10);
    numbers.critical_plus = missile.to_h;
    numbers.damage_after = missile.to_d;
    numbers.wizard_format = "%d/%dのダメージを与えた。";
    fly_missile(slot, missile, stack_left, numbers, direction);
}
