/*
 * Works out what an effect does to the player standing on grid (y, x). The damage is capped,
 * thinned by distance and bundled with the attacker's name; one switch on the effect code then
 * picks the messages, side effects and harm. The helpers above it act directly on the shared
 * player record, the carried items and the monster list, so the order of steps within a case
 * decides which damage, position or item the later steps see. Along the way the player learns from
 * what he wears whether it resists, and some casters learn his defences. Calls for another grid
 * change nothing and return false.
 */
#include "effects/projection_player.h"

#include <algorithm>
#include <cstdint>

#include "data/world_defs.h"
#include "effects/area_effects.h"
#include "effects/effect_types.h"
#include "effects/equipment_lessons.h"
#include "effects/player_damage.h"
#include "effects/player_effects.h"
#include "effects/stat_changes.h"
#include "effects/teleportation.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_names.h"
#include "monsters/monster_pain.h"
#include "monsters/monster_record.h"
#include "objects/equipment_slots.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "player/experience.h"
#include "player/timed_effects.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/strings.h"

// Percent chance to avoid a theft by dexterity row, before the player's level is added. From row
// 30 on the entry is 100, so only paralysis lets the thief succeed.
const unsigned char theft_avoidance_by_dex[38] = {
    0,  1,  2,  3,  4,  5,  5,  6,  6,  7,   7,   8,   8,   9,   9,   10,  10,  15,  15,
    20, 25, 30, 35, 40, 45, 50, 60, 70, 80,  90,  100, 100, 100, 100, 100, 100, 100, 100,
};

namespace {

// Applied before the division by distance: 2000 damage at distance 1 becomes 1600, then 800.
constexpr int DAMAGE_CAP = 1600;
// This and the TV_ values below are compared with raw terrain and tval numbers in the level and
// item records. A mismatch would not fail loudly: shields would just stop blocking, or food would
// go uneaten.
constexpr int TERRAIN_CHASM_EDGE = 141;
constexpr int TV_SHIELD = 34;
constexpr int TV_LIGHT = 39;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_FOOD = 80;

// Defence codes a monster remembers (note_player_defence).
constexpr int DEFENCE_FREE_ACTION = 14;
constexpr int DEFENCE_FEAR = 21;
constexpr int DEFENCE_BLINDNESS = 24;

// These three are shown through when_blind, so a sighted player gets no such line from them.
const char* const SOMETHING = "何かで攻撃された！";
const char* const SOMETHING_SHARP = "何か鋭いもので攻撃された！";
const char* const SOMETHING_STRANGE = "何か奇妙なもので攻撃された！";

// Uniform in 0..n-1, and 0 when n is zero or less. The test matters because a negative n would
// turn into a huge unsigned range. Callers that need at least 1 add it themselves.
int roll(int n)
{
    return n > 0 ? static_cast<int>(random_below(static_cast<std::uint32_t>(n))) : 0;
}

bool has(int ability)
{
    return player.abilities[ability] != 0;
}

bool blind()
{
    return player.blind_timer != 0;
}

void when_blind(const char* text)
{
    if (blind()) show_message(text);
}

// damage * k / (7..12)
int resist_by(int damage, int k)
{
    // Multiplies before dividing to keep precision. With damage 100 and k 6 the result runs from
    // 600 / 12 = 50 to 600 / 7 = 85. The cap on damage keeps the product small.
    return damage * k / (roll(6) + 7);
}

// Word 1 (FLAGS2) holds every resistance; word 2 the abilities.
void observe(std::uint32_t flag2)
{
    observe_worn_flag(1, flag2);
}
// Called from branches where the ability is missing, as the counterpart of observe. Flag words
// count from 0, so FLAG2 bits sit in word 1 and FLAG3 bits in word 2; passing a FLAG3 bit here
// would teach about an unrelated flag.
void lack(std::uint32_t flag2)
{
    learn_worn_lack(1, flag2);
}
void observe3(std::uint32_t flag3)
{
    observe_worn_flag(2, flag3);
}
void lack3(std::uint32_t flag3)
{
    learn_worn_lack(2, flag3);
}

// The stun of sound and gravity.
int sound_stun_range(int damage)
{
    // The two halves meet at 90, where 90 / 3 + 5 is 35 as well. Damage 30 gives 15, which the
    // callers turn into 1..15 extra stun.
    return damage > 90 ? 35 : damage / 3 + 5;
}

// Guards the indexing of monster_list by a caster number. Zero and negative casters fail, and so
// does a slot whose race is 0, which holds no monster.
bool live_monster(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_top &&
           monster_list[index].race != 0;
}

// One hit as the helpers see it: who caused it, how much is left of the damage, and the name to
// blame if the player dies.
struct attack {
    // Above 0 an index into monster_list, 0 for the terrain underfoot, below 0 the player himself.
    int caster;
    // Already capped and divided by distance. Resistances and spikes rewrite it before the hit
    // lands.
    int damage;
    char killer[MONSTER_NAME_SIZE];

