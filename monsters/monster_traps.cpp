/*
 * Springs the trap on a grid against a monster. spring_trap_on_monster settles which trap is there
 * and moves the monster onto the grid, then either lets the terrain's own spell or effect act or,
 * when items lie on a hit trap, hands over to spring_loaded_trap. That one goes by the first item
 * of the pile: launchers and weapons strike directly, while devices, consumables and runes choose
 * a spell number that release_power applies to the grid. The helpers also spend the items and
 * remove the trap when it has nothing left to work with.
 */
#include "monsters/monster_traps.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/projection_monster.h"
#include "effects/projection_terrain.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_damage.h"
#include "monsters/monster_record.h"
#include "monsters/monster_spell_effects.h"
#include "monsters/race_flags.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/object_flags.h"
#include "objects/pack.h"
#include "player/hit_tests.h"
#include "player/missiles.h"
#include "player/spell_levels.h"
#include "player/spell_menu.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int TV_SHOT = 16;
constexpr int TV_BOLT = 18;
constexpr int TV_BOW = 19;
constexpr int TV_HAFTED = 21;
constexpr int TV_SWORD = 23;
constexpr int TV_DRAG_ARMOR = 38;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;
constexpr int TV_FLASK = 77;
constexpr int TV_FOOD = 80;
constexpr int TV_RUNE_STONE = 93;
// Food from this sval up is not consumed; as a trap load it only uses up the trap.
constexpr int FIRST_INEDIBLE_FOOD_SVAL = 32;
constexpr std::uint16_t MOST_KIND_USES = 32767;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Slot 0 and slots with race 0 hold no monster.
bool is_live(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_capacity &&
           monster_list[index].race != 0;
}

bool grid_has(int y, int x, int flag)
{
    return terrain_has(grid_terrain[y][x], flag);
}

// A trap terrain with neither spell nor method does nothing itself and stands for a trap still to
// be chosen.
bool is_trap_placeholder(int terrain)
{
    const terrain_def& def = terrain_defs[terrain];
    return terrain_has(terrain, TF_TRAP) && def.spell == 0 && def.trap_method == 0;
}

// A random power of the item (traps choose without asking); -1 for none.
void choose_power(const item& object, int* spell)
{
    *spell = -1;
    choose_spell_or_power(spell, "使う", object, 0);
}

void use_up_trap(int y, int x)
{
    apply_grid_action(y, x, TF_DISARM);
}

// Takes one piece off a pile item and drops it near the grid.
void drop_one_piece(int index, int y, int x)
{
    // The copy is taken before the count drops, because the entry may be removed when its last
    // piece goes. Its pile link is cleared so that it does not point into the old pile.
    item piece;
    copy_item(piece, item_list[index]);
    piece.number = 1;
    piece.next_in_pile = 0;
    change_floor_count(index, -1);
    remove_empty_floor_item(index);
    scatter_item_near(piece, get_breakage_percent(piece), y, x);
}

// The sval gives the base and MIGHT adds pval: sval 13 with a MIGHT pval of 2 gives 3 + 2 = 5.
// Other svals start from 1.
int launcher_multiplier(const item& launcher)
{
    int multiplier = 1;
    switch (launcher.sval) {
        case 2: case 12: multiplier = 2; break;
        case 13: case 23: multiplier = 3; break;
        case 24: multiplier = 4; break;
        default: break;
    }
    if (item_has_flag(launcher, 0, FLAG1_MIGHT)) multiplier += launcher.pval;
    return multiplier;
}

