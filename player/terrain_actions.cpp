/*
 * Works on the terrain beside the player, such as doors, diggable ground and traps. The commands
 * near the end turn a direction into a grid and charge the time. Five of them share
 * run_adjacent_action, which hands the grid to one routine, while altering and trap setting run
 * their own sequence of checks. What a command offers is judged by the look-alike terrain, but the
 * routines roll against the real one, several of them springing a trap or revealing a secret
 * first. A routine's true result lets a counted command go on, and false interrupts it.
 */
#include "player/terrain_actions.h"

#include <algorithm>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "objects/floor_piles.h"
#include "objects/item_selection.h"
#include "objects/object_flags.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "player/direction_prompt.h"
#include "player/experience.h"
#include "player/melee.h"
#include "player/player_step.h"
#include "player/searching.h"
#include "player/timed_effects.h"
#include "player/trap_springing.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int SOUND_DIG = 21;
constexpr int SOUND_OPEN_DOOR = 22;
constexpr int SOUND_SHUT_DOOR = 23;
constexpr int MESSAGE_LOCK_PICKED = 22;
constexpr int MESSAGE_LOCK_FAILED = 27;
constexpr int TV_SPIKE = 5;
constexpr int TV_ARROW = 17;
constexpr int TV_BOLT = 18;
constexpr int TV_BOW = 19;
// Doors dig as hard as this, whatever their lock.
constexpr int DOOR_HARDNESS = 30;
// Traps set by the player are drawn as if from this depth.
constexpr int SET_TRAP_DEPTH = 128;

// South, north, east, west, south-east, south-west, north-east, north-west.
constexpr int neighbour_order[8] = {2, 8, 6, 4, 3, 1, 9, 7};

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Guards indexing of terrain_defs: both the table and the limits record must be loaded and the
// number must lie in 0..terrain_count-1.
bool known_terrain(int terrain)
{
    return terrain_defs != nullptr && limits_record != nullptr && terrain >= 0 &&
           terrain < limits_record->terrain_count;
}

// The terrain the grid appears to be. A number outside the table comes back unchanged, so callers
// get a value they can still pass on.
int look_alike(int y, int x)
{
    const int terrain = grid_terrain[y][x];
    return known_terrain(terrain) ? terrain_defs[terrain].mimic : terrain;
}

// Action numbers from TERRAIN_FLAG_COUNT upward are no terrain flags and count as offered by any
// terrain. The first test also keeps them away from terrain_has.
bool offers(int terrain, int action)
{
    return action >= TERRAIN_FLAG_COUNT || terrain_has(terrain, action);
}

bool grid_has(int y, int x, int flag)
{
    return terrain_has(grid_terrain[y][x], flag);
}

// The name is an offset into the shared block of terrain_names, so the result points into that
// block and must not be freed. An unknown terrain or missing names give an empty string.
const char* display_name_of(int terrain)
{
    if (!known_terrain(terrain) || terrain_names == nullptr) return "";
    return terrain_names + terrain_defs[terrain].display_name;
}

const char* look_alike_name(int y, int x)
{
    return display_name_of(look_alike(y, x));
}

// The phrases carry their own particle because check_terrain_action puts them straight before the
// verb in its refusal message.
const char* action_noun(int action)
{
    switch (action) {
    case TF_OPEN: return "開けるものが";
    case TF_CLOSE: return "閉じるものが";
    case TF_BASH: return "体当たりするものが";
    case TF_SPIKE: return "くさびを打てるものが";
    case TF_DISARM: return "解除するものが";
    case TF_ENTER: return "入り口が";
    case TF_TUNNEL: return "掘るものが";
    case TF_LESS: return "登るものが";
    case TF_MORE: return "降りるものが";
    case TF_RUN: return "走り続ける場所が";
    case TF_FLOOR: return "トラップを仕掛ける場所が";
    case TF_KILL_MOVE: return "邪魔なものが";
    default: return "何も";
    }
}

