/*
 * Carries out the player's full round of blows against the monster on a grid. strike_monster_at
 * wakes the target, lets its aura act, builds a mask of styles and slain kinds, and gathers the
 * class bonuses that match it. Each blow then picks its equipment slot, rolls to hit and deals
 * damage until the monster dies or the blows run out. Fleeing and the quake are settled after the
 * last blow.
 */
#include "player/melee.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_flag_bits.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "effects/area_effects.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "monsters/monster_damage.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "monsters/monster_spell_choice.h"
#include "monsters/monster_spell_effects.h"
#include "monsters/race_flags.h"
#include "objects/object_knowledge.h"
#include "player/bonus_calculation.h"
#include "player/hit_tests.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

constexpr int MESSAGE_HIT = 1;
constexpr int MESSAGE_MISS = 2;
constexpr int MESSAGE_FLEE = 3;

// Bits of the attack's style mask beyond the weapon styles.
constexpr int STYLE_BACKSTAB = 13;
// The nine lowest bits. The slain kinds use bits 24 to 31 and the backstab bit 13, so the parts of
// the mask never overlap.
constexpr std::uint32_t WEAPON_STYLE_BITS = 0x1FF;  // NONE .. POLEARM

constexpr int BENEFIT_HIT = 1;
constexpr int BENEFIT_DAM = 2;
constexpr int BENEFIT_CRITICAL = 7;

// The race kinds a style may slay, with the mask bit of each.
struct slain_kind {
    std::uint32_t race_flag;
    int bit;
};
constexpr slain_kind slain_kinds[] = {
    {RF3_ORC, 24},   {RF3_TROLL, 25},  {RF3_GIANT, 26},  {RF3_DRAGON, 27},
    {RF3_EVIL, 28},  {RF3_UNDEAD, 29}, {RF3_ANIMAL, 30}, {RF3_DEMON, 31},
};

// The shifted 1 is unsigned because the mask goes up to bit 31, which a signed int could not hold.
std::uint32_t bit_of(int bit)
{
    return 1u << bit;
}

bool occupied(int slot)
{
    return carried_items[slot].kind != 0;
}

// Stands in for the weapon's weight in the critical roll when a blow lands with an empty slot.
int class_minimum_weight()
{
    if (!p_class_defs || !limits_record || player.class_ >= limits_record->class_count) return 0;
    return p_class_defs[player.class_].min_weight;
}

struct style_bonus {
    int to_hit = 0;
    int to_dam = 0;
    int criticals = 0;
};

style_bonus gather_style_bonus(std::uint32_t mask)
{
    style_bonus bonus;
    if (!style_defs || !limits_record) return bonus;
    for (int i = 0; i < limits_record->style_count; ++i) {
        const style_def& entry = style_defs[i];
        if (entry.class_ != player.class_ || entry.min_level > player.level) continue;
        // An entry without styles helps in every attack. Any other must match both the attack's
        // mask and the style the player is using.
        if (entry.styles != 0 &&
            !((entry.styles & mask) && (entry.styles & bit_of(player.style))))
            continue;
        // Half a point for each level above the entry's minimum: level 20 with a minimum of 10
        // gives 5. Criticals ignore this and count one per entry.
        int gain = (player.level - entry.min_level) / 2;
        if (entry.benefit == BENEFIT_HIT) bonus.to_hit += gain;
        if (entry.benefit == BENEFIT_DAM) bonus.to_dam += gain;
        if (entry.benefit == BENEFIT_CRITICAL) bonus.criticals++;
    }
    return bonus;
}

int slot_for_blow(int blow, std::uint32_t mask)
{
    bool even = blow % 2 == 0;
    int slot = INVEN_WIELD;
    // With two weapons the odd blows use the wielded one and the even blows the arm slot. The
    // unarmed case below overrides this.
    if ((mask & bit_of(STYLE_TWO_WEAPON)) && even) slot = INVEN_ARM;
    if (mask & bit_of(STYLE_UNARMED)) {
        // If something is wielded all the blows use the feet slot; otherwise hands and feet take
        // turns, starting with the hands.
        if (occupied(INVEN_WIELD))
            slot = INVEN_FEET;
        else
            slot = even ? INVEN_FEET : INVEN_HANDS;
    }
    return slot;
}

// The damage of a blow that landed with the item in the slot; also learns
// what the blow showed of it.
int weapon_blow_damage(int slot, const monster& target, int criticals, bool* impact_due)
{
    item& weapon = carried_items[slot];
    // Copied before the damage is worked out, so that the flags this blow reveals can be told from
    // those already known.
    std::uint32_t known_before[item_flag_words];
    std::copy(weapon.has_flags, weapon.has_flags + item_flag_words, known_before);

    int damage = roll_dice(weapon.damage_dice, weapon.damage_sides);
    damage = multiply_by_slay(weapon, damage, target);
    const std::uint32_t impact[item_flag_words] = {0, 0, FLAG3_IMPACT};
    if (player.abilities[ABILITY_IMPACT]) {
        // Compared before the critical and to_d are applied, so only the dice and the slay decide
        // whether the quake is due.
        if (damage > 50) {
            *impact_due = true;
            learn_item_has_flags(weapon, impact);
        }
    } else if (random_below(100) < 50) {
        // Without the ability, each landed blow has an even chance to show that the item lacks
        // IMPACT.
        learn_item_lacks_flags(weapon, impact);
    }
    // to_d is added after the critical and is not multiplied by it. Each critical benefit weighs
    // as much as 30 points of to_h.
    damage = apply_melee_critical(weapon.wgt, weapon.to_h + 30 * criticals, damage) + weapon.to_d;

    std::uint32_t learned[item_flag_words];
    bool any = false;
    for (int w = 0; w < item_flag_words; ++w) {
        learned[w] = weapon.has_flags[w] & ~known_before[w];
        if (learned[w]) any = true;
    }
    if (any) learn_and_show_item_flags(slot, learned);
    learn_item_by_usage(INVEN_WIELD);
    return damage;
}

}  // namespace