// True when the monster died.
bool fire_launcher_trap(int index, int launcher_index, int power, int y, int x)
{
    // One shot, plus pval with the SHOTS flag: a pval of 2 makes a volley of three.
    int shots = 1;
    if (item_has_flag(item_list[launcher_index], 0, FLAG1_SHOTS))
        shots += item_list[launcher_index].pval;
    for (int shot = 0; shot < shots; shot++) {
        // Looked up again for each shot, since dropping the last piece of a stack removes its
        // entry and changes what follows the launcher.
        const item& launcher = item_list[launcher_index];
        const int ammo_index = launcher.next_in_pile;
        // The launcher shoots whatever comes next in the pile. With nothing behind it the trap is
        // used up, even in the middle of a volley.
        if (ammo_index == 0) {
            use_up_trap(y, x);
            return false;
        }
        item& ammo = item_list[ammo_index];
        monster& target = monster_list[index];
        const monster_def& race = monster_defs[target.race];
        // A WARRIOR race counts double armour against missiles: 40 becomes 80. The swung weapons
        // below do without this.
        const int armour = race.ac * ((race.flags2 & RF2_WARRIOR) ? 2 : 1);
        const int plus = launcher.to_h + ammo.to_h;
        bool died = false;
        // Each plus is worth three points of skill: launcher +5, ammunition +3 and trap power 50
        // give 8 * 3 + 50 = 74.
        if (roll_missile_hit(plus * 3 + power, armour, target.visible)) {
            int damage = roll_dice(ammo.damage_dice, ammo.damage_sides) * launcher_multiplier(launcher);
            damage = multiply_by_slay(ammo, damage, target);
            damage = apply_missile_critical(ammo.wgt, plus, damage);
            // The damage bonuses come after multiplier, slay and critical, so they are not
            // multiplied. Negative ones cannot push the result below 0.
            damage = std::max(0, damage + launcher.to_d + ammo.to_d);
            bool afraid = false;
            died = damage_monster(index, damage, &afraid, nullptr);
        }
        // The piece falls whether it hit or missed, and before the check for death, so the killing
        // shot is not lost.
        drop_one_piece(ammo_index, y, x);
        // The rest of the volley has nobody to hit.
        if (died) return true;
    }
    return false;
}

// One blow with the first item of the pile, which then leaves the trap for a grid nearby.
void swing_trap_item(int index, int object_index, int power, int y, int x)
{
    item& object = item_list[object_index];
    monster& target = monster_list[index];
    const int armour = monster_defs[target.race].ac;
    if (roll_melee_hit(object.to_h * 3 + power, armour, target.visible)) {
        int damage = roll_dice(object.damage_dice, object.damage_sides);
        damage = multiply_by_slay(object, damage, target);
        damage = apply_melee_critical(object.wgt, object.to_h, damage);
        damage += object.to_d;
        // Armour takes off up to 60 percent: 50 damage against armour 100 loses 50 * 100 / 250 =
        // 20 and leaves 30. Armour above 150 counts as 150.
        damage -= damage * std::min(armour, 150) / 250;
        bool afraid = false;
        damage_monster(index, std::max(0, damage), &afraid, nullptr);
    }
    drop_one_piece(object_index, y, x);
    // Checked after the drop, so the trap stays set while an item, perhaps the dropped one itself,
    // lies on the grid.
    if (grid_item[y][x] == 0) use_up_trap(y, x);
}

// Known by itself, or of an aware kind whose items are EASY_KNOW.
bool counts_as_known(const item& object)
{
    if (object.ident & IDENT_KNOWN) return true;
    return object_defs[object.kind].aware && (object_defs[object.kind].flags3 & FLAG3_EASY_KNOW);
}

// A used item of a stack of charged devices becomes a pile entry of its own.
void split_charged_device(int object_index, int y, int x)
{
    // Runs after the charge has been booked. In a stack, pval is the charges of a full item and
    // spread the number of items one charge short.
    item& stack = item_list[object_index];
    if (stack.number <= 1) return;
    // With the option off, each use splits the stack. With it on, a known stack stays together and
    // an unknown one splits only in the cases below, partly by chance.
    bool split = !option_on(OPT_variant_pval_stacks);
    if (!split && !counts_as_known(stack)) {
        split = (stack.pval == 2 && stack.spread > 1) ||
                (static_cast<int>(random_below(stack.number)) <= stack.spread && stack.spread != 1 &&
                 stack.pval > 2);
    }
    if (!split) return;

    item copy;
    copy_item(copy, stack);
    copy.number = 1;
    copy.spread = 0;
    copy.next_in_pile = 0;
    stack.number--;
    if (stack.spread > 1) {
        copy.pval = static_cast<std::int16_t>(stack.pval - 2);
        stack.spread--;
    } else if (stack.spread == 0) {
        // Spread has just wrapped, so all items were level at pval. With 3 items at pval 3, the
        // copy gets 2, and the other two become pval 4 with spread 1, that is 4 + 3 charges: 9 in
        // all, as before.
        copy.pval = static_cast<std::int16_t>(stack.pval - 1);
        stack.pval++;
        stack.spread = static_cast<std::uint8_t>(stack.number - 1);
    } else {
        // The used item was the one a charge short.
        copy.pval = static_cast<std::int16_t>(stack.pval - 1);
        // With 3 items, pval 4 and spread 1, the copy leaves with 3 charges and two full items of
        // 4 remain.
        stack.spread = 0;
    }
    add_to_floor_pile(y, x, copy);
}