void request_view_updates()
{
    player.pending_update |= UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
}

void change_by_action(int y, int x, int action)
{
    apply_grid_action(y, x, action);
    request_view_updates();
}

// A trap is sprung, a secret or permanent terrain revealed; false when the
// terrain is none of these.
bool spring_or_reveal(int y, int x, bool traps, bool secrets)
{
    // The trap test comes first, so a grid that is both a trap and a secret is sprung and not
    // merely revealed.
    if (traps && grid_has(y, x, TF_HIT_TRAP)) {
        spring_trap_at(y, x);
    } else if (secrets && (grid_has(y, x, TF_SECRET) || grid_has(y, x, TF_PERMANENT))) {
        reveal_secret_terrain(y, x);
    } else {
        return false;
    }
    request_view_updates();
    return true;
}

// The disarming skill as the player's state allows it.
int reduced_disarm_skill()
{
    // The two penalties are separate integer divisions and stack: a skill of 65 becomes 6 when
    // blind, and 0 when the player is confused as well. Being blind and unseeing together still
    // divides once.
    int skill = player.disarm_skill;
    if (player.blind_timer || is_player_grid_unseen()) skill /= 10;
    if (player.confusion_timer || player.hallucination_timer) skill /= 10;
    return skill;
}

void flush_on_failure()
{
    if (option_on(OPT_flush_failure)) request_input_flush();
}

void count_to_repetitions()
{
    // The current attempt counts as one, so a count of 5 leaves 4 repetitions. Clearing the count
    // keeps the repeated attempts from starting the number over again, and a count of 0 leaves a
    // running repetition untouched.
    if (player.command_count == 0) return;
    player.command_repeat = static_cast<std::int16_t>(player.command_count - 1);
    player.pending_redraw |= REDRAW_STATE;
    player.command_count = 0;
}

void offer_easy_direction(int action)
{
    if (!option_on(OPT_easy_open)) return;
    int y = 0, x = 0;
    // With two or more candidates the coordinates name just the last one found, so the direction
    // is filled in for a single candidate and is otherwise left to the prompt.
    if (count_action_neighbours(&y, &x, action) == 1)
        player.command_direction = static_cast<std::int16_t>(direction_to_grid(y, x));
}

// The direction (from the prompt, or 0 when the terrain holds the player)
// and the grid it names; false when the player gave none.
bool choose_target(int* direction, int* y, int* x)
{
    if (!prompt_for_direction(direction)) return false;
    // This may change the direction, so the grid has to be worked out after it and not straight
    // from the prompt's answer.
    check_held_by_terrain(direction);
    *y = player.grid_y + direction_dy[*direction];
    *x = player.grid_x + direction_dx[*direction];
    return true;
}

void scramble_target(int* direction, int* y, int* x)
{
    // Direction 0 means the player's own grid and is not scrambled. The coordinates are recomputed
    // only when the direction really changed, which keeps all three values in step.
    if (*direction == 0 || !scramble_direction_if_confused(direction)) return;
    *y = player.grid_y + direction_dy[*direction];
    *x = player.grid_x + direction_dx[*direction];
}

bool monster_stands_at(int y, int x)
{
    return grid_monster[y][x] > 0;
}

// Open, close, tunnel, disarm and bash share this: the direction, the
// checks, the time, the repetitions, and a monster in the way.
void run_adjacent_action(int action, int energy, bool (*routine)(int, int), bool bashing)
{
    offer_easy_direction(action);
    int direction = 0, y = 0, x = 0;
    if (!choose_target(&direction, &y, &x)) return;
    // Refusals here come before any energy is set, so asking for something the grid does not offer
    // leaves command_energy alone.
    if (!is_level_grid(y, x) || !check_terrain_action(y, x, action)) return;
    player.command_energy = static_cast<std::int16_t>(energy);
    // The scramble follows the energy charge, so a confused player pays for the attempt even if it
    // ends at another grid. That grid may lie off the level, hence the second bounds test.
    scramble_target(&direction, &y, &x);
    if (!is_level_grid(y, x)) return;
    count_to_repetitions();
    if (monster_stands_at(y, x)) {
        show_message("モンスターが立ちふさがっている！");
        strike_monster_at(y, x);
        // A bash skips this interruption, so its repetitions are not cut short here after the
        // blow.
        if (!bashing) interrupt_player(false);
        return;
    }
    if (!routine(y, x)) interrupt_player(false);
}

