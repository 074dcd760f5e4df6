/*
 * Turns an artifact into one power number by adding up weights for its damage, armour, bonuses and
 * flags. Melee slays and brands are weighed against the loaded monsters: each race gets a power
 * from its hit points and damage, and a slay is worth more the more of that power it touches. All
 * results are kept in artifact_rating. The order matters: allocate the tables, rate the races,
 * then rate artifacts, because slay sums are cached and would keep values built on unrated races.
 */
#include "objects/artifact_power.h"

#include <algorithm>
#include <cstdlib>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/energy_table.h"
#include "monsters/race_flags.h"
#include "monsters/race_spell_flags.h"
#include "support/format.h"
#include "support/message_line.h"

// In art_base_kind 0 means not looked up yet, which is why kind searches start at 1.
artifact_rating_tables artifact_rating{};

// Indexed by the size of a speed bonus; the caller puts the sign back, so +10 rates 39 and -10
// rates -39.
const int speed_power[21] = {0,  1,  3,  6,  9,  13, 17, 22,  27,  33, 39,
                             46, 53, 61, 69, 77, 85, 93, 101, 109, 117};
// Indexed by the weighted sum of an artifact's abilities. Sums up to 6 add nothing and 24 adds 55,
// so piling up bonuses costs more and more.
const int ability_power[25] = {0, 0,  0,  0,  0,  0,  0,  1,  2,  3,  4,  6, 8,
                               10, 12, 15, 18, 21, 24, 28, 32, 37, 42, 48, 55};

