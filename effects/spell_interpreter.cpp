/*
 * Carries out a spell record on the game state in a fixed order: its text, its flag effects, its
 * list of blows, then its single action. The public functions look the record up by number and
 * hand it to internal helpers, which work through the shared player record. The stages are tied
 * together by the caller's cancellable byte, which has to come in nonzero if a refused prompt is
 * to cancel the use. A stage that acts clears it, so a later refusal no longer cancels. The
 * boolean results say whether something was noticed and do not tell a cancelled use from a
 * completed one; the byte does that.
 */
#include "effects/spell_interpreter.h"

#include <algorithm>

#include "data/object_flag_bits.h"
#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/area_effects.h"
#include "effects/conjuring.h"
#include "effects/detection.h"
#include "effects/effect_types.h"
#include "effects/equipment_lessons.h"
#include "effects/item_enchantment.h"
#include "effects/launchers.h"
#include "effects/monsters_in_view.h"
#include "effects/player_effects.h"
#include "effects/projection.h"
#include "effects/projection_player.h"
#include "effects/spell_flags.h"
#include "effects/teleportation.h"
#include "game/current_race_class.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_lighting.h"
#include "monsters/monster_summoning.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/item_selection.h"
#include "player/bonus_calculation.h"
#include "player/direction_prompt.h"
#include "player/experience.h"
#include "player/timed_effects.h"
#include "support/message_line.h"
#include "support/random.h"

// Flags are numbered 0 to 95 across three 32-bit words: flag 70 is bit 6 of flags3. Numbers
// outside that range answer false before a word is picked, which also keeps the remainder used as
// shift count from going negative.
bool spell_has_flag(const spell_def& spell, int flag)
{
    if (flag < 0 || flag >= 96)
        return false;
    const std::uint32_t word = flag < 32 ? spell.flags1 : flag < 64 ? spell.flags2 : spell.flags3;
    return (word >> (flag % 32)) & 1u;
}

// With sides, this is a roll of count dice plus the bonus. Without sides, count is a multiplier of
// the level instead: count 3, bonus 5 at level 10 gives 35. Level 0 counts as 25, so the same blow
// gives 80. A count of 0 leaves the bonus alone in both cases.
int spell_blow_damage(int count, int sides, int bonus, int level)
{
    int base = bonus;
    if (sides == 0)
        base += level == 0 ? count * 25 : level * count;
    if (count != 0 && sides != 0)
        return roll_dice(count, sides) + base;
    return base;
}

