/*
 * Takes hit points from the player and works what acid, electricity, fire, cold and water do to
 * the things he carries. An element function first fixes the ruin percentage from the raw damage,
 * then lets immunity, resistance and timers cut the damage, hands the rest to damage_player and
 * last, if allowed, sends one of the test_ functions through ruin_pack_items. Water has neither
 * immunity nor resistance and goes for the light instead. The harms also teach items and player
 * which flags are present or lacking, and screen and bonus changes are only queued in the pending_
 * words of the shared player record.
 */
#include "effects/player_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "effects/equipment_lessons.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "objects/equipment_slots.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "support/japanese.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

constexpr int MESSAGE_TYPE_DEATH = 7;
constexpr int MESSAGE_TYPE_HITPOINT_WARN = 29;
constexpr int INVULNERABLE_PIERCING_DAMAGE = 9000;
constexpr int TV_LIGHT = 39;

// Gives 0 to n - 1, so roll(100) < p holds p times in 100. For n of 0 or less it gives 0 without
// drawing a random number.
int roll(int n)
{
    return n > 0 ? static_cast<int>(random_below(static_cast<std::uint32_t>(n))) : 0;
}

bool has_ability(int ability)
{
    return player.abilities[ability] != 0;
}

// The killer text, cut on a character boundary so a half pair never ends it.
void store_death_cause(const char* killer)
{
    const char* text = killer != nullptr ? killer : "";
    std::size_t n = 0;
    const std::size_t limit = DEATH_CAUSE_SIZE - 1;
    while (text[n] != '\0') {
        // A lead byte counts as two only when another byte follows, so the scan cannot step over
        // the terminator.
        std::size_t width = is_sjis_lead_byte(static_cast<unsigned char>(text[n])) &&
                                    text[n + 1] != '\0'
                                ? 2
                                : 1;
        // With 9 bytes taken and a limit of 10, a two-byte character would need 11, so the text
        // ends at 9.
        if (n + width > limit) break;
        n += width;
    }
    std::memcpy(player.death_cause, text, n);
    player.death_cause[n] = '\0';
}

// 29 damage gives 1, 30 to 59 give 2, and 60 or more give 3. Callers ask before any reduction, so
// resisting a blow does not lower the risk to the pack.
int ruin_percent(int damage)
{
    if (damage < 30) return 1;
    if (damage < 60) return 2;
    return 3;
}

// Rounds up, so damage above 0 never shrinks to nothing: 1 stays 1, 10 becomes 4, and 100 cut
// twice becomes 34, then 12.
int third(int damage)
{
    return (damage + 2) / 3;
}

bool tval_in(int tval, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), tval) != values.end();
}

// The IGNORE_ bits sit in the second flag word, hence index 1 here and in the lesson. Only a
// sparing teaches the item; the answer false leaves its knowledge as it was.
bool spared_by(item& object, std::uint32_t ignore_bit)
{
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    if (!(flags[1] & ignore_bit)) return false;
    std::uint32_t learned[item_flag_words] = {0, ignore_bit, 0};
    learn_item_has_flags(object, learned);
    return true;
}

// An element with an immunity and a resistance: the shared opening.  False
// when nothing more happens.
bool immunity_stops(int immunity, std::uint32_t immunity_flag, int damage)
{
    if (has_ability(immunity)) {
        observe_worn_flag(1, immunity_flag);
        return true;
    }
    // The lack of immunity is learned even from a blow of 0 damage, because the damage is looked
    // at only afterwards.
    learn_worn_lack(1, immunity_flag);
    return damage <= 0;
}

// Returns the damage left over. The lesson about having or lacking the resistance comes with a
// chance equal to the damage passed in: 30 teaches 30 times in 100, and 100 or more always.
int resist(int ability, std::uint32_t flag, int damage)
{
    if (has_ability(ability)) {
        if (roll(100) < damage) observe_worn_flag(1, flag);
        return third(damage);
    }
    if (roll(100) < damage) learn_worn_lack(1, flag);
    return damage;
}

