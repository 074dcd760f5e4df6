/*
 * Sets off a trap against the player and carries its harm through. The entry point at the end
 * settles which terrain acts, brings the player onto the grid, and then takes one of two paths:
 * items lying on the trap act by their class, or the terrain delivers its own text, spell or blow.
 * Weapons and missiles roll to hit and deal damage directly, while devices and consumables merely
 * choose a spell, which release_power then plays out. The pile on the grid is the trap's
 * ammunition, so acting usually uses up or drops a piece of it.
 */
#include "player/trap_springing.h"

#include <algorithm>

#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/player_damage.h"
#include "effects/projection_player.h"
#include "effects/projection_terrain.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_record.h"
#include "monsters/monster_spell_effects.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/object_flags.h"
#include "objects/pack.h"
#include "objects/trap_items.h"
#include "player/hit_tests.h"
#include "player/missiles.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

const char* const TRAP_KILLER = "a player trap";
const char* const NOTHING_BUT_A_ROCK = "うーむ、この岩の下には何かあるようだ。";

int player_armour()
{
    return player.armour_bonus + player.base_armour;
}

void name_one_piece(char* name, std::size_t size, const item& object)
{
    // Naming a copy with a count of 1 gives the name of a single piece even from a larger stack,
    // and leaves the stack untouched.
    item piece;
    copy_item(piece, object);
    piece.number = 1;
    build_item_name(name, size, piece, true, 0);
}

void report_strike(const char* name, int damage)
{
    show_message_format("%sが当たった。", name);
    damage_player(damage, TRAP_KILLER);
}

void report_miss(const char* name)
{
    show_message_format("%sがあなたのそばをかすめた。", name);
}

// One missile of the ammunition under the launcher, at most one a springing.
void fire_launcher_trap(int launcher_index, int power, int y, int x)
{
    int shots = 1;
    if (item_has_flag(item_list[launcher_index], 0, FLAG1_SHOTS))
        shots += item_list[launcher_index].pval;
    for (int shot = 0; shot < shots; shot++) {
        const item& launcher = item_list[launcher_index];
        // The launcher lies on top and shoots the item directly beneath it, so the order of the
        // pile matters.
        const int ammo_index = launcher.next_in_pile;
        if (ammo_index == 0) {
            use_up_trap(y, x);
            continue;
        }
        const item& ammo = item_list[ammo_index];
        char name[ITEM_NAME_SIZE];
        name_one_piece(name, sizeof name, ammo);
        const int plus = launcher.to_h + ammo.to_h;
        if (roll_missile_hit(plus * 3 + power, player_armour(), true)) {
            // The multiplier applies to the dice alone, and flat bonuses come after the critical:
            // a roll of 6 with multiplier 3 gives 18, and bonuses of 4 and 2 make 24 when no
            // critical adds to it. Negative totals become 0.
            int damage = roll_dice(ammo.damage_dice, ammo.damage_sides) *
                         trap_launcher_multiplier(launcher);
            damage = apply_missile_critical(ammo.wgt, plus, damage);
            damage = std::max(0, damage + ammo.to_d + launcher.to_d);
            report_strike(name, damage);
        } else {
            report_miss(name);
        }
        // The missile leaves the pile whether it hit or missed.
        drop_one_trap_piece(ammo_index, y, x);
        return;
    }
}

void swing_trap_item(int object_index, int power, int y, int x)
{
    const item& object = item_list[object_index];
    char name[ITEM_NAME_SIZE];
    name_one_piece(name, sizeof name, object);
    const int armour = player_armour();
    if (roll_melee_hit(object.to_h * 3 + power, armour, true)) {
        int damage = roll_dice(object.damage_dice, object.damage_sides);
        damage = apply_melee_critical(object.wgt, object.to_h, damage);
        damage += object.to_d;
        // Armour absorbs up to 60 percent, as it is capped at 150: damage 50 against armour 100
        // loses 50 * 100 / 250 = 20 and leaves 30.
        damage -= damage * std::min(armour, 150) / 250;
        report_strike(name, std::max(0, damage));
    } else {
        report_miss(name);
    }
    drop_one_trap_piece(object_index, y, x);
    // The trap lasts as long as pieces remain on the grid, and is used up once the pile is empty.
    if (grid_item[y][x] == 0) use_up_trap(y, x);
}

// The power an item trap chose (-1 none) acts on the player and then on
// the terrain, blow by blow.
void release_power(int spell, int kind, int y, int x)
{
    // Spell -1 or 0, or a number past the table, releases nothing and is not counted as a use of
    // the kind.
    if (spell <= 0 || spell_defs == nullptr || limits_record == nullptr ||
        spell >= limits_record->spell_count)
        return;
    count_trap_kind_use(kind);
    for (const spell_blow& blow : spell_defs[spell].blows) {
        if (blow.method == 0) break;
        // With no sides the dice number works as a fixed amount of 25 apiece: 4 dice and a bonus
        // of 10 give 110.
        const int damage = blow.sides == 0 ? blow.bonus + blow.dice * 25
                                           : roll_dice(blow.dice, blow.sides) + blow.bonus;
        apply_projection_to_player(0, 0, y, x, damage, blow.effect);
        apply_projection_to_terrain(0, 0, y, x, damage, blow.effect);
    }
}

