/*
 * Tallies which abilities the rated artifacts carry and turns the tallies into ability_frequency.
 * count_artifact adds one artifact at a time to a survey_counts, comparing it with its base kind;
 * survey_ability_frequencies then scales the class-bound tallies, raises the rare ones to a
 * minimum, halves two and clamps the results to 16 bits, in that order. artifact_rating must be
 * filled beforehand, since its powers, base kinds and class counts drive both the selection and
 * the scaling.
 */
#include "objects/artifact_survey.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "objects/artifact_abilities.h"
#include "objects/artifact_power.h"
#include "objects/fixed_artifacts.h"

namespace {

// A weapon bonus 15 above the base kind counts (15 - 8) / 3 = 2 for the ability, one only 2 above
// counts (8 - 2) / 3 = 2 against it. From 6 to 10 the division gives 0 and nothing is counted.
constexpr int BONUS_BASE = 8;
constexpr int BONUS_STEP = 3;
// An armour gain of 30 counts (30 - 15) / 5 = 3 times; a gain below 20 counts nothing.
constexpr int ARMOUR_BASE = 15;
constexpr int ARMOUR_STEP = 5;

constexpr std::uint32_t ESP_FLAGS = FLAG3_ESP_DEMON | FLAG3_ESP_DRAGON | FLAG3_ESP_GIANT | FLAG3_ESP_ORC |
                                    FLAG3_ESP_TROLL | FLAG3_ESP_UNDEAD | FLAG3_ESP_NATURE;
constexpr std::uint32_t SLAY_FLAGS = FLAG1_SLAY_NATURAL | FLAG1_SLAY_EVIL | FLAG1_SLAY_UNDEAD |
                                     FLAG1_SLAY_DEMON | FLAG1_SLAY_ORC | FLAG1_SLAY_TROLL | FLAG1_SLAY_GIANT |
                                     FLAG1_SLAY_DRAGON | FLAG1_KILL_DRAGON | FLAG1_KILL_DEMON |
                                     FLAG1_KILL_UNDEAD | FLAG1_BRAND_ACID | FLAG1_BRAND_ELEC |
                                     FLAG1_BRAND_FIRE | FLAG1_BRAND_COLD;
constexpr std::uint32_t STAT_FLAGS = FLAG1_STR | FLAG1_INT | FLAG1_WIS | FLAG1_DEX | FLAG1_CON | FLAG1_CHR;
constexpr std::uint32_t SUSTAIN_FLAGS = FLAG2_SUST_STR | FLAG2_SUST_INT | FLAG2_SUST_WIS | FLAG2_SUST_DEX |
                                        FLAG2_SUST_CON | FLAG2_SUST_CHR;
constexpr std::uint32_t IMMUNITY_FLAGS = FLAG2_IM_ACID | FLAG2_IM_ELEC | FLAG2_IM_FIRE | FLAG2_IM_COLD;
constexpr std::uint32_t LOW_RESIST_FLAGS = FLAG2_RES_ACID | FLAG2_RES_ELEC | FLAG2_RES_FIRE | FLAG2_RES_COLD;
// RES_POIS to RES_DISEN: twelve bits in the order of abilities 55 to 66.
constexpr int FIRST_HIGH_RESIST_BIT = 20;
// Bits 20 to 31. The literal has to stay unsigned because the shift reaches the top bit.
constexpr std::uint32_t HIGH_RESIST_FLAGS = 0xFFFu << FIRST_HIGH_RESIST_BIT;

int count_bits(std::uint32_t word)
{
    return std::popcount(word);
}

// The raw counts, before scaling, in 32 bits.
struct survey_counts {
    int value[ARTIFACT_ABILITY_COUNT];
    void add(int ability, int n) { value[ability] += n; }
};

// One flag can go to different abilities by the class of the item, so that an ability bound to a
// class is tallied apart and can later be scaled by that class alone. Bonuses, dice and weight are
// measured against the base kind k; flags are taken from the artifact as they stand.
void count_artifact(survey_counts& c, const artifact_def& a, const object_def& k)
{
    const int tval = a.tval;
    const std::uint32_t f1 = a.flags1, f2 = a.flags2, f3 = a.flags3;
    const bool missile = tval == 19;
    const bool weapon = tval >= 19 && tval <= 23;
    const bool melee = tval >= 20 && tval <= 23;
    const bool footwear = tval == 30, gloves = tval == 31, headgear = tval == 32 || tval == 33;
    const bool shield = tval == 34, cloak = tval == 35, body = tval >= 36 && tval <= 38;
    const int esp = count_bits(f3 & ESP_FLAGS);

    if (missile) {
        // A pval of 3 or more goes to a separate ability, which gets a minimum of its own after
        // scaling.
        if (f1 & FLAG1_SHOTS) c.add(a.pval < 3 ? ABILITY_SHOTS : ABILITY_SHOTS_3, 1);
        if (f1 & FLAG1_MIGHT) c.add(a.pval < 3 ? ABILITY_MIGHT : ABILITY_MIGHT_3, 1);
        c.add(76, esp);
    }
    if (weapon) {
        // Bonuses beyond the usual start count for the ability, those short
        // of it against.
        auto weigh = [&](int ability, int excess) {
            if (excess > BONUS_BASE) {
                int n = (excess - BONUS_BASE) / BONUS_STEP;
                if (n > 0) c.add(ability, n);
            } else if (excess < BONUS_BASE) {
                int n = (BONUS_BASE - excess) / BONUS_STEP;
                if (n > 0) c.add(ability, -n);
            }
        };
        weigh(ABILITY_WEAPON_TO_H, a.to_h - k.to_h);
        weigh(ABILITY_WEAPON_TO_D, a.to_d - k.to_d);
        if (f3 & FLAG3_AGGRAVATE) c.add(ABILITY_WEAPON_AGGRAVATE, 1);
    } else {
        // No usual start is assumed outside weapons: a gain of 3 counts once, a gain of 2 not at
        // all, and a loss is ignored.
        if (a.to_h > k.to_h && (a.to_h - k.to_h) / BONUS_STEP > 0)
            c.add(ABILITY_OTHER_TO_H, (a.to_h - k.to_h) / BONUS_STEP);
        if (a.to_d > k.to_d && (a.to_d - k.to_d) / BONUS_STEP > 0)
            c.add(ABILITY_OTHER_TO_D, (a.to_d - k.to_d) / BONUS_STEP);
        if (f3 & FLAG3_AGGRAVATE) c.add(ABILITY_OTHER_AGGRAVATE, 1);
        c.add(77, esp);
    }
    if (melee) {
        if (f3 & FLAG3_BLESSED) c.add(6, 1);
        c.add(7, count_bits(f1 & SLAY_FLAGS));
        c.add(75, esp);
        if (f3 & FLAG3_SEE_INVIS) c.add(8, 1);
        if (f1 & FLAG1_BLOWS) c.add(9, 1);
        if (a.to_a > k.to_a) c.add(10, (a.to_a - k.to_a) / ARMOUR_STEP);
        // One or two extra dice count as the common ability, three or more as the rare one.
        if (a.dice_count > k.dice_count) c.add(a.dice_count - k.dice_count < 3 ? 11 : ABILITY_MORE_DICE, 1);
        if (a.weight != k.weight) c.add(12, 1);
        if (f1 & FLAG1_TUNNEL) c.add(13, 1);
    } else if (f1 & FLAG1_TUNNEL) {
        c.add(68, 1);
    }

    if (a.to_a > k.to_a + ARMOUR_BASE) {
        int n = (a.to_a - k.to_a - ARMOUR_BASE) / ARMOUR_STEP;
        // The three armour ranges cover tval 30 to 38, so 67 receives the large armour gains of
        // everything else, weapons included.
        int ability = footwear ? 15 : gloves ? 19 : headgear ? 22 : shield ? 28 : cloak ? 30 : body ? 32 : 67;
        if (n > 0) c.add(ability, n);
    }
    if (tval >= 30 && tval <= 38 && a.weight != k.weight) c.add(14, 1);

    // Stats with an ability of their own for the class are taken out of the general tally. A helm
    // with STR, INT and WIS adds one to 26, one to 27 and only the remaining one to 39.
    int stats = count_bits(f1 & STAT_FLAGS);
    auto own_stat = [&](bool cls, std::uint32_t flag, int ability) {
        if (cls && (f1 & flag)) {
            c.add(ability, 1);
            stats--;
        }
    };
    own_stat(headgear, FLAG1_WIS, 26);
    own_stat(headgear, FLAG1_INT, 27);
    own_stat(body, FLAG1_CON, 35);
    own_stat(gloves, FLAG1_DEX, 21);
    if (stats > 0) c.add(39, stats);

    c.add(40, count_bits(f2 & SUSTAIN_FLAGS));

    if (f1 & FLAG1_STEALTH) c.add(footwear ? 17 : cloak ? 31 : body ? 33 : 41, 1);
    if (f1 & FLAG1_SEARCH) c.add(42, 1);
    if (f1 & FLAG1_INFRA) c.add(43, 1);
    if (f1 & FLAG1_SPEED) c.add(a.pval < 7 ? (footwear ? 18 : 44) : ABILITY_GREAT_SPEED, 1);

    c.add(45, count_bits(f2 & IMMUNITY_FLAGS));

    if (f3 & FLAG3_FREE_ACT) c.add(gloves ? 20 : 46, 1);
    if (f3 & FLAG3_HOLD_LIFE) c.add(body ? 34 : 47, 1);
    if (f3 & FLAG3_FEATHER) c.add(footwear ? 16 : 48, 1);
    if (f3 & FLAG3_LITE) c.add(49, 1);
    if ((f3 & FLAG3_SEE_INVIS) && !melee) c.add(headgear ? 25 : 50, 1);
    if (f3 & FLAG3_TELEPATHY) c.add(headgear ? 24 : 51, 1);
    if (f3 & FLAG3_SLOW_DIGEST) c.add(52, 1);
    if (f3 & FLAG3_REGEN) c.add(53, 1);

    int low = count_bits(f2 & LOW_RESIST_FLAGS);
    if (shield) c.add(29, low);
    else if (body && low == 4) c.add(37, 1);
    else if (body) c.add(36, low);
    else c.add(54, low);

    // Body armour counts its high resistances twice on purpose of two tallies: together here, and
    // one by one in the loop below.
    if (body) c.add(38, count_bits(f2 & HIGH_RESIST_FLAGS));
    for (int i = 0; i < HIGH_RESIST_COUNT; i++) {
        std::uint32_t flag = 1u << (FIRST_HIGH_RESIST_BIT + i);
        if (!(f2 & flag)) continue;
        c.add(flag == FLAG2_RES_BLIND && headgear ? 23 : ABILITY_FIRST_HIGH_RESIST + i, 1);
    }
}

// Abilities first to last share the class count.
struct scaling {
    int first;
    int last;
    int count;
};

}  // namespace