void lose_feeling(item& object)
{
    object.ident &= static_cast<std::uint8_t>(~IDENT_FELT);
    // The field serves two uses. Codes from FEELING_CODE_FIRST up are feelings and are wiped; a
    // lower code is something else and stays.
    if (object.discount_code >= FEELING_CODE_FIRST) object.discount_code = 0;
}

void name_of(char* buffer, std::size_t size, const item& object)
{
    build_item_name(buffer, size, object, false, 3);
}

}  // namespace

void damage_player(int damage, const char* killer)
{
    if (player.is_dead) return;
    // Comes before the invulnerability test, so even a blow that is then ignored interrupts the
    // player.
    interrupt_player(false);
    if (player.invulnerable_timer > 0 && damage < INVULNERABLE_PIERCING_DAMAGE) return;

    // The setting counts tenths of the maximum: 200 hit points at setting 3 put the line at 60. At
    // setting 0 the line is 0 and the warning never comes, since anything lower is already death.
    const int line = player.max_hit_points * player_options.low_hp_warning / 10;
    const int before = player.hit_points;
    // The clamp keeps a huge blow from wrapping in 16 bits: 10 less 40000 is stored as -32768 and
    // not as a positive number.
    player.hit_points = static_cast<std::int16_t>(std::clamp(before - damage, -32768, 32767));
    player.pending_redraw |= REDRAW_HIT_POINTS;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;

    // Exactly 0 hit points is still alive.
    if (player.hit_points < 0) {
        show_message_with_sound(MESSAGE_TYPE_DEATH, "あなたは死にました。");
        flush_message_line();
        store_death_cause(killer);
        player.total_winner = 0;
        player.is_dead = 1;
        player.leaving = 1;
        return;
    }
    if (player.hit_points < line) {
        // The bell needs the crossing itself, while the message below repeats for each blow that
        // leaves him under the line.
        if (before >= line) alert_with_bell("警告:低ヒット・ポイント！");
        show_message_typed(MESSAGE_TYPE_HITPOINT_WARN, "*** 警告:低ヒット・ポイント！ ***");
        flush_message_line();
    }
}

// A 100 point blow with resistance, timer and a struck armour piece goes 100, 34, 12, 6, while the
// pack is still rolled at the 3 percent of the full 100.
void hurt_player_acid(int damage, const char* killer, bool may_ruin)
{
    const int percent = ruin_percent(damage);
    // Leaving here spares the armour and the pack as well as the hit points.
    if (immunity_stops(ABILITY_IM_ACID, FLAG2_IM_ACID, damage)) return;
    damage = resist(ABILITY_RES_ACID, FLAG2_RES_ACID, damage);
    if (player.resist_acid_timer > 0) damage = third(damage);
    // Armour that ignores acid also answers true, so it halves the damage without losing anything.
    if (corrode_worn_armour()) damage = (damage + 1) / 2;
    damage_player(damage, killer);
    if (may_ruin) ruin_pack_items(test_acid_ruin, percent);
}

void hurt_player_elec(int damage, const char* killer, bool may_ruin)
{
    const int percent = ruin_percent(damage);
    if (immunity_stops(ABILITY_IM_ELEC, FLAG2_IM_ELEC, damage)) return;
    // Unlike the other elements, the timer works before the resistance.
    if (player.resist_elec_timer > 0) damage = third(damage);
    // Both cuts are the same third, so their order does not change the final damage, only the
    // lesson chance: 90 damage under the timer arrives here as 30 and teaches 30 times in 100
    // instead of 90.
    damage = resist(ABILITY_RES_ELEC, FLAG2_RES_ELEC, damage);
    damage_player(damage, killer);
    if (may_ruin) ruin_pack_items(test_elec_ruin, percent);
}