namespace {

// Levels 0 to 127 have their own entry in the averages.
constexpr int LEVEL_SLOTS = 128;

int sign_of(long long v)
{
    // Used to scale a magnitude and then restore its sign: half of -7 becomes -3.
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int race_count()
{
    return (limits_record && monster_defs) ? limits_record->race_count : 0;
}

int table_slots()
{
    if (!limits_record || !artifact_defs) return 0;
    // The cap keeps slot numbers inside the fixed arrays of artifact_rating, whatever count the
    // data gives.
    return std::min<int>(limits_record->artifact_count, ARTIFACT_TABLE_SLOTS);
}

long long race_hit_points(const monster_def& race)
{
    // 10 dice of 10 sides count as 100 with the flag and as the average 10 * 11 / 2 = 55 without
    // it.
    if (race.flags1 & RF1_FORCE_MAXHP) return static_cast<long long>(race.hit_dice) * race.hit_sides;
    return static_cast<long long>(race.hit_dice) * (race.hit_sides + 1) / 2;
}

// A breath's estimate: fraction of the hit points, or a fixed value once a
// cut of them passes the cap.
long long breath(long long h, long long times, long long per, long long cut, long long cap, long long fixed)
{
    // With the numbers of bits 8 to 11, 900 hit points give 900 / 9 = 100, while 6000 give 6000 /
    // 3 = 2000, over the cap of 1600, and so the fixed 533.
    return h / cut > cap ? fixed : h * times / per;
}

// The breaths in the order of their bits in the first spell word.
long long breath_estimate(int bit, long long h)
{
    switch (bit) {
        case 8:
        case 9:
        case 10:
        case 11:
            return breath(h, 1, 9, 3, 1600, 533);
        case 12:
            return breath(h, 1, 9, 3, 800, 266);
        case 13:
            return breath(h, 6, 42, 6, 550, 471);
        case 14:
        case 15:
            return breath(h, 4, 42, 6, 400, 228);
        case 16:
            return breath(h, 5, 42, 6, 400, 285);
        case 17:
            return breath(h, 5, 42, 6, 500, 357);
        case 18:
        case 19:
        case 24:
            return breath(h, 6, 42, 6, 500, 428);
        case 20:
            return breath(h, 6, 42, 6, 400, 342);
        case 21:
            return breath(h, 1, 9, 3, 150, 150);
        case 22:
        case 26:
            return std::min<long long>(h / 6, 200);
        case 23:
            return std::min<long long>(h / 3, 200);
        case 25:
            return std::min<long long>(h / 6, 150);
        default:
            // A bit with no estimate gives -1, which cannot win against the caller's running
            // maximum that starts at 0.
            return -1;
    }
}

// Second spell word: balls, drains, bolts and the lesser spells; -1 none.
long long second_word_estimate(int bit, long long l)
{
    // Here l is the race's level, at least 1. Bit 0 at level 30 gives (90 + 15) / 3 = 35, and bit
    // 7 at level 40 gives 300. Spells without real damage get a flat value to compare with.
    switch (bit) {
        case 0: return (3 * l + 15) / 3;
        case 1: return (3 * l / 2 + 8) / 3;
        case 2: return (7 * l / 2 + 10) / 3;
        case 3: return (3 * l / 2 + 10) / 3;
        case 4: return 8;
        case 5: return (l + 150) * 6 / 7;
        case 6: return 5 * l / 2 + 50;
        case 7: return 5 * l + 100;
        case 8: return (5 * l + 100) * 4 / 7;
        case 9: return 5;
        case 10: return 32;
        case 11: return 90;
        case 16: return (l / 3 + 56) / 3;
        case 17: return (l / 3 + 32) / 3;
        case 18: return (l / 3 + 72) / 3;
        case 19: return (l / 3 + 48) / 3;
        case 20: return 8;  // poison bolt: as harmful as the poison ball
        case 21: return (9 * l + 330) / 7;
        case 22: return l + 100;
        case 23: return 7 * l / 2 + 50;
        case 24: return l + 66;
        case 25: return (l + 36) / 3;
        case 27: return 5;
        case 28: return 8;  // blindness
        case 29: return 10;
        case 30: return 15;
        case 31: return 25;
        default: return -1;
    }
}

// Third spell word: movement, healing and summons; -1 none.
long long third_word_estimate(int bit, long long l)
{
    // These spells deal no direct damage, so the numbers are a damage equivalent. Bit 31 makes
    // even a race with weak blows count as dealing 500 before its speed is applied.
    switch (bit) {
        case 0: return 70;
        case 2: return 30;
        case 4: return 15;  // blink
        case 8:
        case 9: return 25;
        case 10: return 25;  // teleport level
        case 12: return 6;   // darkness
        case 13: return 5;   // traps
        case 14: return 5;   // forget
        case 16: return 2 * l;
        case 17: return 250;
        case 18: return 40;
        case 19: return 80;
        case 20: return 30;
        case 21: return 20;
        case 22: return 100;
        case 23:
        case 24: return 150;
        case 25:
        case 26:
        case 27: return 3 * l / 2;
        case 28:
        case 29: return 400;
        case 30: return 450;
        case 31: return 500;
        default: return -1;
    }
}

}  // namespace

void allocate_artifact_rating()
{
    // Replacing the whole struct also forgets remembered base kinds and cached slay sums, which
    // belong to the previous table and monsters.
    artifact_rating = artifact_rating_tables{};
    artifact_rating.race_power.assign(static_cast<std::size_t>(race_count()), 0);
    artifact_rating.slay_cache.assign(SLAY_CACHE_SIZE, 0);
}

void free_artifact_rating()
{
    artifact_rating = artifact_rating_tables{};
}

int estimate_monster_max_damage(int race)
{
    if (race < 0 || race >= race_count()) return 1;
    const monster_def& r = monster_defs[race];
    long long h = race_hit_points(r);
    long long l = std::max<int>(r.level, 1);
    long long u = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(r.spells1 & (1u << bit))) continue;
        // The attacks are not added up: the strongest single spell, or the whole round of blows if
        // that is higher, stands for the race.
        u = std::max(u, breath_estimate(bit, h));
    }
    for (int bit = 0; bit < 32; ++bit) {
        if (!(r.spells2 & (1u << bit))) continue;
        u = std::max(u, second_word_estimate(bit, l));
    }
    for (int bit = 0; bit < 32; ++bit) {
        if (!(r.spells3 & (1u << bit))) continue;
        u = std::max(u, third_word_estimate(bit, l));
    }
    if (!(r.flags1 & RF1_NEVER_BLOW)) {
        long long m = 0;
        for (const monster_blow& blow : r.blows) {
            // The first blow without a method ends the list; later entries are not read.
            if (blow.method == 0) break;
            // Blows count at their maximum, so 2 dice of 6 sides add 12.
            m += static_cast<long long>(blow.dice) * blow.sides;
        }
        u = std::max(u, m);
    }
    // Scales by energy per game turn: a race with energy 20 counts twice as much as one with
    // energy 10. The floor of 1 below keeps harmless races from having no power at all.
    long long damage = u * energy_for_speed(r.speed) / 10;
    return static_cast<int>(std::clamp<long long>(damage, 1, 1000000000));
}