    void hurt(int amount) const { damage_player(amount, killer); }
};

// Fills in the killer's name from the sign of the caster number. It reads the player's current
// grid and the live monster list, so it has to run before the effect can change either.
void name_attacker(attack& a)
{
    // Stays empty when the monster is gone or the terrain can't be looked up, so the damage calls
    // still get a valid string.
    a.killer[0] = '\0';
    if (a.caster > 0) {
        if (live_monster(a.caster))
            name_monster(a.killer, sizeof a.killer, monster_list[a.caster], NAME_KILLER);
    } else if (a.caster == 0) {
        const int terrain = grid_terrain[player.grid_y][player.grid_x];
        // The tables must be loaded and the terrain number in range before it is used as an index.
        if (terrain_defs != nullptr && terrain_names != nullptr && limits_record != nullptr &&
            terrain >= 0 && terrain < limits_record->terrain_count) {
            // Names are offsets into one shared text block; a display_name of 0 means there is
            // none, and the plain name is used.
            const terrain_def& def = terrain_defs[terrain];
            copy_text_bounded(a.killer, terrain_names + (def.display_name ? def.display_name : def.name),
                              sizeof a.killer);
        }
    } else {
        copy_text_bounded(a.killer, "自分自身", sizeof a.killer);
    }
}

// Standing in water halves acid and fire and doubles electricity and cold in the main switch.
bool on_water_terrain()
{
    return terrain_has(grid_terrain[player.grid_y][player.grid_x], TF_WATER);
}

// The shock shared by water, boiling water, boiling mud and lava. Without sound resistance it adds
// 1..40 stun, and without confusion resistance 6..10 confusion; the two are tested separately, so
// either, both or neither can strike.
void boiling_check()
{
    if (!has(ABILITY_RES_SOUND)) {
        lack(FLAG2_RES_SOUND);
        set_stun_level(player.stun_level + roll(40) + 1);
    } else {
        observe(FLAG2_RES_SOUND);
    }
    if (!has(ABILITY_RES_CONFU)) {
        lack(FLAG2_RES_CONFU);
        set_confused_timer(player.confusion_timer + roll(5) + 6);
    } else {
        observe(FLAG2_RES_CONFU);
    }
}

void drain_experience(int amount)
{
    // Small losses can round down to 0, for instance a tenth of a loss below 10; those are dropped
    // here.
    if (amount > 0) remove_experience(amount);
}

// Nether and chaos: a loss of `base` (`chaos_base` for chaos) unless life
// is held.
void experience_drain(int base, int chaos_base, bool chaos)
{
    // Holding life blocks the loss outright three times in four. The else-if below doesn't roll
    // again: it catches the remaining quarter.
    if (has(ABILITY_HOLD_LIFE) && roll(100) < 75) {
        show_message("自己の生命力をしっかり守った！");
        observe3(FLAG3_HOLD_LIFE);
    } else if (has(ABILITY_HOLD_LIFE)) {
        show_message(chaos ? "生命力が体から少し抜け落ちた気がする！"
                           : "生命力が少し体から抜け落ちた気がする！");
        // The divisions come first, so experience below 1000 adds nothing to the base. With 50000
        // experience and base 200 the loss is 50 * 2 + 200 = 300.
        drain_experience(player.experience / 1000 * 2 + base);
        observe3(FLAG3_HOLD_LIFE);
    } else {
        show_message("生命力が体から吸い取られた気がする！");
        // Ten times the share lost by those who hold life: 50000 experience gives 1000, plus 200
        // for nether or 5000 for chaos.
        drain_experience(player.experience / 100 * 2 + (chaos ? chaos_base : base));
        lack3(FLAG3_HOLD_LIFE);
    }
}

void cut_stat_by_quarter(int stat)
{
    // Rounds down but stops at 3: a value of 17 becomes 12, and 3 stays 3 instead of dropping to
    // 2.
    int value = player.stat_current[stat] * 3 / 4;
    player.stat_current[stat] = static_cast<std::int16_t>(std::max(value, 3));
}

// One roll of 0..9 picks the side effect: half the time experience, four times in ten a single
// stat, once in ten all of them. The damage follows in each case.
void time_warp(const attack& a)
{
    // Indexed by stat number, so the words must stay in the order of the STAT_ constants.
    static const char* const stat_words[STAT_COUNT] = {"強く",   "聡明で", "賢明で",
                                                        "器用で", "健康で", "美しく"};
    const int k = roll(10);
    if (k < 5) {
        show_message("生命の時間が逆回転している様な気がする。");
        drain_experience(player.experience / 100 * 2 + 100);
    } else if (k < 9) {
        const int stat = roll(STAT_COUNT);
        cut_stat_by_quarter(stat);
        show_message_format("あなたは以前ほど%sなくなってしまった...。", stat_words[stat]);
        // The stat was written directly, so the bonuses that depend on it have to be marked for
        // recalculation.
        player.pending_update |= UPDATE_BONUSES;
    } else {
        show_message("あなたは以前ほど力強くなくなってしまった...。");
        for (int stat = 0; stat < STAT_COUNT; ++stat) cut_stat_by_quarter(stat);
        player.pending_update |= UPDATE_BONUSES;
    }
    a.hurt(a.damage);
}

// Shared by the gold and item thieves. A paralysed player can't resist at all.
bool theft_avoided()
{
    if (player.paralysis_timer != 0) return false;
    // The table has 38 entries; the clamp keeps an odd row from reading outside it.
    const int row = std::clamp<int>(player.stat_table_row[STAT_DEX], 0, 37);
    // Row 20 gives 25, so a level 30 player escapes when the roll is below 55, which is 55 percent
    // of the time.
    return roll(100) < theft_avoidance_by_dex[row] + player.level;
}

void frighten_thief(int caster)
{
    // Reached once the player has failed to avoid the theft. The live test lets callers pass on
    // whatever caster they were given.
    if (live_monster(caster)) monster_list[caster].fear = 100;
}

void steal_gold(const attack& a)
{
    if (theft_avoided()) {
        show_message("素早く財布を守った！");
        return;
    }
    // A tenth of the purse plus 1..25.
    std::int32_t amount = roll(25) + player.gold / 10 + 1;
    if (amount < 2) amount = 2;
    // Large hauls are rolled again at a lower rate. With 100000 gold the first sum is at least
    // 10001, so the thief takes 5000 plus 1..3000 instead.
    if (amount > 5000) amount = roll(3000) + player.gold / 20 + 1;
    // The minimum of 2 above can exceed a nearly empty purse, so this cap must come last to keep
    // gold from going negative.
    if (amount > player.gold) amount = player.gold;
    player.gold -= amount;
    // Happens when the player had no gold to begin with; the thief is frightened all the same.
    if (amount <= 0) {
        show_message("何も盗まれなかった。");
    } else {
        show_message("財布が軽くなった気がする。");
        // The amount is already subtracted, so 0 here means the purse was emptied.
        if (player.gold > 0)
            show_message_format("$%ld のお金が盗まれた！", static_cast<long>(amount));
        else
            show_message("お金が全部盗まれた！");
    }
    player.pending_redraw |= REDRAW_GOLD;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    frighten_thief(a.caster);
}

// Makes up to ten random picks from the pack. Empty slots and protected items use up a pick, so a
// thinly filled pack may lose nothing, and then no message is shown.
void steal_item(const attack& a)
{
    if (theft_avoided()) {
        show_message("ザックをしっかりと押さえた！");
        return;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int slot = roll(PACK_SLOT_COUNT);
        item& object = carried_items[slot];
        if (object.kind == 0) continue;
        std::uint32_t flags[item_flag_words];
        get_item_flags(object, flags);
        if (flags[1] & FLAG2_IGNORE_THEFT) {
            // An item that ignores theft stays put, and one time in ten the player learns that it
            // has this property.
            if (roll(100) < 10) {
                std::uint32_t learned[item_flag_words] = {0, FLAG2_IGNORE_THEFT, 0};
                learn_item_has_flags(object, learned);
            }
            continue;
        }
        char name[ITEM_NAME_SIZE];
        // The name has to be built while the item is still in its slot.
        build_item_name(name, sizeof name, object, false, 3);
        show_message_format("%s(%c)を%s盗まれた！", name, get_slot_label(slot),
                            object.number > 1 ? "一つ" : "");
        // Copied before the pack is changed, because the slot may be emptied below and the
        // reference would then no longer show the stolen item.
        item unit = object;
        unit.number = 1;
        split_stack(unit, object);
        // A living thief carries the item off; with any other caster it lands on the floor near
        // the player.
        if (live_monster(a.caster))
            give_item_to_monster(a.caster, unit);
        else
            scatter_item_near(unit, 20, player.grid_y, player.grid_x);
        // Lower the count first, then clear the slot if that left it empty. The object reference
        // shouldn't be read after this point.
        change_pack_count(slot, -1);
        remove_empty_pack_slot(slot);
        frighten_thief(a.caster);
        return;
    }
}

// Same ten random picks as steal_item, but slots without food also count as misses, and neither
// dexterity nor level protects the food.
void eat_food()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int slot = roll(PACK_SLOT_COUNT);
        item& object = carried_items[slot];
        if (object.kind == 0 || object.tval != TV_FOOD) continue;
        char name[ITEM_NAME_SIZE];
        build_item_name(name, sizeof name, object, false, 3);
        show_message_format("%s(%c)を%s食べられてしまった！", name, get_slot_label(slot),
                            object.number > 1 ? "一つ" : "");
        change_pack_count(slot, -1);
        remove_empty_pack_slot(slot);
        return;
    }
}

