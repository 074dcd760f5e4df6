/*
 * Picks the neighbouring grid a monster steps to and then carries the step out on the level. The
 * choice scans the eight directions, rates each grid as a percent chance for this monster, and
 * rolls that chance once for the grid it settles on. Carrying out the step works on the shared
 * grid arrays and the monster list: it handles blows, doors, traps, blocking monsters and cover,
 * and only then swaps the occupants. What the step gave away about the race is collected on the
 * way and taught at the end, if the monster still exists and is visible. In the grid arrays an
 * occupant of -1 is the player and 0 is nobody, and a goal with a zero coordinate counts as no
 * goal.
 */
#include "monsters/monster_steps.h"

#include <algorithm>
#include <cstdlib>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "effects/projection_monster.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_blows.h"
#include "monsters/monster_damage.h"
#include "monsters/monster_goals.h"
#include "monsters/monster_names.h"
#include "monsters/monster_terrain.h"
#include "monsters/monster_traps.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Keypad directions in the orders of a left- and a right-handed walker.
// clang-format off
constexpr int side_steps[20][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {1, 4, 2, 7, 3, 8, 6, 9}, {2, 1, 3, 4, 6, 7, 9, 8},
    {3, 2, 6, 1, 9, 4, 8, 7}, {4, 7, 1, 8, 2, 9, 3, 6}, {5, 5, 5, 5, 5, 5, 5, 5},
    {6, 3, 9, 2, 8, 1, 7, 4}, {7, 8, 4, 9, 1, 6, 2, 3}, {8, 9, 7, 6, 4, 3, 1, 2},
    {9, 6, 8, 3, 7, 2, 4, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 4, 3, 7, 6, 8, 9},
    {2, 3, 1, 6, 4, 9, 7, 8}, {3, 6, 2, 9, 1, 8, 4, 7}, {4, 1, 7, 2, 8, 3, 9, 6},
    {5, 5, 5, 5, 5, 5, 5, 5}, {6, 9, 3, 8, 2, 7, 1, 4}, {7, 4, 8, 1, 9, 2, 6, 3},
    {8, 7, 9, 4, 6, 1, 3, 2}, {9, 8, 6, 7, 3, 4, 2, 1},
};
// clang-format on

// Terrain a monster steps onto only one time in five.
constexpr int TERRAIN_SHUNNED = 3;
// These four are laid on the grid a monster has just left; a terrain table too short to hold them
// leaves the grid unchanged.
constexpr int TERRAIN_BLOOD_TRAIL = 305;
constexpr int TERRAIN_SLIME_TRAIL = 306;
constexpr int TERRAIN_WEB = 446;
constexpr int TERRAIN_CHASM_WEB = 459;
constexpr std::uint32_t BODY_BLEEDS = 1u << 9;
constexpr std::uint32_t BODY_SLIMY = 1u << 15;
constexpr int TVAL_GOLD = 100;
// Stored in an item's discount_code when a monster could not take or destroy it.
constexpr int FEELING_REFUSED = 114;

// Null for race 0, which marks an empty monster slot, for numbers past the table and before the
// tables are loaded. Callers take null as "no such monster" and stop or skip.
const monster_def* race_def(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[race];
}

bool terrain_at_has(int y, int x, int flag)
{
    return terrain_has(grid_terrain[y][x], flag);
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// The names are offsets into one text block; a display_name of 0 means there is none and the plain
// name is used. A bad terrain number gives an empty string, so the result can go straight into a
// message.
const char* terrain_name(int terrain)
{
    if (terrain_defs == nullptr || terrain_names == nullptr || limits_record == nullptr ||
        terrain < 0 || terrain >= limits_record->terrain_count)
        return "";
    const terrain_def& def = terrain_defs[terrain];
    return terrain_names + (def.display_name != 0 ? def.display_name : def.name);
}

// The format must hold a second %s exactly when `object` is given.
void say(const monster& creature, const char* format, const char* object = nullptr)
{
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    if (object != nullptr)
        show_message_format(format, name, object);
    else
        show_message_format(format, name);
}

// "%^s ... %s" with the monster named in `mode` and the item in full.
void say_with_item(const monster& creature, int mode, const char* format, const item& object)
{
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, mode);
    char item_name[ITEM_NAME_SIZE];
    build_item_name(item_name, sizeof item_name, object, true, 3);
    show_message_format(format, name, item_name);
}

// An empty slot keeps its place in the list with race 0. Ask again after anything that may kill
// the mover, before touching its record.
bool is_gone(int index)
{
    return monster_list == nullptr || index <= 0 || index >= monster_list_capacity ||
           monster_list[index].race == 0;
}

// Rolls a percent rating. The die shows 1 to 100, so 50 succeeds on 1 to 50, half the time; 0 and
// below fail and 100 and above succeed without using up a random number.
bool passes(int rating)
{
    if (rating <= 0) return false;
    if (rating >= 100) return true;
    return static_cast<int>(random_below(100)) + 1 <= rating;
}

// An unseen monster does not interrupt. For a visible one the "move" option is enough, while the
// "near" option also needs it marked as in view.
void disturb_for(const monster& creature)
{
    if (!creature.visible) return;
    if (option_on(OPT_disturb_move) ||
        (option_on(OPT_disturb_near) && (creature.marks & MARK_IN_VIEW)))
        interrupt_player(false);
}