// Works in two passes. The first gives each race a raw power and gathers sums by level; the second
// divides the raw power by the average hit points and damage of the races up to that level, so it
// needs the finished sums.
void rate_monster_power()
{
    int races = race_count();
    if (static_cast<int>(artifact_rating.race_power.size()) < races)
        artifact_rating.race_power.assign(static_cast<std::size_t>(races), 0);
    long long hit_sum[LEVEL_SLOTS] = {};
    long long damage_sum[LEVEL_SLOTS] = {};
    long long count[LEVEL_SLOTS] = {};
    for (int j = 0; j < races; ++j) {
        const monster_def& r = monster_defs[j];
        long long h = race_hit_points(r);
        long long d = estimate_monster_max_damage(j);
        long long power = h * d;
        // A race with 100 hit points and 50 damage that comes in groups, at rarity 2, has raw
        // power 100 * 50 * 7 / 2 = 17500.
        if (r.flags1 & RF1_FRIENDS) power *= 7;
        if (r.rarity != 0) power /= r.rarity;
        artifact_rating.race_power[j] = power;
        // Adds the race to its own level and every higher one, so entry k covers all races of
        // level k or below. A race's own level therefore has a count above 0 when it is used as a
        // divisor.
        for (int k = r.level; k < LEVEL_SLOTS; ++k) {
            hit_sum[k] += h;
            damage_sum[k] += d;
            count[k] += (r.flags1 & RF1_FRIENDS) ? 7 : 1;
        }
    }
    artifact_rating.total_race_power = 0;
    for (int j = 0; j < races; ++j) {
        int a = monster_defs[j].level;
        // A level past the sums' range has none, so its race keeps its raw power.
        if (a >= LEVEL_SLOTS || hit_sum[a] == 0 || damage_sum[a] == 0) continue;
        long long average_hits = hit_sum[a] / count[a];
        long long average_damage = damage_sum[a] / count[a];
        // Whole-number averages can come out as 0, which would divide by zero below.
        if (average_hits == 0 || average_damage == 0) continue;
        std::int64_t& power = artifact_rating.race_power[j];
        // A raw 17500 against averages of 40 hit points and 25 damage becomes 17500 / 1000 = 17.
        // The floor of 1 keeps weak races in the total.
        power = std::max<std::int64_t>(power / (average_hits * average_damage), 1);
        artifact_rating.total_race_power += power;
    }
}