bool disarm_here(int y, int x)
{
    return disarm_or_arm_at(y, x, true);
}

// Whether an item already lying on the grid fits a trap built of the copy.
bool fits_trap(const item& lying, const item& copy)
{
    // A launcher accepts ammunition lying with it, chosen by its sval below. Anything else can
    // share the grid only with items of its own tval and sval.
    if (copy.tval != TV_BOW) return lying.tval == copy.tval && lying.sval == copy.sval;
    switch (copy.sval) {
    case 12: case 13: return lying.tval == TV_ARROW;
    case 23: case 24: return lying.tval == TV_BOLT;
    default: return test_throwing_flag(lying);
    }
}

bool pile_fits(int y, int x, const item& copy)
{
    // The walk takes at most item_list_capacity steps, so a chain that loops back on itself still
    // ends. An empty pile fits, since no item objects.
    int guard = item_list_capacity;
    for (int i = grid_item[y][x]; i > 0 && i < item_list_capacity && guard-- > 0;
         i = item_list[i].next_in_pile) {
        if (!fits_trap(item_list[i], copy)) return false;
    }
    return true;
}

void use_up_one(int slot)
{
    // A slot of 0 or more is a carried item, and a negative one is a floor item under index -slot.
    // In both cases the count is lowered and reported before removal, because the report needs the
    // item to be there still.
    if (slot >= 0) {
        change_pack_count(slot, -1);
        report_pack_count(slot);
        remove_empty_pack_slot(slot);
    } else {
        change_floor_count(-slot, -1);
        report_floor_count(-slot);
        remove_empty_floor_item(-slot);
    }
}

}  // namespace

bool check_terrain_action(int y, int x, int action)
{
    const char* place = (y == player.grid_y && x == player.grid_x) ? "ここ" : "そこ";
    // Ground the player does not remember is refused before its terrain is consulted, so the
    // message gives away nothing about it.
    if (!(grid_info[y][x] & GRID_REMEMBERED)) {
        show_message_format("%sには何も見当たらない。", place);
        return false;
    }
    // The test uses the appearance and not the real terrain: a disguised grid offers what its
    // disguise offers, and the routine finds out the truth later.
    if (offers(look_alike(y, x), action)) return true;
    show_message_format("%sには%s見当たらない。", place, action_noun(action));
    return false;
}

int count_action_neighbours(int* y, int* x, int action)
{
    int count = 0;
    for (int direction : neighbour_order) {
        const int ny = player.grid_y + direction_dy[direction];
        const int nx = player.grid_x + direction_dx[direction];
        if (!is_level_grid(ny, nx) || !(grid_info[ny][nx] & GRID_REMEMBERED)) continue;
        if (!offers(look_alike(ny, nx), action)) continue;
        // The outputs are overwritten at each match and stay as the caller set them when the count
        // is 0.
        count++;
        *y = ny;
        *x = nx;
    }
    return count;
}

int direction_to_grid(int y, int x)
{
    return direction_between(player.grid_y, player.grid_x, y, x);
}