void eat_light()
{
    item& light = carried_items[INVEN_LITE];
    if (light.kind == 0 || light.tval != TV_LIGHT) return;
    // A light with name1 set loses no fuel. In 30 percent of attempts the player learns of
    // FLAG3_INSTA_ART on it.
    if (light.name1 != 0) {
        if (roll(100) < 30) {
            std::uint32_t learned[item_flag_words] = {0, 0, FLAG3_INSTA_ART};
            learn_item_has_flags(light, learned);
        }
        return;
    }
    if (light.pval <= 0) return;
    // Takes 251..500 but leaves at least 1, so the light is not put out here: 2000 drops to
    // somewhere in 1500..1749, and 300 drops to 1.
    light.pval = static_cast<std::int16_t>(std::max(1, light.pval - (roll(250) + 251)));
    if (!blind()) show_message("明かりが暗くなってしまった。");
    player.pending_window |= WINDOW_EQUIPMENT;
}

// Empties the first charged wand or staff found in ten random picks and heals the caster with the
// energy.
void drain_charges(const attack& a)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int slot = roll(PACK_SLOT_COUNT);
        item& object = carried_items[slot];
        if (object.kind == 0 || (object.tval != TV_STAFF && object.tval != TV_WAND) ||
            object.pval <= 0)
            continue;
        show_message("ザックからエネルギーが吸い取られた！");
        if (live_monster(a.caster)) {
            monster& thief = monster_list[a.caster];
            // Uses the charges, so it must come before pval is cleared. Damage 50 on a stack of 2
            // with pval 8 gives 5 * 8 * 2 = 80; damage below 10 heals nothing, though the charges
            // are still lost. The wide type keeps the product from overflowing.
            const long long gain =
                static_cast<long long>(a.damage / 10) * object.pval * object.number;
            // The cap at max_hp comes before the narrowing to 16 bits, so a large gain can't wrap
            // around.
            thief.hp = static_cast<std::int16_t>(
                std::min<long long>(thief.max_hp, static_cast<long long>(thief.hp) + gain));
            if (player.health_monster == a.caster) player.pending_redraw |= REDRAW_HEALTH_BAR;
        }
        object.pval = 0;
        object.spread = 0;
        player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
        player.pending_window |= WINDOW_INVENTORY;
        return;
    }
}