// The hidden mark must go first: visibility is refreshed from the new state, and disturb_for then
// reads the refreshed result.
void reveal(int index)
{
    monster& creature = monster_list[index];
    creature.marks &= static_cast<std::uint16_t>(~MARK_HIDDEN);
    refresh_monster_visibility(index, false);
    disturb_for(creature);
}

void change_terrain_if_known(int y, int x, int terrain)
{
    if (limits_record != nullptr && terrain < limits_record->terrain_count)
        change_grid_terrain(y, x, terrain);
}

// Tells whether the item carries a slay that fits the race; react_to_items uses it to keep a
// monster off such items. The natural slay fits animals, plants and insects alike.
bool item_slays_race(const item& object, const monster_def& race)
{
    std::uint32_t flags[item_flag_words] = {};
    get_item_flags(object, flags);
    const std::uint32_t slays = flags[0];
    const std::uint32_t kinds = race.flags3;
    return ((slays & FLAG1_SLAY_DRAGON) && (kinds & RF3_DRAGON)) ||
           ((slays & FLAG1_SLAY_TROLL) && (kinds & RF3_TROLL)) ||
           ((slays & FLAG1_SLAY_GIANT) && (kinds & RF3_GIANT)) ||
           ((slays & FLAG1_SLAY_ORC) && (kinds & RF3_ORC)) ||
           ((slays & FLAG1_SLAY_DEMON) && (kinds & RF3_DEMON)) ||
           ((slays & FLAG1_SLAY_UNDEAD) && (kinds & RF3_UNDEAD)) ||
           ((slays & FLAG1_SLAY_EVIL) && (kinds & RF3_EVIL)) ||
           ((slays & FLAG1_SLAY_NATURAL) && (kinds & (RF3_ANIMAL | RF3_PLANT | RF3_INSECT)));
}

// What a move shows of the race, learned at its end while it is seen.
struct move_lore {
    // Flags that the steps of the move add as they happen; perform_monster_move decides later
    // whether they are learned.
    std::uint32_t flags2 = 0;
    std::uint32_t flags3 = 0;
    // Stays 0 when the move ends before the monster changes grids, so an interrupted move teaches
    // no way of travelling.
    int code = 0;  // the movement code of a step taken
};

// Walks the whole pile on the monster's new grid. Each item other than gold may serve as a hiding
// place, then be refused, picked up or destroyed.
void react_to_items(int index, int y, int x, const monster_def& race, move_lore& lore)
{
    monster& creature = monster_list[index];
    const bool in_view = grid_info[y][x] & GRID_IN_VIEW;
    for (int object_index = grid_item[y][x]; object_index != 0;) {
        item& object = item_list[object_index];
        // Read before anything else because the item may be removed from the pile further down.
        const int next = object.next_in_pile;
        if (object.tval == TVAL_GOLD) {
            object_index = next;
            continue;
        }
        // Needs an item heavier than 1500. The mark set here stops the test from succeeding again
        // for the next heavy item in the pile.
        if ((race.flags2 & RF2_SNEAKY) && !(creature.marks & MARK_HIDDEN) && object.wgt > 1500) {
            creature.marks |= MARK_HIDDEN;
            if (creature.visible)
                say_with_item(creature, NAME_PLAIN, "%^sが%sの後ろに隠れた。", object);
            lore.flags2 |= RF2_SNEAKY;
        }
        if (race.flags2 & (RF2_TAKE_ITEM | RF2_KILL_ITEM)) {
            // An item with name1 set, or one that slays this race, stays on the floor. A race that
            // only destroys items passes it by without a message or lore.
            if (object.name1 != 0 || item_slays_race(object, race)) {
                if (race.flags2 & RF2_TAKE_ITEM) {
                    lore.flags2 |= RF2_TAKE_ITEM;
                    if (creature.visible && in_view)
                        say_with_item(creature, NAME_INDEFINITE_UNSEEN,
                                      "%^sは%sを拾おうとしたが、だめだった。", object);
                }
                // The refusal leaves a feeling on the item, but does not overwrite an existing
                // discount code or touch an item already felt or known.
                if (object.discount_code == 0 && !(object.ident & (IDENT_FELT | IDENT_KNOWN)) &&
                    !item_known(object)) {
                    object.discount_code = FEELING_REFUSED;
                    object.ident |= IDENT_FELT;
                }
            } else if (race.flags2 & RF2_TAKE_ITEM) {
                lore.flags2 |= RF2_TAKE_ITEM;
                if (in_view)
                    say_with_item(creature, NAME_INDEFINITE_UNSEEN, "%^sが%sを拾った。", object);
                // `object` refers into the item list, so its contents are saved before the slot is
                // removed; the monster receives the copy.
                item copy;
                copy_item(copy, object);
                remove_listed_item(object_index);
                give_item_to_monster(index, copy);
            } else {
                lore.flags2 |= RF2_KILL_ITEM;
                if (in_view)
                    say_with_item(creature, NAME_INDEFINITE_UNSEEN, "%^sが%sを破壊した。", object);
                remove_listed_item(object_index);
            }
        }
        object_index = next;
    }
}

