/*
 * Turns the damage a surviving monster has taken into a message, and lets a monster remember the
 * player's defences. A visible monster is described when its health falls past a wound threshold;
 * an unseen one gives a cry picked by its race's symbol and by how much of its health the blow
 * left. hp must already be lowered when a report is asked for, because the health before the blow
 * is rebuilt as hp + damage. Both the report and the learning return silently when the index, the
 * race or the tables they need are out of range or absent.
 */
#include "monsters/monster_pain.h"

#include <algorithm>
#include <cstring>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "player/bonus_calculation.h"
#include "player/targets.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

// Unseen cries by the race's symbol, from the weakest hurt to the worst.
struct pain_row {
    const char* symbols;
    const char* texts[6];
};
// clang-format off
const pain_row pain_rows[] = {
    {"jmvQ",
     {"%^sはしり込みした。", "%^sは縮こまった。", "%^sは痛みに震えた。", "%^sは身もだえした。",
      "%^sは苦痛で身もだえした。", "%^sはぐにゃぐにゃと痙攣した。"}},
    {"CZ",
     {"%^sは痛みでうなった。", "%^sは痛みでキャンキャン吠えた。", "%^sは痛みで鳴きわめいた。",
      "%^sは苦痛のあまり鳴きわめいた。", "%^sは苦痛でもだえ苦しんだ。", "%^sは弱々しく吠えた。"}},
    {"FIKMRSXabclqrst",
     {"%^sは痛みでうなった。", "%^sは痛みで叫んだ。", "%^sは痛みで絶叫した。",
      "%^sは苦痛のあまり絶叫した。", "%^sは苦痛でもだえ苦しんだ。", "%^sは弱々しく叫んだ。"}},
};
// clang-format on
const pain_row other_symbols = {
    "",
    {"%^sは痛みでうなった。", "%^sは痛みで叫んだ。", "%^sは痛みで絶叫した。",
     "%^sは苦痛のあまり絶叫した。", "%^sは苦痛でもだえ苦しんだ。", "%^sは弱々しく叫んだ。"}};

// The symbol lists hold single-byte characters only, so a plain byte search
// is a character search; the terminator never matches.
const pain_row& pain_row_for(unsigned char symbol)
{
    // strchr finds the terminator when asked for 0, so without this test symbol 0 would take the
    // first row.
    if (symbol != 0) {
        for (const pain_row& row : pain_rows) {
            if (std::strchr(row.symbols, symbol) != nullptr) return row;
        }
    }
    return other_symbols;
}

// The bounds are exclusive: 75 percent left falls into band 1, and 10 percent or less into band 5.
int pain_band(int percent)
{
    if (percent > 75) return 0;
    if (percent > 50) return 1;
    if (percent > 35) return 2;
    if (percent > 20) return 3;
    if (percent > 10) return 4;
    return 5;
}

bool has_ability(int ability)
{
    return player.abilities[ability] != 0;
}

}  // namespace

// When one blow passes several thresholds the highest is returned: max_hp 200, hp 40 and damage 90
// go from 65 to 20 percent and give 60. Percentages are cut to whole numbers, so 119 of 200 counts
// as 59 and is already below 60.
int crossed_wound_threshold(int hp, int damage, int max_hp)
{
    if (hp + damage <= 0) return 0;
    const int most = std::clamp(max_hp, 1, 32767);
    const int before = (hp + damage) * 100 / most;
    const int after = hp * 100 / most;
    for (int threshold : {60, 25, 10}) {
        if (before >= threshold && after < threshold) return threshold;
    }
    return 0;
}

void report_monster_pain(int index, int damage)
{
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return;
    const monster& creature = monster_list[index];
    if (creature.race <= 0 || monster_defs == nullptr || limits_record == nullptr ||
        creature.race >= limits_record->race_count) {
        return;
    }
    const int before = creature.hp + damage;
    if (before <= 0) return;

    if (creature.visible) {
        if (crossed_wound_threshold(creature.hp, damage, creature.max_hp) == 0) return;
        char name[MONSTER_NAME_SIZE];
        name_monster(name, sizeof name, creature, NAME_PLAIN);
        show_message_format("%^sは%s。", name, describe_monster_wounds(index, false));
        return;
    }

    // Measured against the health before this blow, not the maximum: 30 left after 10 damage is 75
    // percent, band 1. Above 95 percent there is no cry.
    const int percent = creature.hp * 100 / before;
    if (percent > 95) return;
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    const pain_row& row = pain_row_for(monster_defs[creature.race].default_symbol);
    show_message_format(row.texts[pain_band(percent)], name);
}

void note_player_defence(int index, int code)
{
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return;
    monster& creature = monster_list[index];
    if (creature.race <= 0 || monster_defs == nullptr || limits_record == nullptr ||
        creature.race >= limits_record->race_count) {
        return;
    }
    if (!player_options.options[OPT_smart_learn]) return;
    const std::uint32_t f2 = monster_defs[creature.race].flags2;
    if (f2 & RF2_STUPID) return;
    // A race without SMART misses the lesson half the time, a STUPID one every time.
    if (!(f2 & RF2_SMART) && random_below(100) < 50) return;

    // Lasting resistance, timed resistance and immunity to one element have separate bits; acid
    // uses 0x10000, 0x1 and 0x1000.
    std::uint32_t bits = 0;
    switch (code) {
    case 14:
        if (has_ability(ABILITY_FREE_ACT)) bits |= 0x400;
        break;
    case 15:
        if (player.max_mana == 0) bits |= 0x800;
        break;
    case 16:
        if (has_ability(ABILITY_RES_ACID)) bits |= 0x10000;
        if (player.resist_acid_timer != 0) bits |= 0x1;
        if (has_ability(ABILITY_IM_ACID)) bits |= 0x1000;
        break;
    case 17:
        if (has_ability(ABILITY_RES_ELEC)) bits |= 0x20000;
        if (player.resist_elec_timer != 0) bits |= 0x2;
        if (has_ability(ABILITY_IM_ELEC)) bits |= 0x2000;
        break;
    case 18:
        if (has_ability(ABILITY_RES_FIRE)) bits |= 0x40000;
        if (player.resist_fire_timer != 0) bits |= 0x4;
        if (has_ability(ABILITY_IM_FIRE)) bits |= 0x4000;
        break;
    case 19:
        if (has_ability(ABILITY_RES_COLD)) bits |= 0x80000;
        if (player.resist_cold_timer != 0) bits |= 0x8;
        if (has_ability(ABILITY_IM_COLD)) bits |= 0x8000;
        break;
    case 20:
        if (has_ability(ABILITY_RES_POIS)) bits |= 0x100000;
        if (player.resist_poison_timer != 0) bits |= 0x10;
        break;
    case 21:
        if (has_ability(ABILITY_RES_FEAR) || player.hero_timer != 0 || player.berserk_timer != 0) {
            bits |= 0x200000;
        }
        break;
    default:
        // 22..31: RES_LITE to RES_DISEN, one bit each from 0x400000 up.
        if (code >= 22 && code <= 31 && has_ability(ABILITY_RES_LITE + (code - 22))) {
            // Code 31 shifts by 9 and lands on the top bit, which is why the constant is unsigned.
            bits |= 0x400000u << (code - 22);
        }
        break;
    }
    // Bits are only added here, so a defence the player has since lost stays remembered.
    creature.learned_defences |= bits;
}