// A fall through a trap door or a chasm: to the next level, or onto the
// chasm's edge where the dungeon goes no deeper.
void fall_through()
{
    const int here = player.dungeon;
    if (dungeon_defs != nullptr && limits_record != nullptr && here < limits_record->dungeon_count &&
        dungeon_defs[here].zones[0].zone_map != 0) {
        player.depth--;
        player.leaving = 1;
        return;
    }
    // Without the dungeon tables no bottom is known, and only a quest depth stops the fall below.
    const bool bottom = dungeon_defs != nullptr && limits_record != nullptr &&
                        here < limits_record->dungeon_count &&
                        player.depth == get_dungeon_bottom_depth(here);
    if (!is_quest_depth(player.depth) && !bottom) {
        player.depth++;
        player.leaving = 1;
        return;
    }
    // Tries random neighbouring grids up to thirty times. If none of them is a free chasm edge,
    // the player simply stays where he is.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const int direction = keypad_directions[roll(8)];
        const int y = player.grid_y + direction_dy[direction];
        const int x = player.grid_x + direction_dx[direction];
        // The bounds test has to come first, since the grid arrays are indexed right after it.
        if (!is_level_grid(y, x) || grid_terrain[y][x] != TERRAIN_CHASM_EDGE ||
            grid_monster[y][x] != 0)
            continue;
        exchange_grid_occupants(player.grid_y, player.grid_x, y, x);
        return;
    }
}

void hunger(const attack& a)
{
    // The damage comes first, so a player killed by it isn't made hungry as well.
    a.hurt(a.damage);
    if (player.is_dead) return;
    // w is the divisor for the food lost, so larger is better: 2 or 3 from the saving throw, and 2
    // more for slow digestion, up to 5.
    int w = roll(100) < player.saving_throw ? 3 : 2;
    if (has(ABILITY_SLOW_DIGEST)) {
        observe3(FLAG3_SLOW_DIGEST);
        w += 2;
    } else {
        lack3(FLAG3_SLOW_DIGEST);
    }
    // Only chooses the message; food is lost either way.
    if (w >= 3 && player.satiation > 2000)
        show_message("You resist the effects!");
    else
        show_message("おなかが空いてきた...");
    const int food = player.satiation;
    // The second limit softens the loss for a full stomach. From 10000 with w 2 the loss is
    // min(5000, 2500), leaving 7500; with w 5 it is min(2000, 2500), leaving 8000.
    set_food_level(food - std::min(food / w, food / 5 + 500));
}

void lose_mana()
{
    if (player.mana <= 0) return;
    // With 200 maximum mana the loss is 2..21; below 10 maximum mana it is exactly 2.
    const int loss = roll(player.max_mana / 10) + 2;
    // Covers a loss larger than what is left, so mana can't go below 0. The fraction is cleared
    // with it.
    if (player.mana <= loss) {
        player.mana = 0;
        player.mana_fraction = 0;
        show_message("MPが無くなった！");
    } else {
        player.mana = static_cast<std::int16_t>(player.mana - loss);
        show_message("MPが吸い取られた。");
    }
    player.pending_redraw |= REDRAW_MANA;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

int armour_reduced(int damage)
{
    // Armour 50 turns 100 damage into 80. Armour counts up to 150, so at most 60 percent is taken
    // off and 100 damage still costs 40.
    return damage - damage * std::min<int>(player.base_armour, 150) / 250;
}

void note_defence(int caster, int code)
{
    if (live_monster(caster)) note_player_defence(caster, code);
}

// Takes the attack by reference because the spikes multiply its damage. Feather fall avoids both
// the fall and the spikes; otherwise the spikes hit half the time, and the plain fall damage
// applies when they miss.
void spike_fall(attack& a, bool poisoned)
{
    if (has(ABILITY_FEATHER)) {
        observe3(FLAG3_FEATHER);
        show_message("落し穴の底に柔らかに着地した。");
        show_message("敷かれていたスパイクに触らずに済んだ。");
        return;
    }
    lack3(FLAG3_FEATHER);
    if (roll(100) < 50) {
        show_message(poisoned ? "毒を塗られたスパイクが刺さった！" : "スパイクが刺さった！");
        // The cut is rolled from the damage before it is multiplied: 10 damage gives 1..20.
        set_cut_level(player.cut_level + roll(2 * a.damage) + 1);
        if (!poisoned) {
            a.damage *= 2;
        } else if (has(ABILITY_RES_POIS) || player.resist_poison_timer) {
            // Resistance, permanent or temporary, reduces poisoned spikes to the doubled damage of
            // plain ones.
            show_message("しかし毒の影響はなかった！");
            a.damage *= 2;
        } else {
            // Must come before the line that quadruples the damage, or the poison would grow with
            // it.
            set_poisoned_timer(player.poison_timer + roll(4 * a.damage) + 1);
            lack(FLAG2_RES_POIS);
            a.damage *= 4;
        }
    }
    a.hurt(a.damage);
}

// The damage lands regardless. guard is the percent chance that a player who holds life loses no
// experience; the callers lower it as the number of dice rises.
void experience_loss(const attack& a, int dice, int guard)
{
    a.hurt(a.damage);
    if (has(ABILITY_HOLD_LIFE) && roll(100) < guard) {
        show_message("しかし自己の生命力を守りきった！");
        observe3(FLAG3_HOLD_LIFE);
        return;
    }
    // The dice plus 2 percent of experience: 20000 experience adds 400 to the roll.
    const int loss = roll_dice(dice, 6) + player.experience / 100 * 2;
    if (has(ABILITY_HOLD_LIFE)) {
        show_message("生命力を少し吸い取られた気がする！");
        // Holding life still helps when the guard roll fails, cutting the loss to a tenth.
        drain_experience(loss / 10);
    } else {
        lack3(FLAG3_HOLD_LIFE);
        show_message("生命力が体から吸い取られた気がする！");
        drain_experience(loss);
    }
}

}  // namespace