// Wakes the mover's kin that have lost the trail and sends them after it.
void call_pack(int index, int y, int x, const monster_def& race)
{
    for (int other = 1; other < monster_list_top; other++) {
        if (other == index) continue;
        monster& kin = monster_list[other];
        const monster_def* kin_race = race_def(kin.race);
        // Kin are told by their display symbol, not by race, so different races sharing a letter
        // answer the call.
        if (kin_race == nullptr || kin_race->default_symbol != race.default_symbol) continue;
        // A monster already heading for a goal keeps it.
        if (kin.goal_y != 0 && kin.goal_x != 0) continue;
        // A scent age below 50 counts as still being on the trail, so that monster is left alone.
        if (get_scent_age(kin.y, kin.x) < 50) continue;
        if (!has_line_of_sight(kin.y, kin.x, y, x)) continue;
        kin.sleep = 0;
        kin.marks |= MARK_ACTIVE;
        // Goals are stored in single bytes; rows up to 64 and columns up to 196, the bounds used
        // further down, fit.
        kin.goal_y = static_cast<std::uint8_t>(y);
        kin.goal_x = static_cast<std::uint8_t>(x);
    }
}

// Bashing needs terrain that can be bashed, while a wall breaker gets out of any terrain.
bool can_break_out(const monster_def& race, int terrain)
{
    return ((race.flags2 & RF2_BASH_DOOR) && terrain_has(terrain, TF_BASH)) ||
           (race.flags2 & RF2_KILL_WALL);
}

// Bashes or digs out of its own grid; the move ends.
void break_out(int index, const monster_def& race, move_lore& lore)
{
    monster& creature = monster_list[index];
    // Kept because the bash replaces the terrain, and the message names what the monster came out
    // of.
    const int old_terrain = grid_terrain[creature.y][creature.x];
    const bool was_hidden = creature.marks & MARK_HIDDEN;
    apply_grid_action(creature.y, creature.x, TF_BASH);
    // The terrain change announces a hiding monster it uncovers itself.
    const bool announced = was_hidden && !(creature.marks & MARK_HIDDEN);
    reveal(index);
    if (creature.visible && !announced)
        say(creature, "%^sが%sから現れた。", terrain_name(old_terrain));
    // A race with both abilities is credited with breaking walls, not with bashing.
    lore.flags2 |= (race.flags2 & RF2_KILL_WALL) ? RF2_KILL_WALL : RF2_BASH_DOOR;
}