void hurt_player_fire(int damage, const char* killer, bool may_ruin)
{
    const int percent = ruin_percent(damage);
    if (immunity_stops(ABILITY_IM_FIRE, FLAG2_IM_FIRE, damage)) return;
    damage = resist(ABILITY_RES_FIRE, FLAG2_RES_FIRE, damage);
    if (player.resist_fire_timer > 0) damage = third(damage);
    damage_player(damage, killer);
    if (may_ruin) ruin_pack_items(test_fire_ruin, percent);
}

void hurt_player_cold(int damage, const char* killer, bool may_ruin)
{
    const int percent = ruin_percent(damage);
    if (immunity_stops(ABILITY_IM_COLD, FLAG2_IM_COLD, damage)) return;
    damage = resist(ABILITY_RES_COLD, FLAG2_RES_COLD, damage);
    if (player.resist_cold_timer > 0) damage = third(damage);
    damage_player(damage, killer);
    if (may_ruin) ruin_pack_items(test_cold_ruin, percent);
}

void hurt_player_water(int damage, const char* killer, bool may_ruin)
{
    const int percent = ruin_percent(damage);
    item& light = carried_items[INVEN_LITE];
    // Only a light that still has pval and is no artifact is put out. This stands before
    // damage_player, so neither 0 damage nor invulnerability saves it.
    if (light.kind != 0 && light.tval == TV_LIGHT && light.name1 == 0 && light.pval > 0) {
        const bool blind = player.blind_timer > 0;
        // A blind player gets no message, and his light is left at 1 rather than 0.
        light.pval = blind ? 1 : 0;
        player.pending_update |= UPDATE_LIGHT;
        player.pending_window |= WINDOW_EQUIPMENT;
        if (!blind) {
            interrupt_player(false);
            show_message("明かりが消えてしまった！");
        }
    }
    damage_player(damage, killer);
    if (may_ruin) ruin_pack_items(test_water_ruin, percent);
}

// Looks at the class number alone and teaches nothing, unlike test_acid_ruin; the other elements'
// pairs are split the same way.
bool acid_can_ruin_item(const item& object)
{
    const int t = object.tval;
    return (t >= 1 && t <= 3) || t == 6 || t == 8 || t == 9 || (t >= 17 && t <= 19) ||
           (t >= 21 && t <= 23) || (t >= 30 && t <= 38) || t == 55 || t == 70 || t == 72;
}

bool elec_can_ruin_item(const item& object)
{
    return tval_in(object.tval, {45, 65});
}

bool fire_can_ruin_item(const item& object)
{
    return tval_in(object.tval, {17, 19, 21, 22, 24, 30, 31, 35, 36, 39, 55, 70, 72, 90, 91, 92});
}

bool cold_can_ruin_item(const item& object)
{
    return tval_in(object.tval, {75, 77});
}

bool water_can_ruin_item(const item& object)
{
    return tval_in(object.tval, {1, 24, 70, 72, 80, 90, 91, 92});
}

bool test_acid_ruin(item& object)
{
    // The class is tested first, so an item this element could never ruin learns nothing about its
    // flag.
    return acid_can_ruin_item(object) && !spared_by(object, FLAG2_IGNORE_ACID);
}

bool test_elec_ruin(item& object)
{
    return elec_can_ruin_item(object) && !spared_by(object, FLAG2_IGNORE_ELEC);
}

bool test_fire_ruin(item& object)
{
    return fire_can_ruin_item(object) && !spared_by(object, FLAG2_IGNORE_FIRE);
}

bool test_cold_ruin(item& object)
{
    return cold_can_ruin_item(object) && !spared_by(object, FLAG2_IGNORE_COLD);
}

bool test_water_ruin(item& object)
{
    return water_can_ruin_item(object) && !spared_by(object, FLAG2_IGNORE_WATER);
}