void spring_loaded_trap(int power, int y, int x)
{
    const int first = grid_item[y][x];
    // Class and kind are copied now because the branches below may remove the item, and the kind
    // is still needed by release_power.
    const int tval = item_list[first].tval;
    const int kind = item_list[first].kind;
    // Launchers and weapons leave this at -1, so the final release_power does nothing for them.
    int spell = -1;
    if (tval == TRAP_TV_BOW) {
        fire_launcher_trap(first, power, y, x);
    } else if ((tval >= TRAP_TV_SHOT && tval <= TRAP_TV_BOLT) ||
               (tval >= TRAP_TV_HAFTED && tval <= TRAP_TV_SWORD)) {
        swing_trap_item(first, power, y, x);
    } else if (tval == TRAP_TV_STAFF || tval == TRAP_TV_WAND) {
        // A device that could not spend a charge takes the trap with it.
        if (!spend_trap_device_charge(first, y, x, &spell)) use_up_trap(y, x);
    } else if (tval == TRAP_TV_DRAG_ARMOR || tval == TRAP_TV_ROD) {
        spend_trap_timed_device(first, y, x, &spell);
    } else if (tval == TRAP_TV_FOOD && item_list[first].sval >= TRAP_FIRST_INEDIBLE_FOOD_SVAL) {
        show_message(NOTHING_BUT_A_ROCK);
        use_up_trap(y, x);
    } else if (tval == TRAP_TV_SCROLL || tval == TRAP_TV_POTION || tval == TRAP_TV_FLASK ||
               tval == TRAP_TV_FOOD) {
        // The power is chosen before the piece is used up, while the item can still be read.
        choose_trap_item_power(item_list[first], &spell);
        use_up_one_trap_piece(first, y, x);
    } else if (tval == TRAP_TV_RUNE_STONE) {
        choose_trap_rune_spell(item_list[first], &spell);
        use_up_one_trap_piece(first, y, x);
    } else {
        show_message(NOTHING_BUT_A_ROCK);
        use_up_trap(y, x);
    }
    release_power(spell, kind, y, x);
}

void spring_terrain_trap(int trap, int y, int x)
{
    const terrain_def& def = terrain_defs[trap];
    if (def.text != 0 && terrain_texts != nullptr && terrain_texts[def.text] != '\0')
        show_message(terrain_texts + def.text);
    // A spell takes precedence, so terrain with both a spell and a blow casts and does not strike.
    if (def.spell != 0) {
        cast_monster_spell(0, y, x, def.spell);
    } else if (def.trap_method != 0) {
        const int damage = roll_dice(def.trap_dice, def.trap_sides);
        apply_projection_to_player(0, 0, player.grid_y, player.grid_x, damage, def.trap_effect);
    }
    // What the effect left of the trap shows itself or goes.
    if (terrain_has(grid_terrain[y][x], TF_HIT_TRAP))
        apply_grid_action(y, x, TF_HIT_TRAP);
    else if (terrain_has(grid_terrain[y][x], TF_SECRET))
        apply_grid_action(y, x, TF_SECRET);
}

}  // namespace

void spring_trap_at(int y, int x)
{
    if (!is_level_grid(y, x) || terrain_defs == nullptr || limits_record == nullptr) return;

    // A placeholder may turn into another placeholder, so choosing repeats until the terrain is
    // concrete, stops changing, or the tries run out.
    for (int tries = 0; tries < PLAYER_TRAP_CHOICE_TRIES && terrain_has(grid_terrain[y][x], TF_PICK_TRAP);
         tries++) {
        const int before = grid_terrain[y][x];
        choose_trap_at(y, x);
        if (grid_terrain[y][x] == before) break;
    }

    int trap = grid_terrain[y][x];
    if (terrain_has(trap, TF_COVERED) || terrain_has(trap, TF_BRIDGED)) trap = terrain_defs[trap].mimic;
    // The look-alike number replaces the real one above, so it is checked before it indexes
    // terrain_defs.
    if (trap < 0 || trap >= limits_record->terrain_count) return;

    // The exchange comes before any effect, since the terrain's blow is aimed at the player's
    // current grid.
    if (player.grid_y != y || player.grid_x != x)
        exchange_grid_occupants(player.grid_y, player.grid_x, y, x);

    interrupt_player(false);

    // Items act only on terrain flagged HIT_TRAP. On other terrain they merely lie there and the
    // terrain's own effect runs.
    if (grid_item[y][x] != 0 && item_list != nullptr && terrain_has(trap, TF_HIT_TRAP)) {
        spring_loaded_trap(terrain_defs[trap].power, y, x);
        return;
    }
    spring_terrain_trap(trap, y, x);
}