// Runs one move in a fixed order: blows at the player, leaving the own grid, obstacles on the
// target, a monster standing there, cover, the swap, and last what follows from arriving. An early
// return spends the move without a step. `code` is positive for terrain the race can pass, 0 for
// an obstacle and negative for terrain deadly to it.
void carry_out_move(int index, int y, int x, bool bash, const monster_def& race, move_lore& lore)
{
    monster& creature = monster_list[index];
    const bool above = creature.marks & MARK_ABOVE_GROUND;
    const int own = grid_terrain[creature.y][creature.x];

    // A hidden monster has to come out before it can strike. Under cover or above ground that
    // means bashing its own grid, which takes the whole move, and one that cannot bash does
    // nothing; elsewhere it appears and strikes in the same move.
    if ((creature.marks & MARK_HIDDEN) && grid_monster[y][x] == -1) {
        if (terrain_has(own, TF_COVERED) || above) {
            if (!(race.flags2 & RF2_BASH_DOOR) || !terrain_has(own, TF_BASH)) return;
            apply_grid_action(creature.y, creature.x, TF_BASH);
            reveal(index);
            lore.flags2 |= RF2_BASH_DOOR;
            return;
        }
        reveal(index);
    }

    if (grid_monster[y][x] == -1) {
        // The attack replaces the step; a race that never blows simply loses the move.
        if (!(race.flags1 & RF1_NEVER_BLOW)) strike_player_with_blows(index);
        return;
    }

    int code = classify_monster_passage(y, x, creature.race);

    if (!above) {
        const int target = grid_terrain[y][x];
        // The monster is stuck in terrain it cannot move through, so it must break out first. One
        // that can pass into the target as through a wall is exempt.
        if (!terrain_has(own, TF_MOVE) &&
            classify_monster_passage(creature.y, creature.x, creature.race) <= 0 &&
            code != PASSAGE_PASS_WALL) {
            if (can_break_out(race, own)) break_out(index, race, lore);
            return;
        }
        if ((creature.marks & MARK_HIDDEN) && terrain_has(own, TF_COVERED) &&
            !terrain_has(target, TF_COVERED) && code != 0) {
            // Swimming, digging, passing walls and deep terrain lead out from under cover without
            // breaking it; otherwise a monster able to break out spends this move doing so.
            const bool free_exit = code == PASSAGE_SWIM || code == PASSAGE_DIG ||
                                   code == PASSAGE_PASS_WALL || code == PASSAGE_DEEP;
            if (!free_exit && can_break_out(race, own)) {
                break_out(index, race, lore);
                return;
            }
        } else if (!(creature.marks & MARK_HIDDEN) && terrain_has(own, TF_COVERED) &&
                   terrain_has(target, TF_COVERED) &&
                   (code == PASSAGE_SWIM || code == PASSAGE_DIG)) {
            if ((race.flags2 & RF2_BASH_DOOR) && terrain_has(target, TF_BASH)) {
                apply_grid_action(y, x, TF_BASH);
                lore.flags2 |= RF2_BASH_DOOR;
                disturb_for(creature);
                // The broken cover no longer needs swimming or digging, so the step goes on as a
                // walk in this same move.
                code = PASSAGE_WALK;
            } else if ((race.flags2 & RF2_BASH_DOOR) && terrain_has(own, TF_BASH)) {
                apply_grid_action(creature.y, creature.x, TF_BASH);
                lore.flags2 |= RF2_BASH_DOOR;
                return;
            } else if ((race.flags2 & RF2_CAN_FLY) && terrain_has(target, TF_CAN_FLY)) {
                code = PASSAGE_FLY;
            } else if (race.flags2 & RF2_MUST_SWIM) {
                // Such a race does not walk over the top, so the move is given up.
                return;
            } else if (can_race_endure_terrain(terrain_defs[target].mimic, creature.race)) {
                code = PASSAGE_WALK;
            } else {
                return;
            }
        }
    }

    // Obstacles are worked off one after another. The grid is read afresh for each test because
    // each action may have changed its terrain.
    if (code <= 0) {
        // There is no roll against the glyph here; rate_grid_for_monster has already made it a
        // rare choice.
        if (terrain_at_has(y, x, TF_GLYPH)) {
            if (grid_info[y][x] & GRID_REMEMBERED) show_message("守りのルーンが壊れた！");
            apply_grid_action(y, x, TF_GLYPH);
        }
        if (terrain_at_has(y, x, TF_BASH) || terrain_at_has(y, x, TF_OPEN) ||
            terrain_at_has(y, x, TF_SECRET)) {
            // A secret door has to become an ordinary one first, or the bash and open tests below
            // would look at the wrong terrain.
            if (terrain_at_has(y, x, TF_SECRET)) apply_grid_action(y, x, TF_SECRET);
            if (bash && terrain_at_has(y, x, TF_BASH)) {
                if (creature.distance < 30) {
                    show_message("ドアを叩き開ける音がした！");
                    if (option_on(OPT_disturb_minor)) interrupt_player(false);
                }
                // Half of the bashes leave the door open, the other half break it.
                apply_grid_action(y, x, random_below(100) < 50 ? TF_OPEN : TF_BASH);
                if (grid_info[y][x] & GRID_SEEN) {
                    interrupt_player(false);
                    // The door was in sight, so what the player can see behind it has to be worked
                    // out again.
                    player.pending_update |= UPDATE_MONSTER_VISIBILITY | UPDATE_VIEW;
                } else if (option_on(OPT_disturb_minor)) {
                    interrupt_player(false);
                }
                lore.flags2 |= RF2_BASH_DOOR;
            } else if (terrain_at_has(y, x, TF_OPEN)) {
                apply_grid_action(y, x, TF_OPEN);
                lore.flags2 |= RF2_OPEN_DOOR;
                // Opening a door takes the whole move, while a bashed door lets the monster carry
                // on through it at once.
                return;
            }
        }
        if (terrain_at_has(y, x, TF_TRAP) && (race.flags2 & RF2_SMART)) {
            const int terrain = grid_terrain[y][x];
            int power = terrain_defs[terrain].power;
            // A trap terrain without a power of its own borrows the level of the first item lying
            // on the grid.
            if (power == 0 && grid_item[y][x] != 0 && object_defs != nullptr)
                power = object_defs[item_list[grid_item[y][x]].kind].level;
            // Two rolls of 1 to level decide. At level 20 against power 5, each beats the power 15
            // times in 20: 75 percent disarm, 18.75 percent notice the danger and stay, and 6.25
            // percent walk on into the trap.
            if (static_cast<int>(random_below(race.level)) + 1 > power) {
                if (terrain == TERRAIN_TRAP_MARKER || terrain == TERRAIN_TRAPPED_DOOR) {
                    // The unknown trap is settled first, so the message can name what it really
                    // is; the name is therefore read from the grid again, not from `terrain`.
                    choose_trap_at(y, x);
                    if ((grid_info[y][x] & GRID_REMEMBERED) && creature.visible)
                        say(creature, "%^sは隠されていた%sを解除した。",
                            terrain_name(grid_terrain[y][x]));
                } else if (grid_info[y][x] & GRID_REMEMBERED) {
                    say(creature, "%^sは%sを解除した。", terrain_name(terrain));
                }
                // Comes after the messages, which still need the trap's name.
                apply_grid_action(y, x, TF_DISARM);
                lore.flags2 |= RF2_SMART;
                return;
            }
            if (static_cast<int>(random_below(race.level)) + 1 > power) return;
        }
        // Tunnelling goes on into the opened grid in the same move; other terrain that does not
        // allow movement ends it.
        if ((race.flags2 & RF2_KILL_WALL) && terrain_at_has(y, x, TF_TUNNEL)) {
            apply_grid_action(y, x, TF_TUNNEL);
            lore.flags2 |= RF2_KILL_WALL;
        } else if (!terrain_at_has(y, x, TF_MOVE)) {
            return;
        }
    }

    const int occupant = grid_monster[y][x];
    if (occupant > 0) {
        monster& other = monster_list[occupant];
        const monster_def* other_race = race_def(other.race);
        if (other_race == nullptr) return;
        // Only a strictly weaker, non-unique monster is trampled. It is removed completely, which
        // frees the grid for the step below.
        if ((race.flags2 & RF2_KILL_BODY) && race.experience > other_race->experience &&
            !(other_race->flags1 & RF1_UNIQUE)) {
            resolve_monster_kill(occupant);
            remove_monster(occupant);
            lore.flags2 |= RF2_KILL_BODY;
        } else if (creature.confusion > 0) {
            if (creature.fear == 0) {
                for (const monster_blow& blow : race.blows) {
                    if (blow.method == 0) break;
                    apply_projection_to_monster(index, 0, y, x, roll_dice(blow.dice, blow.sides),
                                                blow.effect);
                    // A blow may remove either monster, so both are checked before the next one.
                    if (is_gone(index) || grid_monster[y][x] <= 0) break;
                }
            }
            return;
        } else if (can_monster_enter(other.race, creature.y, creature.x, true) ||
                   shove_monster_aside(creature, other)) {
            // With both marked, rate_grid_for_monster gives 0 for pushing past either, unless a
            // race that tramples bodies meets a weaker non-unique, so they do not keep swapping
            // while the marks last.
            creature.marks |= MARK_PUSHED;
            other.marks |= MARK_PUSHED;
        } else {
            return;
        }
    }

    // Both answers belong to the old grid and are needed after the cover and position have
    // changed.
    const bool was_hidden = creature.marks & MARK_HIDDEN;
    const bool could_follow_scent = can_follow_scent(creature);
    // An obstacle or deadly terrain has no way of passing, so its code is handed on as 0.
    update_monster_cover(y, x, std::max(code, 0), creature);
    if (!was_hidden && (creature.marks & MARK_HIDDEN) && creature.visible)
        say(creature, "%^sが%sに隠れた。", terrain_name(grid_terrain[y][x]));

    // The trail and the messages need the old place, which the swap overwrites in the monster's
    // record.
    const int old_y = creature.y;
    const int old_x = creature.x;
    const int old_terrain = grid_terrain[old_y][old_x];
    exchange_grid_occupants(old_y, old_x, y, x);
    // Set only once the monster has really changed grids.
    lore.code = code;
    if (creature.goal_y == y && creature.goal_x == x) creature.goal_y = creature.goal_x = 0;
    if (was_hidden && !(creature.marks & MARK_HIDDEN)) {
        if (creature.visible) say(creature, "%^sが%sから現れた。", terrain_name(old_terrain));
        disturb_for(creature);
    }

    if (!above) {
        const int terrain = grid_terrain[y][x];
        // Terrain the race cannot endure is treated like a trap. The monster may die of it, and
        // the rest of the move must then not run on an empty slot.
        if (terrain_has(terrain, TF_HIT_TRAP) || !can_race_endure_terrain(terrain, creature.race)) {
            spring_trap_on_monster(index, y, x);
            if (is_gone(index)) return;
        }
    }

    // Terrain destroyed by stepping on it takes precedence, and no trail is left behind in that
    // case.
    if (terrain_at_has(y, x, TF_KILL_MOVE)) {
        if (!above) apply_grid_action(y, x, TF_KILL_MOVE);
    } else if (terrain_at_has(old_y, old_x, TF_FLOOR)) {
        // Blood needs less than a third of full health, below 30 of 90 points, and then falls 30
        // times in 100. When the roll fails, slime or a web may still be left.
        if ((race.body_flags & BODY_BLEEDS) && creature.hp < creature.max_hp / 3 &&
            random_below(100) < 30)
            change_terrain_if_known(old_y, old_x, TERRAIN_BLOOD_TRAIL);
        else if (race.body_flags & BODY_SLIMY)
            change_terrain_if_known(old_y, old_x, TERRAIN_SLIME_TRAIL);
        else if (race.flags2 & RF2_HAS_WEB)
            change_terrain_if_known(old_y, old_x, TERRAIN_WEB);
    } else if (terrain_at_has(old_y, old_x, TF_CHASM) && (race.flags2 & RF2_HAS_WEB)) {
        change_terrain_if_known(old_y, old_x, TERRAIN_CHASM_WEB);
    }

    // The trail ends here: the monster could follow the scent before the step, the new grid has
    // none, and it has no goal or view of the player's surroundings to go by.
    if (!(grid_info[y][x] & GRID_IN_VIEW) && (race.flags1 & RF1_FRIENDS) && could_follow_scent &&
        scent_map[y][x] == 0 && creature.goal_y == 0 && creature.goal_x == 0)
        call_pack(index, y, x, race);

    // A monster arriving next to the player interrupts whatever the options say and whether or not
    // it is visible.
    if (creature.distance == 1)
        interrupt_player(true);
    else
        disturb_for(creature);

    // Comes last, since a hiding or raised monster does not reach the floor and the items may in
    // turn make it hide.
    if (terrain_at_has(y, x, TF_DROP) && !(creature.marks & (MARK_HIDDEN | MARK_ABOVE_GROUND)))
        react_to_items(index, y, x, race, lore);
}

}  // namespace

