/*
 * Makes a trap act on the monster that walks onto it. The entry function settles which terrain the
 * trap really is, puts the monster on the grid and then either hands over to the item lying there
 * or lets the terrain deliver its own spell or blow. A loaded item is shot, swung, discharged or
 * consumed, and a spell it yields is released blow by blow over the grid. Nothing is reported back
 * and the monster may be dead afterwards, so a caller has to look at its slot again.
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
#include "objects/trap_items.h"
#include "objects/pack.h"
#include "player/hit_tests.h"
#include "player/missiles.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

bool is_live(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_capacity &&
           monster_list[index].race != 0;
}

bool grid_has(int y, int x, int flag)
{
    return terrain_has(grid_terrain[y][x], flag);
}

bool is_trap_placeholder(int terrain)
{
    const terrain_def& def = terrain_defs[terrain];
    // A trap terrain with neither a spell nor a method of its own has nothing to do to a monster
    // until a concrete trap is chosen.
    return terrain_has(terrain, TF_TRAP) && def.spell == 0 && def.trap_method == 0;
}

// True when the monster died.
bool fire_launcher_trap(int index, int launcher_index, int power, int y, int x)
{
    int shots = 1;
    if (item_has_flag(item_list[launcher_index], 0, FLAG1_SHOTS))
        shots += item_list[launcher_index].pval;
    for (int shot = 0; shot < shots; shot++) {
        // Launcher and ammunition are looked up again for each shot, because the shot before has
        // taken a piece from the pile.
        const item& launcher = item_list[launcher_index];
        const int ammo_index = launcher.next_in_pile;
        // Reached at once by an empty launcher, or in mid-volley when nothing lies under the
        // launcher any more.
        if (ammo_index == 0) {
            use_up_trap(y, x);
            return false;
        }
        item& ammo = item_list[ammo_index];
        monster& target = monster_list[index];
        const monster_def& race = monster_defs[target.race];
        const int armour = race.ac * ((race.flags2 & RF2_WARRIOR) ? 2 : 1);
        // Both bonuses count three times towards the hit: +5 on the launcher and +3 on the missile
        // add 24 to the trap's power.
        const int plus = launcher.to_h + ammo.to_h;
        bool died = false;
        if (roll_missile_hit(plus * 3 + power, armour, target.visible)) {
            int damage = roll_dice(ammo.damage_dice, ammo.damage_sides) * trap_launcher_multiplier(launcher);
            damage = multiply_by_slay(ammo, damage, target);
            damage = apply_missile_critical(ammo.wgt, plus, damage);
            // The flat bonuses come after the multipliers, so they are not multiplied themselves.
            // The floor of 0 keeps a heavily cursed pair from dealing negative damage.
            damage = std::max(0, damage + launcher.to_d + ammo.to_d);
            bool afraid = false;
            died = damage_monster(index, damage, &afraid, nullptr);
        }
        // The missile is spent on a miss as well as on a hit, and before the early return for a
        // dead target.
        drop_one_trap_piece(ammo_index, y, x);
        // The rest of the volley has nobody to hit.
        if (died) return true;
    }
    return false;
}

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
        // Armour absorbs a share of the blow: at armour 50, 40 damage loses 40 * 50 / 250 = 8 and
        // becomes 32. The cap of 150 limits the loss to three fifths.
        damage -= damage * std::min(armour, 150) / 250;
        bool afraid = false;
        damage_monster(index, std::max(0, damage), &afraid, nullptr);
    }
    drop_one_trap_piece(object_index, y, x);
    // The trap outlasts the swing as long as an item still lies on the grid.
    if (grid_item[y][x] == 0) use_up_trap(y, x);
}

// The power an item trap chose (-1 none) acts on the grid: on the monster
// and on the terrain, blow by blow.
void release_power(int spell, int kind, int y, int x)
{
    // Also stops the -1 of a trap that chose no power, before a use is counted for the item kind.
    if (spell <= 0 || spell_defs == nullptr || spell >= limits_record->spell_count) return;
    count_trap_kind_use(kind);
    for (const spell_blow& blow : spell_defs[spell].blows) {
        if (blow.method == 0) break;
        // A blow without sides has a fixed strength of 25 per die: 3 dice and a bonus of 10 give
        // 85.
        const int damage = blow.sides == 0 ? blow.bonus + blow.dice * 25
                                           : roll_dice(blow.dice, blow.sides) + blow.bonus;
        // Blows are aimed at the grid, not at a monster index, so the remaining ones still change
        // the terrain after the monster has died.
        apply_projection_to_monster(0, 0, y, x, damage, blow.effect);
        apply_projection_to_terrain(0, 0, y, x, damage, blow.effect);
    }
}

void spring_loaded_trap(int index, int power, int y, int x)
{
    const int first = grid_item[y][x];
    const int tval = item_list[first].tval;
    // Read before the branches below, which may use the item up; release_power needs the kind
    // afterwards.
    const int kind = item_list[first].kind;
    int spell = -1;
    if (tval == TRAP_TV_BOW) {
        fire_launcher_trap(index, first, power, y, x);
    } else if ((tval >= TRAP_TV_SHOT && tval <= TRAP_TV_BOLT) ||
               (tval >= TRAP_TV_HAFTED && tval <= TRAP_TV_SWORD)) {
        swing_trap_item(index, first, power, y, x);
    } else if (tval == TRAP_TV_STAFF || tval == TRAP_TV_WAND) {
        if (!spend_trap_device_charge(first, y, x, &spell)) use_up_trap(y, x);
    } else if (tval == TRAP_TV_DRAG_ARMOR || tval == TRAP_TV_ROD) {
        // Has to stand before the general food branch, which would otherwise try to draw a power
        // from inedible food.
        spend_trap_timed_device(first, y, x, &spell);
    } else if (tval == TRAP_TV_FOOD && item_list[first].sval >= TRAP_FIRST_INEDIBLE_FOOD_SVAL) {
        use_up_trap(y, x);
    } else if (tval == TRAP_TV_SCROLL || tval == TRAP_TV_POTION || tval == TRAP_TV_FLASK ||
               tval == TRAP_TV_FOOD) {
        // The power is read from the item first, since using up the piece may free its record.
        choose_trap_item_power(item_list[first], &spell);
        use_up_one_trap_piece(first, y, x);
    } else if (tval == TRAP_TV_RUNE_STONE) {
        choose_trap_rune_spell(item_list[first], &spell);
        use_up_one_trap_piece(first, y, x);
    } else {
        use_up_trap(y, x);
    }
    release_power(spell, kind, y, x);
}

}  // namespace

void spring_trap_on_monster(int index, int y, int x)
{
    if (!option_on(OPT_variant_hit_traps)) return;
    if (!is_live(index) || !is_level_grid(y, x) || terrain_defs == nullptr) return;
    if (grid_terrain[y][x] == TERRAIN_TRAP_MARKER) return;

    for (int tries = 0; tries < TRAP_CHOICE_TRIES && is_trap_placeholder(grid_terrain[y][x]); tries++) {
        const int before = grid_terrain[y][x];
        choose_trap_at(y, x);
        if (grid_terrain[y][x] == before) break;
    }

    int trap = grid_terrain[y][x];
    // Only the local number changes. The grid keeps its covered terrain, which is why the tests at
    // the end look at the grid and not at `trap`.
    if (terrain_has(trap, TF_COVERED) || terrain_has(trap, TF_BRIDGED)) trap = terrain_defs[trap].mimic;

    monster& creature = monster_list[index];
    // The effects below strike whoever stands on y, x, so the monster must be there before they
    // are released.
    if (creature.y != y || creature.x != x) exchange_grid_occupants(creature.y, creature.x, y, x);

    if (terrain_has(trap, TF_HIT_TRAP) && grid_item[y][x] != 0 && object_defs != nullptr) {
        spring_loaded_trap(index, terrain_defs[trap].power, y, x);
        return;
    }

    const terrain_def& def = terrain_defs[trap];
    if (def.spell != 0)
        cast_monster_spell(0, y, x, def.spell);
    else if (def.trap_method != 0)
        apply_projection_to_monster(0, 0, y, x, roll_dice(def.trap_dice, def.trap_sides), def.trap_effect);
    // The grid is read afresh, since the spell or blow above may have changed its terrain.
    if (grid_has(y, x, TF_HIT_TRAP))
        apply_grid_action(y, x, TF_HIT_TRAP);
    else if (grid_has(y, x, TF_SECRET))
        apply_grid_action(y, x, TF_SECRET);
}