std::int64_t compute_slay_multiplier(int slot)
{
    if (slot < 0 || slot >= table_slots()) return 0;
    std::uint32_t f1 = artifact_defs[slot].flags1;
    // The upper 16 bits index the 65536 cache entries. A flag below bit 16 does not reach the key,
    // so a rule for such a flag would share entries between artifacts that differ in it.
    std::uint32_t key = f1 >> 16;
    // The size test lets the sum be worked out without a cache when the tables are not allocated.
    if (artifact_rating.slay_cache.size() == SLAY_CACHE_SIZE && artifact_rating.slay_cache[key] != 0)
        return artifact_rating.slay_cache[key];
    struct slay_rule {
        std::uint32_t race_flags;  // any of these (flags3), or 0 for a brand
        std::uint32_t immunity;    // a brand's: the race resists it
        std::uint32_t slay;
        int multiplier;
    };
    // The order matters: the last matching rule sets the multiplier, so larger ones must come
    // later. An evil undead hit by both FLAG1_SLAY_EVIL and FLAG1_KILL_UNDEAD counts 5, not 2.
    static const slay_rule rules[] = {
        {RF3_ANIMAL | RF3_PLANT | RF3_INSECT, 0, FLAG1_SLAY_NATURAL, 2},
        {RF3_EVIL, 0, FLAG1_SLAY_EVIL, 2},
        {RF3_UNDEAD, 0, FLAG1_SLAY_UNDEAD, 3},
        {RF3_DEMON, 0, FLAG1_SLAY_DEMON, 3},
        {RF3_ORC, 0, FLAG1_SLAY_ORC, 3},
        {RF3_TROLL, 0, FLAG1_SLAY_TROLL, 3},
        {RF3_GIANT, 0, FLAG1_SLAY_GIANT, 3},
        {RF3_DRAGON, 0, FLAG1_SLAY_DRAGON, 3},
        {0, RF3_IM_ACID, FLAG1_BRAND_ACID, 3},
        {0, RF3_IM_FIRE, FLAG1_BRAND_FIRE, 3},
        {0, RF3_IM_COLD, FLAG1_BRAND_COLD, 3},
        {0, RF3_IM_ELEC, FLAG1_BRAND_ELEC, 3},
        {0, RF3_IM_POIS, FLAG1_BRAND_POIS, 3},
        {RF3_DRAGON, 0, FLAG1_KILL_DRAGON, 5},
        {RF3_DEMON, 0, FLAG1_KILL_DEMON, 5},
        {RF3_UNDEAD, 0, FLAG1_KILL_UNDEAD, 5},
    };
    std::int64_t sum = 0;
    // Reads no further than the race powers that have been allocated.
    int races = std::min<int>(race_count(), static_cast<int>(artifact_rating.race_power.size()));
    for (int j = 0; j < races; ++j) {
        std::uint32_t f3 = monster_defs[j].flags3;
        int multiplier = 1;
        for (const slay_rule& rule : rules) {
            if (!(f1 & rule.slay)) continue;
            // A slay needs one of its race flags to be present; a brand needs the race's immunity
            // to be absent.
            bool hits = rule.race_flags ? (f3 & rule.race_flags) != 0 : (f3 & rule.immunity) == 0;
            if (hits) multiplier = rule.multiplier;
        }
        // With a race of power 10 that is evil and one of power 30 that is not, FLAG1_SLAY_EVIL
        // gives 2 * 10 + 30 = 50. Against the total of 40 that is an average multiplier of 1.25.
        sum += multiplier * artifact_rating.race_power[j];
    }
    if (artifact_rating.slay_cache.size() == SLAY_CACHE_SIZE) artifact_rating.slay_cache[key] = sum;
    return sum;
}

int bow_multiplier_for_sval(int sval)
{
    switch (sval) {
        case 2:
        case 12: return 2;
        case 13:
        case 23: return 3;
        case 24: return 4;
        default:
            show_message_format("Illegal bow sval %d", sval);
            return 0;
    }
}