// True only for terrain the race passes as it stands; a closed door it could open does not count.
// With `allow_occupied` false the player's grid is refused as well as a monster's.
bool can_monster_enter(int race, int y, int x, bool allow_occupied)
{
    if (!is_level_grid(y, x)) return false;
    if (!allow_occupied && grid_monster[y][x] != 0) return false;
    return classify_monster_passage(y, x, race) > 0;
}

// Gives the percent chance, 0 to 100, that the monster gets into the grid if it tries. `bash` may
// be null; when set true it means force is the way in, or the way out from under its own cover.
int rate_grid_for_monster(const monster& creature, int y, int x, bool* bash)
{
    if (bash != nullptr) *bash = false;
    if (!is_level_grid(y, x)) return 0;
    const monster_def* race = race_def(creature.race);
    if (race == nullptr) return 0;

    int rating;
    const int occupant = grid_monster[y][x];
    if (occupant == -1) {
        rating = (race->flags1 & RF1_NEVER_BLOW) ? 0 : 100;
    } else if (occupant > 0) {
        const monster& other = monster_list[occupant];
        const monster_def* other_race = race_def(other.race);
        if (other_race == nullptr) return 0;
        if ((race->flags2 & RF2_KILL_BODY) && !(other_race->flags1 & RF1_UNIQUE) &&
            other_race->experience < race->experience) {
            rating = 100;
        } else if ((creature.marks | other.marks) & MARK_PUSHED) {
            // Whoever has pushed or been pushed is not pushed past again while the mark lasts,
            // which keeps two monsters from trading places endlessly.
            rating = 0;
        } else if (other_race->experience < race->experience) {
            // Weaker monsters give way readily, equals less so, and a stronger one only under the
            // conditions below.
            rating = 80;
        } else if (other_race->experience == race->experience) {
            rating = 40;
        } else {
            // A stronger monster can be passed when either one is above ground or hidden, or when
            // exactly one of them is afraid.
            const bool loose =
                ((creature.marks | other.marks) & (MARK_ABOVE_GROUND | MARK_HIDDEN)) ||
                ((creature.fear > 0) != (other.fear > 0));
            rating = loose ? 80 : 0;
        }
    } else {
        // A race after items gets 99 on an empty floor, so it hesitates there once in a hundred
        // tries.
        rating =
            ((race->flags2 & (RF2_TAKE_ITEM | RF2_KILL_ITEM)) && grid_item[y][x] == 0) ? 99 : 100;
    }
    if (rating == 0) return 0;

    const int code = classify_monster_passage(y, x, creature.race);
    const int own = grid_terrain[creature.y][creature.x];
    // Leaving cover for open terrain without swimming, digging or deep terrain means breaking out,
    // so the bash is meant for the monster's own grid, not the target.
    if ((creature.marks & MARK_HIDDEN) && terrain_has(own, TF_COVERED) &&
        !terrain_at_has(y, x, TF_COVERED) && code != PASSAGE_SWIM && code != PASSAGE_DIG &&
        code != PASSAGE_DEEP) {
        if ((race->flags2 & RF2_BASH_DOOR) && terrain_has(own, TF_BASH)) {
            if (bash != nullptr) *bash = true;
            return rating;
        }
        return 0;
    }

    if (code != 0) {
        if (code < 0) {
            const bool own_deadly =
                classify_monster_passage(creature.y, creature.x, creature.race) < 0;
            // Deadly terrain is considered only by an unconfused monster whose own grid is deadly
            // too, and at a quarter of the rating: 100 becomes 25.
            return (creature.confusion == 0 && own_deadly) ? rating / 4 : 0;
        }
        if (code == PASSAGE_CLIMB && !(race->flags2 & RF2_CAN_CLIMB)) rating /= 2;
        return rating;
    }

    int terrain = grid_terrain[y][x];
    // Level 50 gives 50 * 100 / 550 = 9 percent.
    if (terrain_has(terrain, TF_GLYPH)) return std::min(rating, race->level * 100 / 550);
    // A secret door is rated as the door it hides.
    if (terrain_has(terrain, TF_SECRET)) terrain = lookup_terrain_transition(terrain, TF_SECRET);
    if (limits_record == nullptr || terrain < 0 || terrain >= limits_record->terrain_count)
        return 0;
    const int power = terrain_defs[terrain].power;
    int opening = 0;
    int bashing = 0;
    if ((race->flags2 & RF2_OPEN_DOOR) && terrain_has(terrain, TF_OPEN)) {
        // An unlocked door is at most an even chance; leaving here also keeps the division below
        // away from a power of 0.
        if (power == 0) return std::min(rating, 50);
        int k = race->level + 10;
        if (race->flags2 & RF2_SMART) k *= 2;
        if (race->default_symbol == 'p' || race->default_symbol == 'h') k = k * 3 / 2;
        // At level 20 against power 5, k is 30 and the chance 3000 / 175 = 17 percent. A smart 'p'
        // has k = 90 and gets 51. It does not drop below 5.
        opening = std::max(5, k * 100 / (power * 35));
    }
    if ((race->flags2 & RF2_BASH_DOOR) && terrain_has(terrain, TF_BASH)) {
        int k = creature.hp / 15 + race->level + 20;
        if (race->flags3 & (RF3_TROLL | RF3_GIANT)) k = k * 3 / 2;
        // With 150 hit points at level 20, k is 10 + 20 + 20 = 50; power 5 gives 5000 / 360 = 13
        // percent. The added 60 keeps the divisor above zero for a door of power 0.
        bashing = std::max(2, k * 100 / (power * 60 + 60));
    }
    const int chance = std::max(opening, bashing);
    // On equal chances the door is bashed.
    if (chance > 0 && bash != nullptr) *bash = bashing >= opening;
    return std::min(rating, chance);
}