namespace {

constexpr int equipment_slot_first = INVEN_WIELD;  // action 24
constexpr int equipment_slot_last = 36;            // action 36, the belt

// Record 0 is refused along with numbers past the table, and so is any number while the tables are
// not loaded. The public functions that take a spell number go through here, which is why the
// helpers below can take a reference and skip the check.
const spell_def* spell_record(int spell)
{
    if (!spell_defs || !limits_record || spell <= 0 || spell >= limits_record->spell_count)
        return nullptr;
    return &spell_defs[spell];
}

// If either the count or the sides is 0 there is no roll and the bonus is the whole duration. Each
// call rolls afresh, so stages that must agree on a duration have to share one result.
int roll_duration(const spell_def& s)
{
    if (s.duration_dice == 0 || s.duration_sides == 0)
        return s.duration_bonus;
    return roll_dice(s.duration_dice, s.duration_sides) + s.duration_bonus;
}

// The text field is an offset into spell_texts, and offset 0 stands for no text. The text goes
// through "%s" so that a percent sign inside it is not read as a format. A shown text counts as
// something noticed.
bool show_spell_text(const spell_def& s)
{
    if (s.text == 0 || !spell_texts || spell_texts[s.text] == '\0')
        return false;
    show_message_format("%s", spell_texts + s.text);
    return true;
}

// A missing class record counts as not primary. The answer decides the bolt chance and the orb
// bonus in blows_at_level.
bool class_is_primary_caster()
{
    const p_class_def* c = current_class_def();
    return c && c->magic_primary;
}

// A harmful counter and what keeps it off.
struct harm_entry {
    int flag;
    int ability;
    std::uint32_t resist_bit;  // object flag word 2 or 3 bit that teaches
    // Zero-based index of the flag word that resist_bit belongs to: 1 goes with the FLAG2
    // constants, 2 with the FLAG3 ones. The two fields have to change together.
    int resist_word;
    std::int16_t player_record::*counter;
    // Takes the new total of the counter, not an increment, so callers add the current value
    // themselves.
    bool (*setter)(int);
};

// The harmful flags in the order they act.
const harm_entry harm_entries[] = {
    {SF_CUT, ABILITY_RES_SHARD, FLAG2_RES_SHARD, 1, &player_record::cut_level, set_cut_level},
    {SF_STUN, ABILITY_RES_SOUND, FLAG2_RES_SOUND, 1, &player_record::stun_level, set_stun_level},
    {SF_POISON, ABILITY_RES_POIS, FLAG2_RES_POIS, 1, &player_record::poison_timer, set_poisoned_timer},
    {SF_BLIND, ABILITY_RES_BLIND, FLAG2_RES_BLIND, 1, &player_record::blind_timer, set_blind_timer},
    {SF_FEAR, ABILITY_RES_FEAR, FLAG2_RES_FEAR, 1, &player_record::fear_timer, set_afraid_timer},
    {SF_CONFUSE, ABILITY_RES_CONFU, FLAG2_RES_CONFU, 1, &player_record::confusion_timer,
     set_confused_timer},
    {SF_HALLUC, ABILITY_RES_CHAOS, FLAG2_RES_CHAOS, 1, &player_record::hallucination_timer,
     set_hallucination_timer},
    {SF_PARALYZE, ABILITY_FREE_ACT, FLAG3_FREE_ACT, 2, &player_record::paralysis_timer,
     set_paralysed_timer},
    {SF_SLOW, ABILITY_FREE_ACT, FLAG3_FREE_ACT, 2, &player_record::slow_timer, set_slowness_timer},
};

// Besides the matching ability, poison already running keeps further poison off, so it does not
// add up, and heroism or berserk keeps fear off. The helpful flags act before the harmful ones, so
// a record that starts heroism also shields the player from its own fear.
bool resists_harm(const harm_entry& h)
{
    if (player.abilities[h.ability])
        return true;
    if (h.flag == SF_POISON && player.poison_timer)
        return true;
    if (h.flag == SF_FEAR && (player.hero_timer || player.berserk_timer))
        return true;
    return false;
}

// The same counter and setter pairing as harm_entry, without a resistance, for effects that are
// applied unconditionally.
struct timed_entry {
    int flag;
    std::int16_t player_record::*counter;
    bool (*setter)(int);
};

const timed_entry helpful_entries[] = {
    {SF_INFRA, &player_record::infravision_timer, set_infravision_timer},
    {SF_HERO, &player_record::hero_timer, set_heroism_timer},
    {SF_SHERO, &player_record::berserk_timer, set_berserk_timer},
    {SF_BLESS, &player_record::bless_timer, set_blessing_timer},
    {SF_SHIELD, &player_record::shield_timer, set_shield_timer},
    {SF_INVULN, &player_record::invulnerable_timer, set_invulnerability_timer},
    {SF_SEE_INVIS, &player_record::see_invisible_timer, set_see_invisible_timer},
};

const timed_entry resistance_entries[] = {
    {SF_OPP_FIRE, &player_record::resist_fire_timer, set_fire_resist_timer},
    {SF_OPP_COLD, &player_record::resist_cold_timer, set_cold_resist_timer},
    {SF_OPP_ACID, &player_record::resist_acid_timer, set_acid_resist_timer},
    {SF_OPP_ELEC, &player_record::resist_elec_timer, set_lightning_resist_timer},
    {SF_OPP_POIS, &player_record::resist_poison_timer, set_poison_resist_timer},
};

// Marks the mana display and the player windows as out of date without drawing. The bits are ORed
// in so that requests already pending survive.
void redraw_mana()
{
    player.pending_redraw |= REDRAW_MANA;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

// Applies the flags in a fixed order that matters: helpful timers come before harmful ones, and
// cures after both. The one duration passed in serves every timed flag of the record. An item
// prompt refused at the start returns true with cancellable still set, and callers have to test
// that byte through flags_cancelled.
bool flags_with_duration(const spell_def& s, int level, int duration, std::uint8_t* cancellable)
{
    auto has = [&s](int flag) { return spell_has_flag(s, flag); };
    bool noticed = false;

    if (has(SF_IDENT_SENSE))
        noticed = true;

    // An item prompt refused before anything acted cancels the whole use;
    // later, it only skips its own effect.
    auto ask_item = [cancellable, &noticed](bool answered) {
        if (!answered && *cancellable)
            return false;
        *cancellable = 0;
        noticed = true;
        return true;
    };
    // The prompt opens only when its flag is present. If a record asks for two items and the first
    // is accepted, refusing the second does not return here, because the first already cleared
    // cancellable; the remaining flags still run.
    if (has(SF_IDENT_BONUS) && !ask_item(identify_chosen_bonus()))
        return true;
    if (has(SF_IDENT) && !ask_item(identify_chosen_item()))
        return true;
    if (has(SF_IDENT_RUMOR) && !ask_item(recall_item_lore()))
        return true;
    if (has(SF_IDENT_FULLY) && !ask_item(identify_chosen_fully()))
        return true;
    if (has(SF_ENCHANT_TOH) || has(SF_ENCHANT_TOD) || has(SF_ENCHANT_TOA)) {
        // A flag that is absent gives 0 points, a present one 1 point, or 3 to 6 with
        // SF_ENCHANT_HIGH.
        auto points = [&has](int flag) {
            if (!has(flag))
                return 0;
            return has(SF_ENCHANT_HIGH) ? static_cast<int>(random_below(4)) + 3 : 1;
        };
        // The three amounts are rolled separately and may differ, but they go to one chosen item
        // through a single prompt.
        const int to_hit = points(SF_ENCHANT_TOH);
        const int to_dam = points(SF_ENCHANT_TOD);
        const int armour = points(SF_ENCHANT_TOA);
        if (!ask_item(enchant_chosen_item(to_hit, to_dam, armour)))
            return true;
    }

    // The |= form makes the call whatever noticed already holds. Writing noticed || sense_doors()
    // would skip the detection once something had been noticed.
    if (has(SF_DETECT_DOORS))
        noticed |= sense_doors();
    if (has(SF_DETECT_TRAPS))
        noticed |= sense_traps();
    if (has(SF_DETECT_STAIRS))
        noticed |= sense_stairs();
    if (has(SF_DETECT_WATER))
        noticed |= sense_water();
    if (has(SF_DETECT_GOLD)) {
        noticed |= sense_buried_gold();
        noticed |= sense_gold_items();
    }
    if (has(SF_DETECT_OBJECT)) {
        noticed |= sense_buried_items();
        noticed |= sense_items();
    }
    if (has(SF_DETECT_MAGIC))
        noticed |= sense_magic_items();
    if (has(SF_DETECT_CURSE))
        noticed |= sense_cursed_items();
    if (has(SF_DETECT_MONSTER))
        noticed |= sense_monsters();
    if (has(SF_DETECT_EVIL))
        noticed |= sense_evil();
    if (has(SF_DETECT_INVIS))
        noticed |= sense_invisible();
    if (has(SF_DETECT_ANIMAL))
        noticed |= sense_natural();
    if (has(SF_DETECT_UNDEAD))
        noticed |= sense_undead();
    if (has(SF_DETECT_DEMON))
        noticed |= sense_demons();

    if (has(SF_MAP_AREA)) {
        reveal_nearby_area();
        noticed = true;
    }
    if (has(SF_WIZ_LITE)) {
        light_whole_level();
        noticed = true;
    }
    if (has(SF_LITE_ROOM)) {
        light_room_around(player.grid_y, player.grid_x);
        noticed = true;
    }
    if (has(SF_DARK_ROOM)) {
        darken_room_around(player.grid_y, player.grid_x);
        noticed = true;
    }

    if (has(SF_FORGET)) {
        forget_knowledge();
        noticed = true;
    }
    if (has(SF_SELF_KNOW)) {
        show_self_knowledge();
        noticed = true;
    }
    if (has(SF_IDENT_PACK)) {
        identify_whole_pack();
        noticed = true;
    }

    if (has(SF_ACQUIREMENT)) {
        acquire_items(player.grid_y, player.grid_x, 1, false);
        noticed = true;
    }
    if (has(SF_STAR_ACQUIREMENT)) {
        // One or two items, against exactly one for the plain flag, and with the last argument
        // true.
        acquire_items(player.grid_y, player.grid_x, 1 + static_cast<int>(random_below(2)), true);
        noticed = true;
    }

    if (has(SF_CURSE_WEAPON))
        noticed |= blight_wielded_weapon();
    if (has(SF_CURSE_ARMOR))
        noticed |= blight_worn_armour();

    // Adding to the running counter makes repeated use extend the effect: 12 turns left and a
    // duration of 20 ask for 32.
    for (const timed_entry& t : helpful_entries)
        if (has(t.flag))
            noticed |= t.setter(player.*t.counter + duration);
    // At casting level 0 the player's own level lengthens the protection: a duration of 15 at
    // player level 20 adds 75. At other casting levels just the duration is added.
    if (has(SF_PROT_EVIL))
        noticed |= set_protection_timer(player.protect_evil_timer + duration +
                                        (level == 0 ? 3 * player.level : 0));
    for (const timed_entry& t : resistance_entries)
        if (has(t.flag))
            noticed |= t.setter(player.*t.counter + duration);

    if (has(SF_AGGRAVATE)) {
        provoke_monsters(0);
        noticed = true;
    }
    if (has(SF_CREATE_STAIR)) {
        raise_staircase_here();
        noticed = true;
    }
    if (has(SF_TELE_LEVEL)) {
        shift_player_level();
        noticed = true;
    }
    if (has(SF_ALTER_LEVEL)) {
        // This only raises the mark. The flags below, and afterwards the blows and the action,
        // still run within the same use.
        player.leaving = 1;
        noticed = true;
    }
    if (has(SF_BANISHMENT)) {
        banish_monster_symbol();
        noticed = true;
    }
    if (has(SF_MASS_BANISHMENT)) {
        banish_nearby_monsters();
        noticed = true;
    }

    // A resisted harm reports the protecting flag and moves on without counting as noticed.
    // Otherwise the lack of that protection is learned, but only if the setter reports a change.
    for (const harm_entry& h : harm_entries) {
        if (!has(h.flag))
            continue;
        if (resists_harm(h)) {
            observe_worn_flag(h.resist_word, h.resist_bit);
            continue;
        }
        if (h.setter(player.*h.counter + duration)) {
            learn_worn_lack(h.resist_word, h.resist_bit);
            noticed = true;
        }
    }

    // Unlike the timers in the tables, haste adds the casting level: a duration of 20 at level 15
    // starts it at 35.
    if (has(SF_HASTE)) {
        if (!player.haste_timer) {
            noticed |= set_haste_timer(duration + level);
        } else {
            noticed |= set_haste_timer(player.haste_timer +
                                       static_cast<int>(random_below(s.duration_sides / 3)));
            noticed |= set_haste_timer(player.haste_timer + duration + level);
        }
    }

    if (has(SF_RECALL)) {
        toggle_recall();
        noticed = true;
    }
    // Relies on the six SF_INC_ flags being numbered consecutively in the order of the stat
    // indexes. The SF_CURE_ loop below needs the same of its flags.
    for (int stat = 0; stat < 6; ++stat)
        if (has(SF_INC_STR + stat))
            noticed |= gain_stat_with_message(stat);
    for (int stat = 0; stat < 6; ++stat)
        if (has(SF_CURE_STR + stat))
            noticed |= mend_stat_with_message(stat);
    if (has(SF_CURE_EXP))
        noticed |= regain_lost_experience();
    // The comparison binds tighter than |=, so the count of lifted curses becomes a yes or no
    // before it is merged.
    if (has(SF_SLOW_CURSE))
        noticed |= lift_light_curses() > 0;
    if (has(SF_CURE_CURSE))
        noticed |= lift_all_curses() > 0;

    // Halving rounds down, so 25 becomes 12 and 1 becomes 0. Since the harmful flags ran earlier,
    // a record with both a harm and its cure ends with the cure.
    if (has(SF_SLOW_POIS))
        noticed |= set_poisoned_timer(player.poison_timer / 2);
    if (has(SF_CURE_POIS))
        noticed |= set_poisoned_timer(0);
    if (has(SF_SLOW_CUTS))
        noticed |= set_cut_level(player.cut_level / 2);
    if (has(SF_CURE_CUTS))
        noticed |= set_cut_level(0);
    if (has(SF_CURE_STUN))
        noticed |= set_stun_level(0);
    if (has(SF_CURE_CONF))
        noticed |= set_confused_timer(0);
    if (has(SF_CURE_FOOD))
        noticed |= set_food_level(14999);
    if (has(SF_CURE_FEAR))
        noticed |= set_afraid_timer(0);
    if (has(SF_CURE_BLIND))
        noticed |= set_blind_timer(0);
    if (has(SF_CURE_IMAGE))
        noticed |= set_hallucination_timer(0);

    // Hold life prevents the loss and is reported as observed; a running blessing prevents it too,
    // including one started earlier by this same record. Otherwise a quarter goes: 1000 points
    // lose 250. It counts as noticed in each case.
    if (has(SF_DEC_EXP)) {
        if (player.abilities[ABILITY_HOLD_LIFE])
            observe_worn_flag(2, FLAG3_HOLD_LIFE);
        else if (!player.bless_timer && player.experience >= 1)
            remove_experience(player.experience / 4);
        noticed = true;
    }
    if (has(SF_DEC_FOOD)) {
        set_food_level(99);
        noticed = true;
    }
    if (has(SF_INC_EXP)) {
        // Half the present experience plus 10, up to 100000: 500 points gain 260, and the cap is
        // reached at 199980.
        add_experience(std::min<std::int32_t>(player.experience / 2 + 10, 100000));
        noticed = true;
    }
    if (has(SF_SLOW_MANA)) {
        // Adds 2 to 10 points without passing the maximum: 45 of 50 with a roll of 8 ends at 50.
        // The fraction is dropped at full mana so that no part point remains above the maximum.
        // Mana already at or over the maximum is left as it is.
        if (player.mana < player.max_mana) {
            player.mana = static_cast<std::int16_t>(
                std::min<int>(player.mana + roll_dice(2, 5), player.max_mana));
            if (player.mana >= player.max_mana)
                player.mana_fraction = 0;
        }
        redraw_mana();
        noticed = true;
    }
    if (has(SF_CURE_MANA)) {
        if (player.mana < player.max_mana) {
            player.mana = player.max_mana;
            player.mana_fraction = 0;
        }
        redraw_mana();
        noticed = true;
    }

    // A record with flags commits the use here even if its effects were resisted or went
    // unnoticed. From then on, refusing the aim of a blow no longer cancels. The early returns
    // above skip this line on purpose, leaving the byte set.
    if (s.flags1 || s.flags2 || s.flags3)
        *cancellable = 0;
    return noticed;
}

// Runs the blows up to the first with method 0. Because the byte is cleared after each completed
// blow, only the first blow's prompt can cancel, and only if no earlier stage acted; the result is
// then false with cancellable still set.
bool blows_at_level(const spell_def& s, int level, std::uint8_t* cancellable)
{
    // Extra dice by level, used by some methods: level 21 gives 4 from both this and the next
    // formula. The first reaches 1 at level 6 and the second at level 9, and the second is
    // negative below level 2, so the level tests in the cases must stay in step with these
    // formulas.
    const int e = (level - 1) / 5;
    const int g = (level - 5) / 4;
    const int h = level / 2;
    const bool primary = class_is_primary_caster();
    bool noticed = false;

    // A refused prompt cancels while nothing has acted; later it aims at
    // the player's own grid.
    auto ask_aim = [cancellable](int* direction) {
        *direction = 0;
        // On refusal the direction is put back to 0, so nothing the prompt left there is used when
        // the blow goes ahead.
        if (prompt_for_aim_direction(direction))
            return true;
        *direction = 0;
        return *cancellable == 0;
    };
    auto ask_adjacent = [cancellable](int* direction) {
        *direction = 0;
        if (prompt_for_direction(direction))
            return true;
        *direction = 0;
        return *cancellable == 0;
    };
    // Shared by the blows that spread from the player's own grid without asking for a direction.
    const int area_flags = PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES | PROJ_UNSEEN;

    for (const spell_blow& b : s.blows) {
        if (b.method == 0)
            break;
        const int effect = b.effect;
        const int sides = b.sides;
        // Rolled once per blow, before any prompt. Methods that send several beams give each the
        // same damage.
        int damage = spell_blow_damage(b.dice, sides, b.bonus, level);
        int dir = 0;
        switch (b.method) {
        case BLOW_SHOOT:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_bolt(effect, dir, damage);
            break;
        case BLOW_AURA:
            noticed |= cast_projection(-1, 2, player.grid_y, player.grid_x, damage, effect, area_flags);
            break;
        case BLOW_SELF:
            // -2: a power the player applies to himself, so a death names him.
            noticed |= apply_projection_to_player(-2, 0, player.grid_y, player.grid_x, damage, effect);
            break;
        case BLOW_ADJACENT:
            noticed |= cast_projection(-1, 1, player.grid_y, player.grid_x, damage, effect, area_flags);
            break;
        case BLOW_HANDS:
            if (!ask_adjacent(&dir))
                return false;
            // The extra dice use the blow's own sides: level 21 with six sides adds 4d6. A blow
            // without sides is skipped because its damage already grew with the level in
            // spell_blow_damage.
            if (level > 5 && sides)
                damage += roll_dice(e, sides);
            noticed |= strike_adjacent(effect, dir, damage);
            break;
        case BLOW_MISSILE:
            if (!ask_aim(&dir))
                return false;
            if (level > 5 && sides)
                damage += roll_dice(e, sides);
            noticed |= launch_bolt(effect, dir, damage);
            break;
        case BLOW_BOLT_10:
        case BLOW_BOLT: {
            // Primary casters pass their full level, others half of it, and BLOW_BOLT_10 takes 10
            // off: at level 30 that is 30 or 15, and 20 or 5.
            const int chance = (primary ? level : h) - (b.method == BLOW_BOLT_10 ? 10 : 0);
            if (!ask_aim(&dir))
                return false;
            if (level >= 9 && sides)
                damage += roll_dice(g, sides);
            noticed |= launch_bolt_or_beam(chance, effect, dir, damage);
            break;
        }
        case BLOW_BEAM:
            if (!ask_aim(&dir))
                return false;
            if (level >= 9)
                damage += roll_dice(g, sides);
            noticed |= launch_beam(effect, dir, damage);
            break;
        case BLOW_BLAST:
            if (!ask_aim(&dir))
                return false;
            noticed |= burst_adjacent(effect, dir, damage + level);
            break;
        case BLOW_WALL:
            if (!ask_aim(&dir))
                return false;
            if (level >= 9)
                damage += roll_dice(g, sides);
            noticed |= launch_aimed(effect, dir, damage,
                                    PROJ_BEAM | PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES);
            break;
        case BLOW_BALL:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_ball(effect, dir, damage, 2);
            break;
        case BLOW_CLOUD:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_cloud(effect, dir, damage + h, 2);
            break;
        case BLOW_STORM:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_ball(effect, dir, damage, 3);
            break;
        case BLOW_BREATH:
            if (!ask_aim(&dir))
                return false;
            // The player's current hit points cap the damage, so a breath worth 150 does 60 when
            // 60 points are left.
            noticed |= launch_ball(effect, dir, std::min<int>(damage, player.hit_points), 2);
            break;
        case BLOW_AREA:
            // The radius grows by one every ten levels: 1 below level 10, 3 at level 25.
            noticed |= cast_projection(-1, level / 10 + 1, player.grid_y, player.grid_x, damage, effect,
                                       area_flags);
            break;
        case BLOW_LOS:
        case BLOW_PANEL:
        case BLOW_LEVEL:
            noticed |= strike_visible_monsters(effect, damage);
            break;
        case BLOW_LINE:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_aimed(effect, dir, damage, PROJ_BEAM | PROJ_TERRAIN | PROJ_CREATURES);
            break;
        case BLOW_AIM:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_aimed(effect, dir, damage, PROJ_STOP_AT_MONSTER | PROJ_CREATURES);
            break;
        case BLOW_ORB:
            // Primary casters add one and a half times the level, others one and a quarter,
            // rounded down: 20 damage at level 30 becomes 65 or 57. The radius goes from 2 to 3 at
            // that same level.
            damage += level + (primary ? h : level / 4);
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_ball(effect, dir, damage, level >= 30 ? 3 : 2);
            break;
        case BLOW_STAR:
            // The eight keypad directions, leaving out 5. There is no prompt, so this blow cannot
            // be refused.
            for (int d : {2, 8, 6, 4, 3, 1, 9, 7})
                noticed |= launch_beam(effect, d, damage);
            break;
        case BLOW_SPHERE:
            if (!ask_aim(&dir))
                return false;
            noticed |= launch_ball(effect, dir, damage, level / 10 + 1);
            break;
        case BLOW_CROSS:
            if (!ask_aim(&dir))
                return false;
            for (int d : {2, 8, 6, 4})
                noticed |= launch_beam(effect, d, damage);
            break;
        case BLOW_STRIKE:
            if (!ask_aim(&dir))
                return false;
            if (level > 5 && sides)
                damage += roll_dice(e, sides);
            noticed |= launch_ball(effect, dir, damage, 0);
            break;
        // A method without a case of its own acts as a touch on an adjacent grid, without extra
        // dice for the level.
        default:
            if (!ask_adjacent(&dir))
                return false;
            noticed |= strike_adjacent(effect, dir, damage);
            break;
        }
        *cancellable = 0;
    }
    return noticed;
}

// Dispatches on the action number and returns after the one that matches. For the item prompts the
// result is true even on refusal, so the byte alone shows the cancellation. The duration matters
// just for the conjured equipment at the end.
bool action_with_duration(const spell_def& s, int level, int duration, std::uint8_t* cancellable)
{
    // Its meaning depends on the action: a terrain index for 9, a race index for 11 and 12, and so
    // on, which is why the range checks sit in the separate branches.
    const int v = s.action_value;
    const int action = s.action;
    // An item prompt refused before anything acted cancels the use.
    auto item_action = [cancellable](bool answered) {
        // The prompt has already run as the argument of this call. A refusal leaves the byte alone
        // if it is still set, and the caller reads it afterwards.
        if (answered || !*cancellable)
            *cancellable = 0;
        return true;
    };
    if (action == 1)
        return item_action(recharge_chosen_item(v));
    if (action == 2)
        return item_action(identify_chosen_tval(v));
    if (action >= 4 && action <= 7) {
        // The filter has to be in place before the branding call below, which asks for the item.
        // Action 6 sets none.
        if (action == 4)
            item_filter_hook = can_brand_weapon;
        else if (action == 5)
            item_filter_hook = can_brand_armour;
        else if (action == 7)
            item_filter_hook = can_brand_ammo;
        // The text means "shone brightly" and opens with a subject particle, so it needs a name in
        // front of it.
        return item_action(brand_chosen_item(v, "が明るく輝いた"));
    }
    if (action == 3) {
        transmute_chosen_item(v, level);
        *cancellable = 0;
        return true;
    }
    if (action == 8) {
        place_glyph_here();
        *cancellable = 0;
        return true;
    }
    if (action == 9) {
        int dir = 0;
        // After an earlier effect a refusal still places the terrain, on the player's own grid,
        // but the result stays false because it reports the answer.
        const bool answered = prompt_for_direction(&dir);
        if (!answered) {
            if (*cancellable)
                return false;
            dir = 0;  // the player's own grid
        }
        *cancellable = 0;
        // An index past the terrain table places nothing, yet the use has been committed by now.
        if (v < limits_record->terrain_count)
            place_terrain_adjacent(v, dir);
        return answered;
    }
    if (action == 10) {
        *cancellable = 0;
        // Passes a level five above the current depth: 15 at depth 10.
        return summon_monster_type(player.grid_y, player.grid_x, player.depth + 5, v);
    }
    if (action == 11 || action == 12) {
        *cancellable = 0;
        // Race 0 and numbers past the table summon nothing, but the use is already spent.
        if (v <= 0 || v >= limits_record->race_count)
            return false;
        return summon_race_near(player.grid_y, player.grid_x, v, action == 12);
    }
    if (action == 13) {
        conjure_item_here();
        *cancellable = 0;
        return true;
    }
    if (action == 14 || action == 15) {
        *cancellable = 0;
        if (action == 14)
            shake_dungeon(player.grid_y, player.grid_x, v);
        else
            devastate_area(player.grid_y, player.grid_x, v);
        return true;
    }
    // The action number doubles as the equipment slot to fill, so this range has to follow the
    // numbering of the slots.
    if (action >= equipment_slot_first && action <= equipment_slot_last) {
        conjure_and_wield(action, v, duration);
        *cancellable = 0;
        return true;
    }
    // 0 is none; 16 to 23 name no slot and do nothing.
    return false;
}

// Flag effects clear the flag once they acted: still 1 after a record
// with flags means an item prompt was refused and the use is cancelled.
bool flags_cancelled(const spell_def& s, const std::uint8_t* cancellable)
{
    // A record without flags gives false whatever the byte holds, so an untouched byte passes on
    // to the blows, whose prompts may still cancel.
    return (s.flags1 || s.flags2 || s.flags3) && *cancellable;
}

}  // namespace

// Runs the flag stage alone, without the text. An unknown number returns false and leaves
// cancellable as it was, as in the other public functions here.
bool apply_spell_flags(int spell, int level, std::uint8_t* cancellable)
{
    const spell_def* s = spell_record(spell);
    if (!s)
        return false;
    return flags_with_duration(*s, level, roll_duration(*s), cancellable);
}

bool apply_spell_blows(int spell, int level, std::uint8_t* cancellable)
{
    const spell_def* s = spell_record(spell);
    if (!s)
        return false;
    return blows_at_level(*s, level, cancellable);
}

// Rolls a duration of its own, so calling this after apply_spell_flags can give the two stages
// different lengths. cast_spell_effect shares one roll between them.
bool apply_spell_action(int spell, int level, std::uint8_t* cancellable)
{
    const spell_def* s = spell_record(spell);
    if (!s)
        return false;
    return action_with_duration(*s, level, roll_duration(*s), cancellable);
}

// The text appears before the first prompt, so a cancelled use can still return true.
bool cast_spell_effect(int spell, int level, std::uint8_t* cancellable)
{
    const spell_def* s = spell_record(spell);
    if (!s)
        return false;
    const int duration = roll_duration(*s);
    bool noticed = show_spell_text(*s);
    noticed |= flags_with_duration(*s, level, duration, cancellable);
    // Stopping here keeps the blows and the action from happening after the player backed out of
    // choosing an item.
    if (flags_cancelled(*s, cancellable))
        return noticed;
    noticed |= blows_at_level(*s, level, cancellable);
    // A blow that acted clears the flag: still 1 means its prompt was refused.
    if (s->blows[0].method != 0 && *cancellable)
        return noticed;
    noticed |= action_with_duration(*s, level, duration, cancellable);
    return noticed;
}

// Turns the record on the player: the flags act as usual, then the blows hit his own grid unless
// their method sends them outward. The action is not run, and the blows do not add the level dice
// of blows_at_level.
bool apply_spell_to_self(int spell, int level, std::uint8_t* cancellable)
{
    const spell_def* s = spell_record(spell);
    if (!s)
        return false;
    bool noticed = show_spell_text(*s);
    noticed |= flags_with_duration(*s, level, roll_duration(*s), cancellable);
    if (flags_cancelled(*s, cancellable))
        return noticed;
    for (const spell_blow& b : s->blows) {
        if (b.method == 0)
            break;
        const int damage = spell_blow_damage(b.dice, b.sides, b.bonus, level);
        int dir = 0;
        // The prompt is part of the condition, so a refused breath or spit falls through to the
        // last branch and strikes the player himself instead of cancelling.
        if (b.method == BLOW_BREATH && prompt_for_aim_direction(&dir)) {
            noticed |= launch_ball(b.effect, dir, std::min<int>(damage, player.hit_points), 2);
        } else if (b.method == BLOW_SPIT && prompt_for_direction(&dir)) {
            noticed |= strike_adjacent(b.effect, dir, damage);
        } else if (b.method == BLOW_VOMIT) {
            // No prompt here: the direction is drawn from the eight entries that random_below(8)
            // can index.
            noticed |= strike_adjacent(b.effect, keypad_directions[random_below(8)], damage);
        } else {
            noticed |= apply_projection_to_player(-2, 0, player.grid_y, player.grid_x, damage, b.effect);
        }
        *cancellable = 0;
    }
    return noticed;
}