// Returns true for an affected player even if he resisted everything; only healing and the
// disenchanting touch report their own result. Side effects placed before the hurt call happen
// even when the damage then kills.
bool apply_projection_to_player(int caster, int distance, int y, int x, int damage, int effect)
{
    // Caster -1 is turned away here, so the player's own projections don't touch him.
    if (caster == -1 || y != player.grid_y || x != player.grid_x) return false;

    attack a{};
    a.caster = caster;
    a.damage = std::min(damage, DAMAGE_CAP);
    // Also keeps a distance of -1 from making the divisor below zero.
    if (distance < 0) distance = 0;
    // Rounds up, so positive damage stays at least 1 at any distance: 100 at distance 2 gives 102
    // / 3 = 34.
    a.damage = (a.damage + distance) / (distance + 1);
    // Done before the switch because gravity moves the player before hurting him, and a terrain
    // killer is named after the grid he stood on when struck.
    name_attacker(a);
    bool noticed = true;
    // An alias, not a copy: lowering dam also changes the damage seen by helpers that take the
    // whole attack.
    int& dam = a.damage;

    switch (effect) {
    case EFFECT_ARROW: {
        const item& shield = carried_items[INVEN_ARM];
        // Base and bonus armour together are the percent chance to block: 5 + 10 stops 15 arrows
        // in 100. A blocked arrow still disturbs the player.
        if (shield.kind != 0 && shield.tval == TV_SHIELD && roll(100) < shield.ac + shield.to_a) {
            show_message("盾が矢を防いだ。");
            break;
        }
        when_blind(SOMETHING_SHARP);
        a.hurt(dam);
        break;
    }
    case EFFECT_MISSILE:
    case EFFECT_MANA:
    case EFFECT_METEOR:
    case EFFECT_EXPLODE:
        when_blind(SOMETHING);
        a.hurt(dam);
        break;
    case EFFECT_HOLY_ORB:
        when_blind(SOMETHING);
        a.hurt(dam / 2);
        break;
    case EFFECT_WATER_WEAK:
    case EFFECT_SALT_WATER:
        when_blind(SOMETHING);
        // Passes 0, so the computed damage is not dealt.
        hurt_player_water(0, a.killer, true);
        break;
    case EFFECT_PLASMA:
        when_blind(SOMETHING);
        a.hurt(dam);
        if (!has(ABILITY_RES_SOUND)) {
            // Up to 40 damage the range grows by three quarters of it plus 5, reaching the same 35
            // that applies above: 20 damage gives 1..20 stun.
            const int u = dam > 40 ? 35 : dam * 3 / 4 + 5;
            set_stun_level(player.stun_level + roll(u) + 1);
            // The chance to learn equals the damage in percent, so hits of 100 or more teach for
            // certain. Several cases below use the same test.
            if (roll(100) < dam) lack(FLAG2_RES_SOUND);
        } else if (roll(100) < dam) {
            observe(FLAG2_RES_SOUND);
        }
        break;
    case EFFECT_ICE:
        when_blind(SOMETHING_SHARP);
        hurt_player_cold(dam, a.killer, true);
        if (has(ABILITY_RES_SHARD)) {
            observe(FLAG2_RES_SHARD);
        } else {
            lack(FLAG2_RES_SHARD);
            set_cut_level(player.cut_level + roll_dice(5, 8));
        }
        if (has(ABILITY_RES_SOUND)) {
            observe(FLAG2_RES_SOUND);
        } else {
            lack(FLAG2_RES_SOUND);
            set_stun_level(player.stun_level + roll(15) + 1);
        }
        break;
    case EFFECT_GRAVITY:
        when_blind(SOMETHING_STRANGE);
        show_message("周辺の重力がゆがんだ。");
        // Moves the player before the damage is dealt. The slowness that follows adds 4..7, with
        // no resistance checked.
        teleport_player_within(5);
        set_slowness_timer(player.slow_timer + roll(4) + 4);
        if (!has(ABILITY_RES_SOUND))
            set_stun_level(player.stun_level + roll(sound_stun_range(dam)) + 1);
        a.hurt(dam);
        break;
    case EFFECT_INERTIA:
        when_blind(SOMETHING_STRANGE);
        set_slowness_timer(player.slow_timer + roll(4) + 4);
        a.hurt(dam);
        break;
    case EFFECT_FORCE:
        when_blind(SOMETHING);
        if (!has(ABILITY_RES_SOUND)) {
            // Blindness only withholds the lesson; the stun applies either way.
            if (!blind()) lack(FLAG2_RES_SOUND);
            set_stun_level(player.stun_level + roll(20) + 1);
        }
        a.hurt(dam);
        break;
    case EFFECT_TIME:
        when_blind(SOMETHING_STRANGE);
        time_warp(a);
        break;
    case EFFECT_ACID:
        show_message("酸を浴びせられた！");
        hurt_player_acid(on_water_terrain() ? dam / 2 : dam, a.killer, true);
        break;
    case EFFECT_ELEC:
        show_message("電撃を浴びせられた！");
        hurt_player_elec(on_water_terrain() ? dam * 2 : dam, a.killer, true);
        break;
    case EFFECT_FIRE:
        show_message("全身が炎に包まれた！");
        hurt_player_fire(on_water_terrain() ? dam / 2 : dam, a.killer, true);
        break;
    case EFFECT_COLD:
        show_message("全身が冷気で覆われた！");
        hurt_player_cold(on_water_terrain() ? dam * 2 : dam, a.killer, true);
        break;
    case EFFECT_POISON: {
        when_blind("毒で攻撃された！");
        const bool resists = has(ABILITY_RES_POIS);
        if (resists) {
            if (roll(100) < dam) observe(FLAG2_RES_POIS);
            // Both thirds round up and they stack: 90 damage becomes 30 with one protection and 10
            // with both.
            dam = (dam + 2) / 3;
        }
        if (player.resist_poison_timer) dam = (dam + 2) / 3;
        a.hurt(dam);
        if (!resists && !player.resist_poison_timer) {
            lack(FLAG2_RES_POIS);
            // Adds 10 up to dam + 9, and only when neither protection is present.
            set_poisoned_timer(player.poison_timer + roll(dam) + 10);
        }
        break;
    }
    case EFFECT_LITE:
    case EFFECT_DARK: {
        when_blind(SOMETHING);
        const bool lite = effect == EFFECT_LITE;
        const int ability = lite ? ABILITY_RES_LITE : ABILITY_RES_DARK;
        const std::uint32_t flag = lite ? FLAG2_RES_LITE : FLAG2_RES_DARK;
        if (has(ability)) {
            if (roll(100) < dam) observe(flag);
            // 70 damage drops to between 23 and 40.
            dam = resist_by(dam, 4);
        } else if (!blind() && !has(ABILITY_RES_BLIND)) {
            // Reached only by a sighted player without blindness resistance. One who is already
            // blind takes the full damage, but his blindness isn't prolonged.
            lack(flag);
            lack(FLAG2_RES_BLIND);
            set_blind_timer(player.blind_timer + roll(5) + 3);
        }
        a.hurt(dam);
        break;
    }
    case EFFECT_WATER:
        when_blind(SOMETHING_STRANGE);
        boiling_check();
        hurt_player_water(dam, a.killer, true);
        break;
    case EFFECT_CONFUSE:
        when_blind(SOMETHING);
        if (has(ABILITY_RES_CONFU)) {
            if (!blind()) observe(FLAG2_RES_CONFU);
            dam = resist_by(dam, 5);
        } else {
            lack(FLAG2_RES_CONFU);
            set_confused_timer(player.confusion_timer + roll(20) + 11);
        }
        a.hurt(dam);
        break;
    case EFFECT_SOUND:
        when_blind(SOMETHING);
        if (has(ABILITY_RES_SOUND)) {
            if (!blind()) observe(FLAG2_RES_SOUND);
            dam = resist_by(dam, 5);
        } else {
            lack(FLAG2_RES_SOUND);
            set_stun_level(player.stun_level + roll(sound_stun_range(dam)) + 1);
        }
        a.hurt(dam);
        break;
    case EFFECT_SHARD:
        when_blind(SOMETHING_SHARP);
        if (has(ABILITY_RES_SHARD)) {
            observe(FLAG2_RES_SHARD);
            dam = resist_by(dam, 6);
        } else {
            lack(FLAG2_RES_SHARD);
            // The whole damage is added to the cut, on top of the wound itself.
            set_cut_level(player.cut_level + dam);
        }
        a.hurt(dam);
        break;
    case EFFECT_NEXUS:
        when_blind(SOMETHING_STRANGE);
        if (has(ABILITY_RES_NEXUS)) {
            if (!blind()) observe(FLAG2_RES_NEXUS);
            dam = resist_by(dam, 6);
        } else if (live_monster(caster)) {
            lack(FLAG2_RES_NEXUS);
            // The scramble needs a living monster as its source; for other casters an unprotected
            // player just takes the damage.
            nexus_scramble_player(caster);
        }
        a.hurt(dam);
        break;
    case EFFECT_NETHER:
        when_blind(SOMETHING_STRANGE);
        if (has(ABILITY_RES_NETHR)) {
            if (roll(100) < dam) observe(FLAG2_RES_NETHR);
            dam = resist_by(dam, 6);
        } else {
            if (roll(100) < dam) lack(FLAG2_RES_NETHR);
            experience_drain(200, 200, false);
        }
        a.hurt(dam);
        break;
    case EFFECT_CHAOS:
        when_blind(SOMETHING_STRANGE);
        // Reduced first, so the learning rolls further down use the smaller number.
        if (has(ABILITY_RES_CHAOS)) dam = resist_by(dam, 6);
        if (has(ABILITY_RES_CONFU)) {
            observe(FLAG2_RES_CONFU);
        } else {
            lack(FLAG2_RES_CONFU);
            set_confused_timer(player.confusion_timer + roll(20) + 10);
        }
        if (has(ABILITY_RES_CHAOS)) {
            observe(FLAG2_RES_CHAOS);
        } else {
            lack(FLAG2_RES_CHAOS);
            set_hallucination_timer(player.hallucination_timer + roll(10) + 1);
        }
        // Either resistance is enough to prevent the experience drain.
        if (has(ABILITY_RES_NETHR) || has(ABILITY_RES_CHAOS)) {
            if (roll(100) < dam) observe(FLAG2_RES_NETHR);
        } else {
            if (roll(100) < dam) lack(FLAG2_RES_NETHR);
            experience_drain(500, 5000, true);
        }
        a.hurt(dam);
        break;
    case EFFECT_DISENCHANT:
        when_blind(SOMETHING_STRANGE);
        if (has(ABILITY_RES_DISEN)) {
            if (!blind() && roll(100) < dam) observe(FLAG2_RES_DISEN);
            dam = resist_by(dam, 6);
        } else {
            if (roll(100) < dam) lack(FLAG2_RES_DISEN);
            disenchant_worn_item();
        }
        a.hurt(dam);
        break;
    case EFFECT_AWAY_ALL:
        // Here dam is the teleport range; no hit points are lost.
        teleport_player_within(dam);
        break;
    case EFFECT_HEAL:
        noticed = heal_player_hp(dam);
        break;
    case EFFECT_DRAIN_LIFE:
        a.hurt(dam);
        break;
    case EFFECT_BWATER:
        show_message("沸き立った水で火傷した！");
        boiling_check();
        // Two thirds count as water and one third as fire, both rounded down: 100 becomes 66 and
        // 33.
        hurt_player_water(dam * 2 / 3, a.killer, true);
        hurt_player_fire(dam / 3, a.killer, false);
        break;
    case EFFECT_BMUD:
        show_message("沸き立った泥水を浴びた！");
        boiling_check();
        hurt_player_water(dam * 2 / 3, a.killer, false);
        hurt_player_fire(dam / 3, a.killer, false);
        break;
    case EFFECT_HURT:
    case EFFECT_WOUND:
    case EFFECT_BATTER:
        a.hurt(armour_reduced(dam));
        break;
    case EFFECT_LAVA:
        show_message("溶岩に取り巻かれた！");
        boiling_check();
        hurt_player_fire(dam, a.killer, true);
        break;
    case EFFECT_UN_BONUS:
        a.hurt(dam);
        if (!has(ABILITY_RES_DISEN)) {
            lack(FLAG2_RES_DISEN);
            noticed = disenchant_worn_item();
        } else if (roll(100) < 30) {
            observe(FLAG2_RES_DISEN);
        }
        break;
    case EFFECT_UN_POWER:
        a.hurt(dam);
        drain_charges(a);
        break;
    case EFFECT_EAT_GOLD:
        a.hurt(dam);
        steal_gold(a);
        break;
    case EFFECT_EAT_ITEM:
        a.hurt(dam);
        steal_item(a);
        break;
    case EFFECT_EAT_FOOD:
        a.hurt(dam);
        eat_food();
        break;
    case EFFECT_EAT_LITE:
        a.hurt(dam);
        eat_light();
        break;
    case EFFECT_FALL:
    case EFFECT_FALL_MORE:
        if (has(ABILITY_FEATHER)) {
            observe3(FLAG3_FEATHER);
            show_message(effect == EFFECT_FALL ? "落し穴の底に柔らかに着地した。"
                                               : "下の階に柔らかに着地した。");
        } else {
            lack3(FLAG3_FEATHER);
            a.hurt(dam);
        }
        // A player killed by the landing must not be sent on to another level.
        if (effect == EFFECT_FALL_MORE && !player.is_dead) fall_through();
        break;
    case EFFECT_FALL_SPIKE:
    case EFFECT_FALL_POISON:
        spike_fall(a, effect == EFFECT_FALL_POISON);
        break;
    case EFFECT_BLIND:
        a.hurt(dam);
        show_message("目が痛み始めた。");
        if (has(ABILITY_RES_BLIND)) {
            observe(FLAG2_RES_BLIND);
        } else {
            lack(FLAG2_RES_BLIND);
            // Adds 11 up to dam + 10 to the timer.
            set_blind_timer(player.blind_timer + roll(dam) + 11);
        }
        // Sent whatever the outcome, so a living caster gets to note the defence even when the
        // effect failed.
        note_defence(caster, DEFENCE_BLINDNESS);
        break;
    case EFFECT_SLOW:
        a.hurt(dam);
        if (has(ABILITY_FREE_ACT)) {
            observe3(FLAG3_FREE_ACT);
            show_message("しかし効果がなかった！");
        } else if (roll(100) < player.saving_throw) {
            show_message("しかし効力を跳ね返した！");
        } else {
            lack3(FLAG3_FREE_ACT);
            set_slowness_timer(player.slow_timer + roll(25) + 16);
        }
        note_defence(caster, DEFENCE_FREE_ACTION);
        break;
    case EFFECT_TERRIFY: {
        const bool resists = has(ABILITY_RES_FEAR);
        if (resists) {
            // Rolled against the damage before resistance lowers it; a second, flat 30 percent
            // chance to learn follows after the hit.
            if (roll(100) < dam) observe(FLAG2_RES_FEAR);
            dam = resist_by(dam, 5);
        }
        a.hurt(dam);
        if (resists) {
            if (roll(100) < 30) observe(FLAG2_RES_FEAR);
            show_message("しかし恐怖に侵されなかった！");
        } else if (roll(100) < player.saving_throw) {
            show_message("しかし恐怖に侵されなかった！");
        } else {
            lack(FLAG2_RES_FEAR);
            set_afraid_timer(player.fear_timer + roll(dam) + 4);
        }
        note_defence(caster, DEFENCE_FEAR);
        break;
    }
    case EFFECT_PARALYZE:
        // A player who is already paralysed takes at least 1 point, even from an attack that
        // carries no damage.
        if (player.paralysis_timer && dam < 1) dam = 1;
        a.hurt(dam);
        if (has(ABILITY_FREE_ACT)) {
            show_message("しかし効果がなかった！");
        } else if (roll(100) < player.saving_throw) {
            show_message("しかし効力を跳ね返した！");
        } else {
            lack3(FLAG3_FREE_ACT);
            // Adds 4 up to dam + 3. With 0 damage the roll gives 0, so the timer still grows by 4.
            set_paralysed_timer(player.paralysis_timer + roll(dam) + 4);
        }
        note_defence(caster, DEFENCE_FREE_ACTION);
        break;
    case EFFECT_LOSE_STR:
    case EFFECT_LOSE_INT:
    case EFFECT_LOSE_WIS:
    case EFFECT_LOSE_DEX:
    case EFFECT_LOSE_CON:
    case EFFECT_LOSE_CHR:
        a.hurt(dam);
        // Relies on the EFFECT_LOSE_ codes and the STAT_ numbers running in the same order;
        // inserting into one list alone would drain the wrong stat.
        drain_stat_with_message(STAT_STR + (effect - EFFECT_LOSE_STR));
        break;
    case EFFECT_LOSE_ALL:
        a.hurt(dam);
        for (int stat : {STAT_STR, STAT_DEX, STAT_CON, STAT_INT, STAT_WIS, STAT_CHR})
            drain_stat_with_message(stat);
        break;
    case EFFECT_SHATTER: {
        const int hurt = armour_reduced(dam);
        a.hurt(hurt);
        // Tested after armour: 50 damage against armour 150 leaves 20, so the ground doesn't
        // shake.
        if (hurt > 23) {
            // The quake centres on the player unless a living caster gives another position.
            int cy = player.grid_y, cx = player.grid_x;
            if (live_monster(caster)) {
                cy = monster_list[caster].y;
                cx = monster_list[caster].x;
            }
            shake_dungeon(cy, cx, 8);
        }
        break;
    }
    case EFFECT_EXP_10:
        experience_loss(a, 10, 95);
        break;
    case EFFECT_EXP_20:
        experience_loss(a, 20, 90);
        break;
    case EFFECT_EXP_40:
        experience_loss(a, 40, 75);
        break;
    case EFFECT_EXP_80:
        experience_loss(a, 80, 50);
        break;
    case EFFECT_HALLU:
        when_blind(SOMETHING_STRANGE);
        a.hurt(dam);
        if (has(ABILITY_RES_CHAOS)) {
            observe(FLAG2_RES_CHAOS);
        } else {
            // 20 damage adds 7..16.
            set_hallucination_timer(player.hallucination_timer + roll(dam / 2) + 7);
            lack(FLAG2_RES_CHAOS);
        }
        break;
    case EFFECT_STEAM:
        show_message("熱い湯気で火傷した！");
        hurt_player_water(dam * 2 / 3, a.killer, false);
        hurt_player_fire(dam / 3, a.killer, false);
        break;
    case EFFECT_VAPOUR:
        show_message("酸の霧に包み込まれた。");
        hurt_player_acid(dam, a.killer, false);
        break;
    case EFFECT_SMOKE:
        show_message("煙に包まれた。");
        hurt_player_fire(dam, a.killer, false);
        break;
    case EFFECT_HUNGER:
        hunger(a);
        break;
    case EFFECT_LOSE_MANA:
        lose_mana();
        break;
    default:
        // Codes without a case do no harm, yet still interrupt the player and return true.
        break;
    }
    interrupt_player(false);
    return noticed;
}