// Looks for a neighbouring grid that leads past something blocking the way to the goal, which the
// caller must have checked is set. Only the longer axis counts; equal distances give false, and y
// and x are then left alone.
bool step_around_obstacle(const monster& creature, int* y, int* x)
{
    const int row_distance = std::abs(creature.goal_y - creature.y);
    const int column_distance = std::abs(creature.goal_x - creature.x);
    if (row_distance == column_distance) return false;
    const bool by_rows = row_distance > column_distance;
    const int forward =
        by_rows ? (creature.goal_y > creature.y ? 1 : -1) : (creature.goal_x > creature.x ? 1 : -1);
    bool have_fallback = false;
    int fallback_y = 0;
    int fallback_x = 0;
    for (int n = 0; n < 8; n++) {
        const int ny = creature.y + neighbour_dy[n];
        const int nx = creature.x + neighbour_dx[n];
        if (ny < 1 || ny > 64 || nx < 1 || nx > 196) continue;
        if (rate_grid_for_monster(creature, ny, nx, nullptr) <= 0) continue;
        const int move = by_rows ? ny - creature.y : nx - creature.x;
        // Steps away from the goal along that axis are refused.
        if (move == -forward) continue;
        // The first grid that gains ground is taken at once. A sidestep is merely remembered, and
        // only if a grid ahead of it can be entered; a later sidestep replaces an earlier one.
        if (move != 0) {
            *y = ny;
            *x = nx;
            return true;
        }
        for (int m = 0; m < 8; m++) {
            const int fy = ny + neighbour_dy[m];
            const int fx = nx + neighbour_dx[m];
            const int ahead = by_rows ? fy - ny : fx - nx;
            if (ahead * forward <= 0 || !is_level_grid(fy, fx)) continue;
            if (rate_grid_for_monster(creature, fy, fx, nullptr) > 0) {
                have_fallback = true;
                fallback_y = ny;
                fallback_x = nx;
                break;
            }
        }
    }
    if (!have_fallback) return false;
    *y = fallback_y;
    *x = fallback_x;
    return true;
}