bool unlock_or_open_at(int y, int x)
{
    // A placeholder door must become a concrete one first, because the check, the lock strength
    // and the opening below all depend on the final terrain.
    if (grid_has(y, x, TF_PICK_DOOR)) choose_door_at(y, x);
    if (!check_terrain_action(y, x, TF_OPEN)) return false;
    // Setting off a trap or uncovering a secret uses up the attempt, and false stops the
    // repetitions so that the player can react.
    if (spring_or_reveal(y, x, true, true)) return false;

    const int terrain = grid_terrain[y][x];
    const int power = terrain_defs[terrain].power;
    // A power of 0 means no lock. Terrain that lacks the open flag itself, though its look-alike
    // has it, skips the roll too.
    if (!terrain_has(terrain, TF_OPEN) || power == 0) {
        change_by_action(y, x, TF_OPEN);
        request_sound(SOUND_OPEN_DOOR);
        return false;
    }
    // Each point of lock power costs 4 percent: skill 50 against power 7 gives 50 - 28 = 22
    // percent. The floor of 2 keeps a strong lock from being hopeless.
    const int chance = std::max(2, reduced_disarm_skill() - 4 * power);
    if (static_cast<int>(random_below(100)) < chance) {
        show_message_with_sound(MESSAGE_LOCK_PICKED, "鍵をはずした。");
        change_by_action(y, x, TF_OPEN);
        // Experience is given for a picked lock, not for the unlocked opening above.
        add_experience(1);
        return false;
    }
    flush_on_failure();
    show_message_with_sound(MESSAGE_LOCK_FAILED, "鍵をはずせなかった。");
    return true;
}

bool close_at(int y, int x)
{
    // Closing needs no roll, so both paths return false and there is nothing to repeat.
    if (spring_or_reveal(y, x, true, true)) return false;
    change_by_action(y, x, TF_CLOSE);
    request_sound(SOUND_SHUT_DOOR);
    return false;
}

bool dig_at(int y, int x)
{
    const int terrain = grid_terrain[y][x];
    // Traps alone are handled here. A secret that is not permanent falls through and is dug at its
    // own hardness, whereas permanent terrain is revealed below and cannot be dug.
    if (spring_or_reveal(y, x, true, false)) return false;
    if (terrain_has(terrain, TF_PERMANENT)) {
        spring_or_reveal(y, x, false, true);
        return false;
    }
    const int hardness = terrain_has(terrain, TF_DOOR) ? DOOR_HARDNESS : terrain_defs[terrain].power;
    // The messages use the look-alike's name, so digging at a disguised grid does not tell what it
    // really is.
    const char* name = look_alike_name(y, x);
    if (terrain_has(terrain, TF_CAN_DIG)) {
        // The chance is digging / (20 * hardness): digging 60 against hardness 10 succeeds on 60
        // of 200 rolls, or 30 percent.
        if (static_cast<int>(random_below(static_cast<std::uint32_t>(20 * hardness))) < player.digging) {
            request_sound(SOUND_DIG);
            show_message_format("%sをくずした。", name);
            change_by_action(y, x, TF_TUNNEL);
            // Finished work returns false, which ends the repetition. The true at the end keeps a
            // counted dig going.
            return false;
        }
    } else if (hardness + static_cast<int>(random_below(static_cast<std::uint32_t>(40 * hardness))) <
               player.digging) {
        request_sound(SOUND_DIG);
        show_message("穴を掘り終えた。");
        change_by_action(y, x, TF_TUNNEL);
        return false;
    }
    show_message_format("%sに穴を掘っている。", name);
    return true;
}