void survey_ability_frequencies()
{
    // The braces zero the tallies, which count_artifact only ever adds to.
    survey_counts c{};
    if (artifact_defs != nullptr && object_defs != nullptr) {
        for (int slot = 0; slot < ARTIFACT_TABLE_SLOTS; slot++) {
            if (is_fixed_artifact_slot(slot) || artifact_rating.art_power[slot] < 0) continue;
            const artifact_def& a = artifact_defs[slot];
            // An empty slot has nothing to count.
            if (a.tval == 0) continue;
            count_artifact(c, a, object_defs[artifact_rating.art_base_kind[slot]]);
        }
    }

    const artifact_class_counts& n = artifact_rating.counts;
    const int weapons = n.missile + n.melee;
    const int armour = n.footwear + n.gloves + n.headgear + n.shield + n.cloak + n.body;
    // Ranges must not overlap, or an ability would be scaled twice. Abilities in no range can
    // occur on any class and keep their raw count.
    const scaling scales[] = {
        {0, 1, n.missile},
        {76, 76, n.missile},
        {2, 3, weapons},
        {73, 73, weapons},
        {4, 5, n.total - weapons},
        {74, 74, n.total - weapons},
        {77, 77, n.total - weapons},
        {6, 13, n.melee},
        {75, 75, n.melee},
        {14, 14, armour},
        {15, 18, n.footwear},
        {19, 21, n.gloves},
        {22, 27, n.headgear},
        {28, 29, n.shield},
        {30, 31, n.cloak},
        {32, 38, n.body},
    };
    for (const scaling& s : scales) {
        // A class without artifacts would divide by zero; its tallies are left unscaled.
        if (s.count == 0) continue;
        // Four finds among 10 shields, with 100 artifacts in all, become 4 * 100 / 10 = 40, as if
        // every artifact were a shield. The product is taken in 64 bits before dividing.
        for (int i = s.first; i <= s.last; i++) c.value[i] = static_cast<int>(static_cast<long long>(c.value[i]) * n.total / s.count);
    }
    // The minimums follow the scaling, so they are final values: rare abilities stay possible even
    // when no artifact has them or the tables are not loaded.
    for (int i : {56, 67, 68, ABILITY_MORE_DICE, ABILITY_SHOTS_3, ABILITY_MIGHT_3}) c.value[i] = std::max(c.value[i], 5);
    c.value[ABILITY_GREAT_SPEED] = std::max(c.value[ABILITY_GREAT_SPEED], 2);
    c.value[ABILITY_WEAPON_AGGRAVATE] /= 2;
    c.value[ABILITY_OTHER_AGGRAVATE] /= 2;

    // Only strange data could pass 16 bits: held at the edge, not wrapped.
    for (int i = 0; i < ARTIFACT_ABILITY_COUNT; i++)
        ability_frequency[i] = static_cast<std::int16_t>(std::clamp(c.value[i], -32768, 32767));
}