void strike_monster_at(int y, int x)
{
    if (!is_level_grid(y, x) || !grid_monster || !monster_list || !monster_defs ||
        !limits_record)
        return;
    int index = grid_monster[y][x];
    if (index <= 0 || index >= monster_list_capacity) return;
    monster& target = monster_list[index];
    if (target.race <= 0 || target.race >= limits_record->race_count) return;
    const int race_index = target.race;
    const monster_def& race = monster_defs[race_index];

    // 1. Sleep is remembered before the blow wakes it: a sleeper can be
    // backstabbed.
    interrupt_player(false);
    bool was_asleep = target.sleep != 0;
    target.sleep = 0;
    // Built before the blows, because the messages after the loop still need it when the monster
    // has changed or gone.
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, target, NAME_PLAIN);
    if (target.visible) {
        track_monster_race(race_index);
        track_monster_health(index);
    }

    // 2. The aura of a HAS_AURA race comes before anything else, even when
    // the player is too afraid to strike.  An aura that kills the character
    // ends the attack.
    if (race.flags2 & RF2_HAS_AURA)
        cast_monster_spell(index, player.grid_y, player.grid_x, MONSTER_SPELL_AURA);
    if (player.is_dead) return;

    // 3.
    if (player.fear_timer) {
        show_message_format("恐くて%sを攻撃できない！", name);
        return;
    }

    // 4. The attack's style mask.
    std::uint32_t mask = player.style_bits & WEAPON_STYLE_BITS;
    for (const slain_kind& kind : slain_kinds) {
        if (race.flags3 & kind.race_flag) mask |= bit_of(kind.bit);
    }
    // A backstab needs a target that slept or is afraid, the sword bit, the backstab style and a
    // wielded weapon lighter than 100.
    if ((was_asleep || target.fear) && (mask & bit_of(STYLE_SWORD)) &&
        player.style == STYLE_BACKSTAB && carried_items[INVEN_WIELD].wgt < 100)
        mask |= bit_of(STYLE_BACKSTAB);

    // 5. No critical bonus where there is no vital spot to aim at, or none
    // in sight.
    style_bonus bonus = gather_style_bonus(mask);
    if ((race.flags3 & RF3_DEEP_DWELLER) || (race.flags2 & RF2_STUPID) || !target.visible)
        bonus.criticals = 0;

    // 6.
    bool afraid = false;
    bool impact_due = false;
    // Counted from 1, because slot_for_blow gives odd and even blows different slots.
    for (int blow = 1; blow <= player.blows; ++blow) {
        int slot = slot_for_blow(blow, mask);
        const item& weapon = carried_items[slot];
        bool armed = occupied(slot);
        // Every point of to-hit adds 3: skill 60 with bonuses of 5, 3 and 2 gives 90. An empty
        // slot adds nothing of its own.
        int chance = player.melee_skill +
                     3 * (player.hit_bonus + (armed ? weapon.to_h : 0) + bonus.to_hit);
        if (!roll_melee_hit(chance, race.ac, target.visible != 0)) {
            show_message_format_typed(MESSAGE_MISS, "ミス！ %sにかわされた。", name);
            continue;
        }
        show_message_format_typed(MESSAGE_HIT, (mask & bit_of(STYLE_BACKSTAB))
                                                   ? "%sを奇襲した。"
                                                   : "%sを攻撃した。",
                                  name);
        // A blow with an empty slot starts from a damage of 1, which the critical may raise.
        int damage = armed ? weapon_blow_damage(slot, target, bonus.criticals, &impact_due)
                           : apply_melee_critical(class_minimum_weight(), 30 * bonus.criticals, 1);
        damage += player.damage_bonus + bonus.to_dam;
        // Armour takes off its share in 250ths: 50 damage against 100 armour loses 20 and leaves
        // 30. Armour counts up to 150, so the cut never passes three fifths.
        if (player_options.options[OPT_variant_scale_dam])
            damage -= damage * std::min<int>(race.ac, 150) / 250;
        // Penalties can push the sum below zero, and a blow must not heal the monster.
        damage = std::max(damage, 0);
        if (player.wizard)
            show_message_format("%d/%d のダメージを与えた。", damage, target.hp - damage);
        // A true result ends the round, so no blow falls on a monster that is gone.
        if (damage_monster(index, damage, &afraid, nullptr)) break;
    }

    // The race is read again from the list, since a slot emptied during the blows must not be
    // reported as fleeing.
    if (afraid && monster_list[index].race != 0 && monster_list[index].visible)
        show_message_format_typed(MESSAGE_FLEE, "%^sは恐怖して逃げ出した！", name);
    // One quake at most, after all blows, however many of them passed the limit.
    if (impact_due) shake_dungeon(player.grid_y, player.grid_x, 10);
}