// Finds the base kind, rates the part that depends on the tval, then adds armour bonus, pval
// abilities and flags, which count alike for nearly all classes. The sum is kept in 64 bits and
// clamped at the end.
int rate_artifact_power(int slot)
{
    if (slot < 0 || slot >= table_slots()) return 0;
    const artifact_def& a = artifact_defs[slot];
    if (a.tval == 0) return 0;
    // A reference, so the kind found below is stored for later calls. A non-zero entry is used
    // without a new search, so code that changes a slot's tval or sval must keep it in step.
    std::uint16_t& base = artifact_rating.art_base_kind[slot];
    if (base == 0) {
        int kinds = (limits_record && object_defs) ? limits_record->kind_count : 0;
        for (int k = 1; k < kinds; ++k) {
            if (object_defs[k].tval == a.tval && object_defs[k].sval == a.sval) {
                base = static_cast<std::uint16_t>(k);
                break;
            }
        }
        if (base == 0) quit_formatted("Illegal tval(%d)/sval(%d) value for artifact %d!", a.tval, a.sval, slot);
    }
    const object_def& k = object_defs[base];
    const std::uint32_t f1 = a.flags1, f2 = a.flags2, f3 = a.flags3;
    const long long v = a.pval;
    long long p = 0;

    if (a.tval == 19) {
        // A to_d of 9 or less counts as 9, so -5 and +9 rate the same.
        long long d = std::max<int>(a.to_d, 9);
        if (a.sval == 2) d += 11;
        else if (a.sval == 12 || a.sval == 13 || a.sval == 23 || a.sval == 24) d += 12;
        long long mult = bow_multiplier_for_sval(a.sval);
        if (f1 & FLAG1_MIGHT) {
            if (v >= 0 && v <= 3) {
                mult += v;
            } else {
                // A pval outside the range pushes the rating far up instead of failing, so the
                // artifact falls out of any normal band.
                d += ARTIFACT_POWER_UNBUILDABLE;
                mult = 1;
            }
        }
        p = d * mult;
        if (f1 & FLAG1_SHOTS) {
            if (v >= 1 && v <= 3) p *= v + 1;
            else if (v < 0 || v > 3) p += ARTIFACT_POWER_UNBUILDABLE;
        }
        p += sign_of(a.to_h) * (std::abs(a.to_h) / 3);
        if (a.weight < k.weight) p += 1;
        // Only the launcher's own part is quartered. Sval 12 with to_d 12, to_h 10 and shots at
        // pval 1: (12 + 12) * 2 = 48, doubled to 96, plus 3 is 99, and a quarter is 24.
        p = sign_of(p) * (std::llabs(p) / 4);
    } else if (a.tval >= 20 && a.tval <= 23) {
        long long total = artifact_rating.total_race_power;
        // The average roll: 3 dice of 8 sides give 3 * 9 / 2 = 13.
        long long dice = static_cast<long long>(a.dice_count) * (a.dice_sides + 1) / 2;
        // Without rated races the slays weigh nothing.
        p = total != 0 ? compute_slay_multiplier(slot) * dice / total : 0;
        p += std::max<int>(a.to_d, 9);
        if (f1 & FLAG1_BLOWS) {
            // A rating of 25 with blows at pval 2 becomes 25 * 7 / 5 + 10 = 45.
            if (v >= 1 && v <= 3) p = sign_of(p) * (std::llabs(p) * (v + 5) / 5) + 5 * v;
            else if (v < 0 || v > 3) p += ARTIFACT_POWER_UNBUILDABLE;
        }
        p += sign_of(a.to_h) * (std::abs(a.to_h) / 3);
    } else if (a.tval >= 30 && a.tval <= 38) {
        // Armour of ac 30, to_h 6 and to_d 4 rates 20 + 4 + 8 = 32.
        p = sign_of(a.ac) * (std::abs(a.ac) * 2 / 3) + sign_of(a.to_h) * (std::abs(a.to_h) * 2 / 3) + 2 * a.to_d;
        if (a.weight < k.weight) p += (k.weight - a.weight) / 10;
    } else if (a.tval == 39) {
        p = sign_of(a.to_h) * (std::abs(a.to_h) * 2 / 3) + 5 + 2 * a.to_d;
    } else if (a.tval == 40 || a.tval == 45) {
        p = sign_of(a.to_h) * (std::abs(a.to_h) * 2 / 3) + 2 * a.to_d;
    }

    // Armour bonus grows dearer in steps: 25 rates 12 + 6 = 18, 35 rates 17 + 16 + 6 = 39, and
    // anything over 40 counts as unbuildable.
    p += sign_of(a.to_a) * (std::abs(a.to_a) / 2);
    if (a.to_a > 20) p += a.to_a - 19;
    if (a.to_a > 30) p += a.to_a - 29;
    if (a.to_a > 40) p += ARTIFACT_POWER_UNBUILDABLE;

    // Abilities are paid for twice, each by its own weight and all together through ability_power.
    // Pval 3 on strength, dexterity and constitution gives 9 + 9 + 12 = 30, and their sum of 9
    // adds 3 more.
    if (v > 0) {
        if (f1 & FLAG1_STR) p += 3 * v;
        if (f1 & FLAG1_INT) p += 2 * v;
        if (f1 & FLAG1_WIS) p += 2 * v;
        if (f1 & FLAG1_DEX) p += 3 * v;
        if (f1 & FLAG1_CON) p += 4 * v;
        if (f1 & FLAG1_STEALTH) p += v;
        if (f1 & FLAG1_SEARCH) p += v / 6;
        long long s = 0;
        if (f1 & FLAG1_STR) s += v;
        if (f1 & FLAG1_INT) s += 3 * v / 4;
        if (f1 & FLAG1_WIS) s += 3 * v / 4;
        if (f1 & FLAG1_DEX) s += v;
        if (f1 & FLAG1_CON) s += v;
        if (f1 & FLAG1_STEALTH) s += 3 * v / 4;
        if (a.tval == 19) {
            if (f1 & FLAG1_MIGHT) s += 5 * v / 2;
            if (f1 & FLAG1_SHOTS) s += 3 * v;
        } else if (a.tval >= 20 && a.tval <= 23) {
            if (f1 & FLAG1_BLOWS) s += 3 * v;
        }
        // The test also keeps the index inside the 25 entries. With all five flags from FLAG1_STR
        // to FLAG1_CON, pval 5 sums to 21 and adds 37, while pval 6 sums to 26 and is unbuildable.
        p += s < 25 ? ability_power[s] : ARTIFACT_POWER_UNBUILDABLE;
    } else if (v < 0) {
        // Penalties are added one by one, without the table for combinations.
        if (f1 & FLAG1_STR) p += 4 * v;
        if (f1 & FLAG1_INT) p += 2 * v;
        if (f1 & FLAG1_WIS) p += 2 * v;
        if (f1 & FLAG1_DEX) p += 3 * v;
        if (f1 & FLAG1_CON) p += 4 * v;
        if (f1 & FLAG1_STEALTH) p += v;
    }
    // From here the pval counts with its own sign, so a negative one lowers the rating.
    if (f1 & FLAG1_CHR) p += v;
    if (f1 & FLAG1_INFRA) p += v;
    // Data may hold a speed beyond the table: it rates as the fastest entry.
    if (f1 & FLAG1_SPEED) p += sign_of(v) * speed_power[std::min<long long>(std::llabs(v), 20)];

    struct flag_value {
        // Word 1 means flags2 and word 2 means flags3.
        int word;
        std::uint32_t bit;
        int value;
    };
    static const flag_value values[] = {
        {1, FLAG2_SUST_STR, 5},     {1, FLAG2_SUST_INT, 2},     {1, FLAG2_SUST_WIS, 2},
        {1, FLAG2_SUST_DEX, 4},     {1, FLAG2_SUST_CON, 3},     {1, FLAG2_IM_ACID, 17},
        {1, FLAG2_IM_ELEC, 14},     {1, FLAG2_IM_FIRE, 22},     {1, FLAG2_IM_COLD, 17},
        {2, FLAG3_FREE_ACT, 7},     {2, FLAG3_HOLD_LIFE, 6},    {2, FLAG3_LITE, 2},
        {2, FLAG3_SEE_INVIS, 4},    {2, FLAG3_ESP_ORC, 1},      {2, FLAG3_ESP_TROLL, 1},
        {2, FLAG3_ESP_GIANT, 2},    {2, FLAG3_ESP_DEMON, 4},    {2, FLAG3_ESP_UNDEAD, 5},
        {2, FLAG3_ESP_DRAGON, 5},   {2, FLAG3_ESP_NATURE, 4},   {2, FLAG3_TELEPATHY, 18},
        {2, FLAG3_SLOW_DIGEST, 1},  {1, FLAG2_RES_ACID, 2},     {1, FLAG2_RES_ELEC, 3},
        {1, FLAG2_RES_FIRE, 3},     {1, FLAG2_RES_COLD, 3},     {1, FLAG2_RES_POIS, 14},
        {1, FLAG2_RES_LITE, 3},     {1, FLAG2_RES_DARK, 8},     {1, FLAG2_RES_BLIND, 8},
        {1, FLAG2_RES_CONFU, 12},   {1, FLAG2_RES_SOUND, 7},    {1, FLAG2_RES_SHARD, 4},
        {1, FLAG2_RES_NEXUS, 5},    {1, FLAG2_RES_NETHR, 10},   {1, FLAG2_RES_CHAOS, 10},
        {1, FLAG2_RES_DISEN, 10},   {2, FLAG3_REGEN, 4},        {2, FLAG3_BLESSED, 1},
        {2, FLAG3_TELEPORT, -40},   {2, FLAG3_DRAIN_EXP, -20},  {2, FLAG3_DRAIN_HP, -20},
        {2, FLAG3_DRAIN_MANA, -10}, {2, FLAG3_AGGRAVATE, -15},  {2, FLAG3_LIGHT_CURSE, -1},
        {2, FLAG3_HEAVY_CURSE, -4},
    };
    // Each flag adds its value once, whatever the pval; curses subtract, so FLAG3_TELEPORT with
    // FLAG3_AGGRAVATE takes off 55.
    for (const flag_value& entry : values) {
        std::uint32_t word = entry.word == 1 ? f2 : f3;
        if (word & entry.bit) p += entry.value;
    }
    int immunities = 0;
    for (std::uint32_t bit : {FLAG2_IM_ACID, FLAG2_IM_ELEC, FLAG2_IM_FIRE, FLAG2_IM_COLD})
        if (f2 & bit) immunities++;
    // Comes on top of the single values: two immunities add 15, three add 30, and all four are
    // unbuildable.
    if (immunities >= 2) p += 15;
    if (immunities >= 3) p += 15;
    if (immunities == 4) p += ARTIFACT_POWER_UNBUILDABLE;
    if (f1 & FLAG1_TUNNEL) p += v;

    return static_cast<int>(std::clamp<long long>(p, -1000000000, 1000000000));
}