bool disarm_or_arm_at(int y, int x, bool disarm)
{
    const int terrain = grid_terrain[y][x];
    const char* name = display_name_of(terrain);
    const char* verb = disarm ? "解除" : "設置";
    int power = terrain_defs[terrain].power;
    const int lying = grid_item[y][x];
    // The first item on the grid, when its kind is valid, sets the difficulty by its level in
    // place of the terrain's power. The same number is the experience gained, so a trap made of a
    // deeper item is harder but pays more.
    if (lying > 0 && lying < item_list_capacity && object_defs != nullptr) {
        const int kind = item_list[lying].kind;
        if (kind > 0 && kind < limits_record->kind_count) power = object_defs[kind].level;
    }

    const int skill = reduced_disarm_skill();
    // With skill 40 and power 25 the chance is 15 percent, and it does not fall below 2.
    const int chance = std::max(2, skill - power);
    if (static_cast<int>(random_below(100)) < chance) {
        show_message_format("%sを%sした。", name, verb);
        add_experience(power);
        if (disarm) change_by_action(y, x, TF_DISARM);
        return false;
    }
    // A failed attempt is harmless when a roll of 1..skill exceeds 5. Skill 20 escapes on 15 of 20
    // rolls, while skill 5 or less goes straight to setting off the trap.
    if (skill > 5 && 1 + static_cast<int>(random_below(static_cast<std::uint32_t>(skill))) > 5) {
        flush_on_failure();
        show_message_format("%sの%sに失敗した。", name, verb);
        // A trap that could not be armed comes apart.
        if (!disarm) change_by_action(y, x, TF_DISARM);
        return true;
    }
    show_message_format("%sを作動させてしまった！", name);
    // The player may be moved onto the trap's grid by this call, so nothing after it relies on his
    // old position.
    spring_trap_at(y, x);
    return false;
}

bool bash_at(int y, int x)
{
    show_message_format("%sに体当たりをした！", look_alike_name(y, x));
    // Whatever the grid turns out to hold takes the blow.
    spring_or_reveal(y, x, true, true);

    // The name is fetched again because the step above may have replaced the terrain, and the
    // power is read from the new terrain for the same reason.
    const char* name = look_alike_name(y, x);
    const int power = terrain_defs[grid_terrain[y][x]].power;
    // Strength gives the base and each point of power takes 10 off: an adjustment of 60 against
    // power 3 leaves 30 percent. The minimum is 1.
    const int chance = std::max(1, stat_adjustment(ADJ_BLOW_POWER, STAT_STR) - 10 * power);
    if (static_cast<int>(random_below(100)) < chance) {
        show_message_format("%sを壊した！", name);
        // Half of the successes apply the bash change and the other half the ordinary opening
        // change.
        change_by_action(y, x, static_cast<int>(random_below(100)) < 50 ? TF_BASH : TF_OPEN);
        request_sound(SOUND_OPEN_DOOR);
        return false;
    }
    // Dexterity and level decide whether the player keeps his balance. If so, true allows another
    // try; otherwise he is paralysed for 2 or 3 turns on top of the current timer.
    if (static_cast<int>(random_below(100)) < stat_adjustment(ADJ_THEFT_GUARD, STAT_DEX) + player.level) {
        show_message_format("この%sは頑丈だ。", name);
        return true;
    }
    show_message("体のバランスをくずしてしまった。");
    set_paralysed_timer(player.paralysis_timer + 2 + static_cast<int>(random_below(2)));
    return false;
}

void open_adjacent()
{
    run_adjacent_action(TF_OPEN, 100, unlock_or_open_at, false);
}

void close_adjacent()
{
    // Closing charges 50 energy, half of what the other shared actions charge.
    run_adjacent_action(TF_CLOSE, 50, close_at, false);
}

void tunnel_adjacent()
{
    run_adjacent_action(TF_TUNNEL, 100, dig_at, false);
}

void disarm_adjacent()
{
    run_adjacent_action(TF_DISARM, 100, disarm_here, false);
}

void bash_adjacent()
{
    run_adjacent_action(TF_BASH, 100, bash_at, true);
}