void spend_charged_device(int object_index, int y, int x, int* spell)
{
    item& device = item_list[object_index];
    // An empty device uses up the trap. The spell stays -1, so nothing is released.
    if (device.pval <= 0) {
        use_up_trap(y, x);
        return;
    }
    choose_power(device, spell);
    device.spread++;
    // Once every item is a charge short, the whole stack drops a level: 3 items at pval 4 with
    // spread going from 2 to 3 become pval 3 with spread 0. A single item loses a point of pval at
    // each use.
    if (device.spread >= device.number) {
        device.pval--;
        device.spread = 0;
    }
    split_charged_device(object_index, y, x);
}

void spend_timed_device(int object_index, int y, int x, int* spell)
{
    item& device = item_list[object_index];
    // While the timeout runs, the device works only if spread shows some but not all of the stack
    // in use. Otherwise the spell stays -1 and the trap remains set for later.
    if (device.timeout != 0 && (device.spread < 1 || device.spread > device.number - 1)) return;
    const int old_timeout = device.timeout;
    device.timeout = device.pval;
    choose_power(device, spell);
    if (device.timeout > 0 && (old_timeout == 0 || option_on(OPT_stack_force_times))) {
        device.spread++;
        if (device.spread >= device.number) device.spread = 0;
        // The longer of the old and new timeouts holds for the stack.
        device.timeout = static_cast<std::int16_t>(std::max<int>(old_timeout, device.timeout));
    }
    // The used piece leaves the stack with the new timeout, while the rest get the old one back
    // and can be ready for the next monster.
    if (device.number > 1 && device.timeout > 0) {
        item copy;
        copy_item(copy, device);
        copy.number = 1;
        copy.spread = 0;
        copy.next_in_pile = 0;
        device.timeout = static_cast<std::int16_t>(old_timeout);
        device.number--;
        // Spread has to stay below the number, which has just shrunk.
        if (device.spread >= device.number) device.spread = 0;
        add_to_floor_pile(y, x, copy);
    }
}

// Callers must have chosen the spell already, because the entry may be gone afterwards. The trap
// lasts while anything is left on the grid.
void use_up_one(int object_index, int y, int x)
{
    change_floor_count(object_index, -1);
    remove_empty_floor_item(object_index);
    if (grid_item[y][x] == 0) use_up_trap(y, x);
}

// The power an item trap chose (-1 none) acts on the grid: on the monster
// and on the terrain, blow by blow.
void release_power(int spell, int kind, int y, int x)
{
    // A spell of -1 ends here, which covers weapon traps, empty or charging devices and items
    // without a power.
    if (spell < 0 || spell_defs == nullptr || spell >= limits_record->spell_count) return;
    // The use counter of the item kind stops at 32767 instead of growing on.
    if (object_defs[kind].uses < MOST_KIND_USES) object_defs[kind].uses++;
    for (const spell_blow& blow : spell_defs[spell].blows) {
        // The first blow without a method ends the list.
        if (blow.method == 0) break;
        // Without sides the damage is fixed: dice 4 and bonus 10 give 10 + 4 * 25 = 110. With
        // sides it is an ordinary roll plus the bonus.
        const int damage = blow.sides == 0 ? blow.bonus + blow.dice * 25
                                           : roll_dice(blow.dice, blow.sides) + blow.bonus;
        apply_projection_to_monster(0, 0, y, x, damage, blow.effect);
        apply_projection_to_terrain(0, 0, y, x, damage, blow.effect);
    }
}