void rate_all_artifacts()
{
    artifact_class_counts& c = artifact_rating.counts;
    c = artifact_class_counts{};
    int slots = table_slots();
    for (int slot = 0; slot < slots; ++slot) {
        // The rating must come first, since it fills in the base kind read below. The stored value
        // becomes the target that a rebuild aims at.
        artifact_rating.art_power[slot] = rate_artifact_power(slot);
        const artifact_def& a = artifact_defs[slot];
        std::uint16_t base = artifact_rating.art_base_kind[slot];
        // An empty slot has no base kind and gets level and rarity 0.
        artifact_rating.art_kind_level[slot] = base ? object_defs[base].level : 0;
        artifact_rating.art_kind_rarity[slot] = base ? object_defs[base].alloc_rarity[0] : 0;
        // Saved because a rebuild writes a new rarity into the artifact itself.
        artifact_rating.art_rarity[slot] = a.rarity;
        int tval = a.tval;
        if (tval == 19) c.missile++;
        else if (tval >= 21 && tval <= 23) c.melee++;
        else if (tval == 30) c.footwear++;
        else if (tval == 31) c.gloves++;
        else if (tval == 32 || tval == 33) c.headgear++;
        else if (tval == 34) c.shield++;
        else if (tval == 35) c.cloak++;
        else if (tval >= 36 && tval <= 38) c.body++;
        else c.other++;
        // Counts empty slots too, so it ends equal to the number of slots looked at.
        c.total++;
    }
}