// Moves `other` to a free grid next to it, preferring to push it straight away from `creature`.
// The mover stays where it is; carry_out_move then steps into the vacated grid.
bool shove_monster_aside(monster& creature, monster& other)
{
    const int dy = other.y - creature.y;
    const int dx = other.x - creature.x;
    int direction = 5;
    for (int d = 1; d <= 9; d++) {
        if (direction_dy[d] == std::clamp(dy, -1, 1) && direction_dx[d] == std::clamp(dx, -1, 1))
            direction = d;
    }
    // Odd and even turns use the two mirrored orders, so neither side is favoured for long.
    const int row = direction + (game_turn % 2 == 0 ? 10 : 0);
    // The eighth entry points back at the mover and is left out: pushing east on an odd turn tries
    // 6, 3, 9, 2, 8, 1, 7 but not 4.
    for (int i = 0; i < 7; i++) {
        const int d = side_steps[row][i];
        const int ny = other.y + direction_dy[d];
        const int nx = other.x + direction_dx[d];
        if (ny < 1 || ny > 64 || nx < 1 || nx > 196) continue;
        if (!can_monster_enter(other.race, ny, nx, false)) continue;
        exchange_grid_occupants(other.y, other.x, ny, nx);
        return true;
    }
    return false;
}

// Takes the target in y and x and replaces it with the neighbouring grid to step to. False means
// the monster does not move this time, and y and x still hold the target.
bool choose_monster_step(monster& creature, int* y, int* x, bool fleeing, bool* bash)
{
    *bash = false;
    const int ty = *y;
    const int tx = *x;
    const int dy = creature.y - ty;
    const int dx = creature.x - tx;
    const bool confused = creature.confusion > 0;

    if (!fleeing && std::abs(dy) <= 1 && std::abs(dx) <= 1) {
        bool target_bash = false;
        const int rating = rate_grid_for_monster(creature, ty, tx, &target_bash);
        // A target next to the monster is taken directly at 50 or better. A confused monster tries
        // it at any rating, while others go on to look for a better way round.
        if (confused || rating >= 50) {
            if (!passes(rating)) return false;
            *bash = target_bash;
            return true;
        }
    }

    const int ay = std::abs(dy);
    const int ax = std::abs(dx);
    const bool even = game_turn % 2 == 0;
    int direction;
    bool hand;
    // A direction is straight when one distance is more than twice the other, diagonal otherwise.
    // `hand` picks the order that tries the target's side first: with dy 5 and dx 2 it is 8, then
    // 7, then 9. Exact ties alternate with the turn.
    if (ay > 2 * ax) {
        direction = dy > 0 ? 8 : 2;
        hand = dy > 0 ? (dx > 0 || (dx == 0 && even)) : (dx < 0 || (dx == 0 && even));
    } else if (ax > 2 * ay) {
        direction = dx > 0 ? 4 : 6;
        hand = dx > 0 ? (dy < 0 || (dy == 0 && even)) : (dy > 0 || (dy == 0 && even));
    } else {
        const bool tie = ax == ay && even;
        if (dy > 0 && dx > 0) {
            direction = 7;
            hand = ax > ay || tie;
        } else if (dy > 0) {
            direction = 9;
            hand = ax < ay || tie;
        } else if (dx > 0) {
            direction = 1;
            hand = ax < ay || tie;
        } else {
            direction = 3;
            hand = ax > ay || tie;
        }
    }
    const int* row = side_steps[direction + (hand ? 10 : 0)];

    int ratings[8] = {};
    bool bashes[8] = {};
    int chosen = -1;
    int first = -1;
    bool close = false;
    const bool goal_set = creature.goal_y != 0 && creature.goal_x != 0;
    const bool own_in_view = grid_info[creature.y][creature.x] & GRID_IN_VIEW;
    const bool own_seen = grid_info[creature.y][creature.x] & GRID_SEEN;
    for (int i = 0; i < 8 && chosen < 0; i++) {
        const int gy = creature.y + direction_dy[row[i]];
        const int gx = creature.x + direction_dx[row[i]];
        if (!is_level_grid(gy, gx)) continue;
        ratings[i] = rate_grid_for_monster(creature, gy, gx, &bashes[i]);
        // Confused monsters do not compare grids: the first one on the level is taken, and a
        // rating of 0 then ends the attempt below.
        if (confused) {
            chosen = i;
            break;
        }
        if (ratings[i] == 0) continue;
        const bool player_grid = gy == player.grid_y && gx == player.grid_x;
        if (fleeing) {
            // The two best directions did not settle it, so a monster fleeing to a goal looks for
            // a way around before trying worse ones.
            if (goal_set && i >= 2) {
                int sy = 0;
                int sx = 0;
                if (step_around_obstacle(creature, &sy, &sx)) {
                    bool around_bash = false;
                    if (!passes(rate_grid_for_monster(creature, sy, sx, &around_bash)))
                        return false;
                    *y = sy;
                    *x = sx;
                    *bash = around_bash;
                    return true;
                }
            }
            // The player stands in the way to the refuge, so that goal is dropped.
            if (i == 0 && player_grid) creature.goal_y = creature.goal_x = 0;
            const bool g_in_view = grid_info[gy][gx] & GRID_IN_VIEW;
            if (creature.visible && own_in_view) {
                // In the open, the first grid out of view that can be entered with more than 40
                // percent is good enough.
                if (!g_in_view && ratings[i] > 40) {
                    chosen = i;
                    break;
                }
            } else if (creature.visible) {
                if (g_in_view) {
                    // The rating is cleared, not just skipped, so that the second pass cannot
                    // bring the monster back into view.
                    ratings[i] = 0;
                    continue;
                }
            } else if (!own_seen && (grid_info[gy][gx] & GRID_SEEN)) {
                ratings[i] = 0;
                continue;
            }
        } else if (grid_terrain[gy][gx] == TERRAIN_SHUNNED) {
            if (random_below(5) == 0) {
                chosen = i;
                break;
            }
            // The rating is kept here, so this terrain can still be chosen if the scan finds
            // nothing else.
            continue;
        }
        if (i == 0 && ratings[0] >= 80) {
            // Straight ahead is normally taken at 80 or more, but not while fleeing with the
            // player this near and the grid beside them; `close` then lets a side grid win.
            if (fleeing && creature.distance <= 2 &&
                grid_distance(gy, gx, player.grid_y, player.grid_x) <= 1) {
                close = true;
                continue;
            }
            chosen = 0;
            break;
        }
        // A decent side grid is measured against the one straight ahead: 100 beats a door rated
        // 17, while an equal rating keeps the monster on its course.
        if ((i == 1 || i == 2) && ratings[i] >= 50) {
            if (ratings[0] < ratings[i])
                chosen = i;
            else if (close && !player_grid)
                chosen = i;
            else
                chosen = 0;
            break;
        }
        // By the fourth direction the search is no longer worth going on with, and the earliest
        // usable grid is taken, even a poor one.
        if (first < 0) first = i;
        if (i >= 3) {
            chosen = first;
            break;
        }
    }
    // Without a choice the first candidate it would enter is taken, also
    // when walls cut the scan short: otherwise a monster facing a door
    // down a corridor would never open it.
    if (chosen < 0) {
        for (int i = 0; i < 8 && chosen < 0; i++) {
            if (ratings[i] > 0) chosen = i;
        }
        if (chosen < 0) return false;
    }

    const int rating = ratings[chosen];
    if (confused && rating == 0) return false;
    // The single roll for the chosen grid; a failure costs the monster its step.
    if (!passes(rating)) return false;
    *y = creature.y + direction_dy[row[chosen]];
    *x = creature.x + direction_dx[row[chosen]];
    *bash = bashes[chosen];

    // The only way left leads into the player, so the fear ends and the step becomes an attack.
    if (fleeing && *y == player.grid_y && *x == player.grid_x) {
        creature.fear = 0;
        creature.keep_distance = 0;
        if (creature.visible) say(creature, "%^sは戦いを決意した！");
    }
    return true;
}