int ruin_pack_items(bool (*test)(item&), int percent)
{
    if (test == nullptr) return 0;
    int total = 0;
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot) {
        item& object = carried_items[slot];
        // The test runs last because it can teach the item; empty slots and artifacts never reach
        // it.
        if (object.kind == 0 || object.name1 != 0 || !test(object)) continue;
        int lost = 0;
        // Units are rolled one by one, so a stack can lose some, all or none.
        for (int unit = 0; unit < object.number; ++unit) {
            if (roll(100) < percent) lost++;
        }
        if (lost == 0) continue;
        // The name and the amount word are made before the count changes, so they describe the
        // whole stack. Of 5 units, losing 5 reads as all, 1 as one and 3 as several; a lone item
        // gets no amount word.
        char name[ITEM_NAME_SIZE];
        name_of(name, sizeof name, object);
        const char* amount = object.number == 1 ? ""
                             : lost == object.number ? "全て"
                             : lost == 1             ? "一つ"
                                                     : "いくつか";
        show_message_format("%s(%c)が%s破壊された！", name, get_slot_label(slot), amount);
        total += lost;
        change_pack_count(slot, -lost);
        // Must be read before the removal, after which this slot may hold the next item.
        const bool emptied = carried_items[slot].number == 0;
        remove_empty_pack_slot(slot);
        // The next item has moved into this slot.
        if (emptied) --slot;
    }
    return total;
}

bool corrode_worn_armour()
{
    static constexpr int slots[] = {INVEN_BODY, INVEN_ARM,  INVEN_OUTER,
                                    INVEN_HANDS, INVEN_HEAD, INVEN_FEET};
    // The slot is drawn without looking at what is worn, so each empty slot lowers the chance that
    // armour takes part of the acid. The roll must match the length of the list.
    const int slot = slots[roll(6)];
    item& object = carried_items[slot];
    // Base armour 4 with to_a at -4 has nothing left to lose, so acid stops there.
    if (object.kind == 0 || object.ac + object.to_a <= 0) return false;

    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, false, 0);
    if (spared_by(object, FLAG2_IGNORE_ACID)) {
        show_message_format("しかし%sには効果がなかった！", name);
        return true;
    }
    std::uint32_t lacked[item_flag_words] = {0, FLAG2_IGNORE_ACID, 0};
    learn_item_lacks_flags(object, lacked);
    show_message_format("%sがダメージを受けた！", name);
    object.to_a--;
    lose_feeling(object);
    player.pending_update |= UPDATE_BONUSES;
    player.pending_window |= WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    return true;
}

bool disenchant_worn_item()
{
    static constexpr int slots[] = {INVEN_WIELD, INVEN_BOW,  INVEN_BODY,  INVEN_OUTER,
                                    INVEN_ARM,   INVEN_HEAD, INVEN_HANDS, INVEN_FEET};
    const int slot = slots[roll(8)];
    item& object = carried_items[slot];
    if (object.kind == 0 || (object.to_h <= 0 && object.to_d <= 0 && object.to_a <= 0)) return false;

    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, false, 0);
    // An artifact throws it off 60 times in 100. The result is still true, as the player saw
    // something happen.
    if (object.name1 != 0 && roll(100) < 60) {
        show_message_format("しかし%s(%c)は劣化を跳ね返した！", name, get_slot_label(slot));
        std::uint32_t learned[item_flag_words] = {0, FLAG2_IGNORE_ALL, FLAG3_INSTA_ART};
        learn_item_has_flags(object, learned);
        return true;
    }
    for (std::int16_t* bonus : {&object.to_h, &object.to_d, &object.to_a}) {
        if (*bonus > 0) --*bonus;
        // Tests the value already lowered: 7 drops to 6 and then, 20 times in 100, to 5, while 6
        // drops to 5 and stops. Bonuses of 0 or below are left alone.
        if (*bonus > 5 && roll(100) < 20) --*bonus;
    }
    show_message_format("%s(%c)が劣化された！", name, get_slot_label(slot));
    lose_feeling(object);
    player.pending_update |= UPDATE_BONUSES;
    player.pending_window |= WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    return true;
}