// One of the rune's spells, as if the player had only this rune at hand.
void choose_rune_spell(const item& rune, int* spell)
{
    const std::uint32_t saved = player.spell_source_bits;
    // Only this rune's bit is set while its spells are listed, and the player's own bits are put
    // back afterwards. Shifting by 32 or more would be undefined, so such svals get no bit.
    player.spell_source_bits = rune.sval < 32 ? 1u << rune.sval : 0;
    std::int16_t list[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(rune, list, &count);
    player.spell_source_bits = saved;
    int spells[BOOK_SPELL_SLOTS];
    int found = 0;
    // Entries of 0 or less are skipped and the rest packed together, so each spell found has the
    // same chance. If there is none, the spell keeps its value.
    for (int entry : list) {
        if (entry > 0) spells[found++] = entry;
    }
    if (found > 0) *spell = spells[random_below(static_cast<std::uint32_t>(found))];
}

void spring_loaded_trap(int index, int power, int y, int x)
{
    const int first = grid_item[y][x];
    const int tval = item_list[first].tval;
    // Type and kind are copied now because the branches below may remove the item, and
    // release_power still needs the kind at the end.
    const int kind = item_list[first].kind;
    int spell = -1;
    if (tval == TV_BOW) {
        fire_launcher_trap(index, first, power, y, x);
    } else if ((tval >= TV_SHOT && tval <= TV_BOLT) || (tval >= TV_HAFTED && tval <= TV_SWORD)) {
        swing_trap_item(index, first, power, y, x);
    } else if (tval == TV_STAFF || tval == TV_WAND) {
        spend_charged_device(first, y, x, &spell);
    } else if (tval == TV_DRAG_ARMOR || tval == TV_ROD) {
        spend_timed_device(first, y, x, &spell);
    } else if (tval == TV_FOOD && item_list[first].sval >= FIRST_INEDIBLE_FOOD_SVAL) {
        use_up_trap(y, x);
    } else if (tval == TV_SCROLL || tval == TV_POTION || tval == TV_FLASK || tval == TV_FOOD) {
        choose_power(item_list[first], &spell);
        use_up_one(first, y, x);
    } else if (tval == TV_RUNE_STONE) {
        choose_rune_spell(item_list[first], &spell);
        use_up_one(first, y, x);
    } else {
        use_up_trap(y, x);
    }
    release_power(spell, kind, y, x);
}

}  // namespace

// Does nothing unless the option for monsters hitting traps is on, the monster is live and the
// grid lies in the level.
void spring_trap_on_monster(int index, int y, int x)
{
    if (!option_on(OPT_variant_hit_traps)) return;
    if (!is_live(index) || !is_level_grid(y, x) || terrain_defs == nullptr) return;
    if (grid_terrain[y][x] == TERRAIN_TRAP_MARKER) return;

    // Replaces a placeholder by a real trap, which may itself be a placeholder again. The loop
    // ends after TRAP_CHOICE_TRIES rounds or as soon as a choice changes nothing.
    for (int tries = 0; tries < TRAP_CHOICE_TRIES && is_trap_placeholder(grid_terrain[y][x]); tries++) {
        const int before = grid_terrain[y][x];
        choose_trap_at(y, x);
        if (grid_terrain[y][x] == before) break;
    }

    int trap = grid_terrain[y][x];
    // On covered or bridged terrain the mimic decides which trap acts.
    if (terrain_has(trap, TF_COVERED) || terrain_has(trap, TF_BRIDGED)) trap = terrain_defs[trap].mimic;

    monster& creature = monster_list[index];
    // The monster must stand on the grid first, since the effects below are aimed at (y, x) and
    // not at its index.
    if (creature.y != y || creature.x != x) exchange_grid_occupants(creature.y, creature.x, y, x);

    // A loaded trap takes this path alone: its helpers decide whether the trap is used up, so the
    // terrain actions at the end are skipped.
    if (terrain_has(trap, TF_HIT_TRAP) && grid_item[y][x] != 0 && object_defs != nullptr) {
        spring_loaded_trap(index, terrain_defs[trap].power, y, x);
        return;
    }

    const terrain_def& def = terrain_defs[trap];
    // A spell takes precedence over the trap effect. With neither, only the terrain action below
    // takes place.
    if (def.spell != 0)
        cast_monster_spell(0, y, x, def.spell);
    else if (def.trap_method != 0)
        apply_projection_to_monster(0, 0, y, x, roll_dice(def.trap_dice, def.trap_sides), def.trap_effect);
    // The grid is read afresh instead of using trap, as the effect may have changed the terrain
    // and the mimic is not what lies there. A hit trap takes its own action; otherwise a secret
    // one is revealed.
    if (grid_has(y, x, TF_HIT_TRAP))
        apply_grid_action(y, x, TF_HIT_TRAP);
    else if (grid_has(y, x, TF_SECRET))
        apply_grid_action(y, x, TF_SECRET);
}