// Carries out a step from choose_monster_step and teaches the player what it showed. Grids off the
// level and empty monster slots are ignored.
void perform_monster_move(int index, int y, int x, bool bash)
{
    if (!is_level_grid(y, x) || is_gone(index)) return;
    const monster_def* race = race_def(monster_list[index].race);
    if (race == nullptr) return;
    move_lore lore;
    carry_out_move(index, y, x, bash, *race, lore);
    // Lore needs a witness: a monster that died or is out of sight at the end teaches nothing,
    // even if it was seen at the start.
    if (is_gone(index) || !monster_list[index].visible) return;

    std::uint32_t flags2 = lore.flags2;
    std::uint32_t flags3 = lore.flags3;
    switch (lore.code) {
    case PASSAGE_CLIMB:
        // Climbing is also possible without the flag, at half the rating, so it is learned only
        // for a race that has it.
        flags2 |= race->flags2 & RF2_CAN_CLIMB;
        break;
    case PASSAGE_FLY:
        // The ability has just been seen; that the race must fly is added only when it is true of
        // this race.
        flags2 |= RF2_CAN_FLY | (race->flags2 & RF2_MUST_FLY);
        break;
    case PASSAGE_SWIM:
        flags2 |= RF2_CAN_SWIM | (race->flags2 & RF2_MUST_SWIM);
        break;
    case PASSAGE_DIG:
        flags2 |= RF2_CAN_DIG;
        break;
    case PASSAGE_OOZE:
        flags3 |= RF3_OOZE;
        break;
    case PASSAGE_PASS_WALL:
        flags2 |= RF2_PASS_WALL;
        break;
    default:
        break;
    }
    if (flags2 != 0) learn_race_flags(monster_list[index].race, LORE_FLAGS2, flags2);
    if (flags3 != 0) learn_race_flags(monster_list[index].race, LORE_FLAGS3, flags3);
}