void alter_adjacent()
{
    int direction = 0, y = 0, x = 0;
    if (!choose_target(&direction, &y, &x)) return;
    // The energy is charged before the grid is examined, so altering a grid that offers nothing
    // still takes a full 100.
    player.command_energy = 100;
    scramble_target(&direction, &y, &x);
    if (!is_level_grid(y, x)) return;
    count_to_repetitions();
    if (monster_stands_at(y, x)) {
        strike_monster_at(y, x);
        interrupt_player(false);
        return;
    }
    // Unremembered ground is judged as terrain 0 and not by what is really there. The tests below
    // are tried in order, so disarming wins over opening and opening over tunnelling.
    const int terrain = (grid_info[y][x] & GRID_REMEMBERED) ? look_alike(y, x) : 0;
    bool more = false;
    if (terrain_has(terrain, TF_DISARM))
        more = disarm_or_arm_at(y, x, true);
    else if (terrain_has(terrain, TF_OPEN))
        more = unlock_or_open_at(y, x);
    else if (terrain_has(terrain, TF_TUNNEL))
        more = dig_at(y, x);
    else
        show_message("おっと...");
    if (!more) interrupt_player(false);
}

void set_trap_adjacent()
{
    int slot = 0;
    if (!choose_item(&slot, "Spike/Set trap with which item? ",
                     "You have nothing to set a trap or spike with.", USE_INVEN | USE_FLOOR))
        return;
    // Floor choices arrive as negative item numbers, the same convention that use_up_one relies on
    // at the end. A spike calls for the spike action, and any other item for trap-worthy floor.
    const item& chosen = slot >= 0 ? carried_items[slot] : item_list[-slot];
    const int action = chosen.tval == TV_SPIKE ? TF_SPIKE : TF_FLOOR;

    offer_easy_direction(action);
    int direction = 0, y = 0, x = 0;
    if (!choose_target(&direction, &y, &x)) return;
    if (!is_level_grid(y, x) || !check_terrain_action(y, x, action)) return;

    const bool from_floor = slot < 0;
    const bool from_equipment = slot >= INVEN_WIELD && slot < CARRIED_ITEM_COUNT;
    const bool quick = (option_on(OPT_variant_fast_floor) && from_floor) ||
                       (option_on(OPT_variant_fast_equip) && from_equipment);
    player.command_energy = quick ? 50 : 100;
    scramble_target(&direction, &y, &x);
    if (!is_level_grid(y, x)) return;

    if (monster_stands_at(y, x)) {
        show_message("モンスターが立ちふさがっている！");
        strike_monster_at(y, x);
        return;
    }
    // Confusion may have led to another grid, so the offer is tested again. The time is already
    // spent by now, but a return from here on keeps the item.
    if (!check_terrain_action(y, x, action)) return;
    if (spring_or_reveal(y, x, true, true)) return;

    if (action == TF_SPIKE) {
        change_by_action(y, x, TF_SPIKE);
    } else {
        item copy;
        // The trap gets a single piece, cut loose from the pile the original may belong to. The
        // original is reduced only at the very end.
        copy_item(copy, chosen);
        copy.number = 1;
        copy.next_in_pile = 0;
        if (!pile_fits(y, x, copy) || add_to_floor_pile(y, x, copy) == 0) return;
        // The raised depth must cover both the marker and the choice of trap, and is put back
        // straight afterwards so that it does not affect later generation.
        object_generation_depth = SET_TRAP_DEPTH;
        change_grid_terrain(y, x, TERRAIN_TRAP_MARKER);
        choose_trap_at(y, x);
        object_generation_depth = player.depth;
        request_view_updates();
        // The piece already lies on the grid, so its level sets the difficulty of arming. The
        // result is ignored: the original is used up whether arming works, fails or sets the trap
        // off.
        disarm_or_arm_at(y, x, false);
    }
    use_up_one(slot);
}

bool test_throwing_flag(const item& object)
{
    std::uint32_t flags[item_flag_words] = {};
    get_item_flags(object, flags);
    // The flags fill several words, and FLAG3_THROWING belongs to the third, index 2.
    return (flags[2] & FLAG3_THROWING) != 0;
}
