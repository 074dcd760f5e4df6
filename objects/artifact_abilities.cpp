/*
 * Gives random artifacts their abilities, through a table that ties each ability number to an
 * effect, a flag and the group of artifacts that may draw it. weigh_abilities_for_kind must first
 * turn the learned frequencies into running sums for the artifact's tval; grant_weighted_ability
 * then draws from those sums, dispatches through apply_ability to one adder, and clears flags that
 * clash or add nothing. The adders change the artifact_def in place, and many share its single
 * pval. Since results depend on the order of random draws, adding, removing or reordering a draw
 * changes every artifact built after it from the same seed.
 */
#include "objects/artifact_abilities.h"

#include <algorithm>
#include <cstddef>

#include "data/object_flag_bits.h"
#include "support/random.h"

// Indexed by ability number, as is the table of abilities below. Values may be negative, which
// lowers the running sums.
std::int16_t ability_frequency[ARTIFACT_ABILITY_COUNT];
// Valid only for the tval last weighed, so it must be refilled before drawing for an artifact of
// another kind.
int ability_weights[ARTIFACT_ABILITY_COUNT];

namespace {

// Bounds the searches for a flag not yet there, which may all fail.
constexpr int FLAG_DRAWS_MAX = 200;
// Cap on the dice count that grant_extra_dice can reach.
constexpr int DICE_MAX = 9;

enum class effect : std::uint8_t {
    nothing,  // the class boost's own abilities
    flag1,
    flag2,
    flag3,
    flag1_bump,  // set, then bump the pval
    to_hit,
    to_damage,
    armour,
    slay,
    more_dice,
    lighter,
    speed,
    stat,
    sustain,
    low_resist,
    all_low_resists,
    high_resist,
    immunity,
    slay_telepathy,
    random_telepathy,
    wis,
    int_,
    dex,
    con,
};

// A row's position is its ability number, so rows can't be moved without changing the ABILITY_
// constants and the meaning of the frequencies. The flag is 0 where the effect picks its own flag
// or changes a number instead.
struct ability_entry {
    effect what;
    std::uint32_t flag;
    ability_group group;
};

using G = ability_group;
using E = effect;

// clang-format off
const ability_entry abilities[ARTIFACT_ABILITY_COUNT] = {
    {E::flag1_bump, FLAG1_SHOTS, G::missile},       // 0
    {E::flag1_bump, FLAG1_MIGHT, G::missile},
    {E::to_hit, 0, G::weapon},
    {E::to_damage, 0, G::weapon},
    {E::to_hit, 0, G::non_weapon},
    {E::to_damage, 0, G::non_weapon},               // 5
    {E::flag3, FLAG3_BLESSED, G::melee},
    {E::slay, 0, G::melee},
    {E::flag3, FLAG3_SEE_INVIS, G::melee},
    {E::flag1_bump, FLAG1_BLOWS, G::melee},
    {E::armour, 0, G::melee},                       // 10
    {E::more_dice, 0, G::melee},
    {E::lighter, 0, G::melee},
    {E::flag1_bump, FLAG1_TUNNEL, G::melee},
    {E::lighter, 0, G::armour},
    {E::armour, 0, G::footwear},                    // 15
    {E::flag3, FLAG3_FEATHER, G::footwear},
    {E::flag1_bump, FLAG1_STEALTH, G::footwear},
    {E::speed, 0, G::footwear},
    {E::armour, 0, G::gloves},
    {E::flag3, FLAG3_FREE_ACT, G::gloves},          // 20
    {E::dex, 0, G::gloves},
    {E::armour, 0, G::headgear},
    {E::flag2, FLAG2_RES_BLIND, G::headgear},
    {E::flag3, FLAG3_TELEPATHY, G::headgear},
    {E::flag3, FLAG3_SEE_INVIS, G::headgear},       // 25
    {E::wis, 0, G::headgear},
    {E::int_, 0, G::headgear},
    {E::armour, 0, G::shield},
    {E::low_resist, 0, G::shield},
    {E::armour, 0, G::cloak},                       // 30
    {E::flag1_bump, FLAG1_STEALTH, G::cloak},
    {E::armour, 0, G::body},
    {E::flag1_bump, FLAG1_STEALTH, G::body},
    {E::flag3, FLAG3_HOLD_LIFE, G::body},
    {E::con, 0, G::body},                           // 35
    {E::low_resist, 0, G::body},
    {E::all_low_resists, 0, G::body},
    {E::high_resist, 0, G::body},
    {E::stat, 0, G::all},
    {E::sustain, 0, G::all},                        // 40
    {E::flag1_bump, FLAG1_STEALTH, G::all},
    {E::flag1_bump, FLAG1_SEARCH, G::all},
    {E::flag1_bump, FLAG1_INFRA, G::all},
    {E::speed, 0, G::all},
    {E::immunity, 0, G::all},                       // 45
    {E::flag3, FLAG3_FREE_ACT, G::all},
    {E::flag3, FLAG3_HOLD_LIFE, G::all},
    {E::flag3, FLAG3_FEATHER, G::all},
    {E::flag3, FLAG3_LITE, G::all},
    {E::flag3, FLAG3_SEE_INVIS, G::all},            // 50
    {E::flag3, FLAG3_TELEPATHY, G::all},
    {E::flag3, FLAG3_SLOW_DIGEST, G::all},
    {E::flag3, FLAG3_REGEN, G::all},
    {E::low_resist, 0, G::all},
    {E::flag2, FLAG2_RES_POIS, G::all},             // 55
    {E::flag2, FLAG2_RES_FEAR, G::all},
    {E::flag2, FLAG2_RES_LITE, G::all},
    {E::flag2, FLAG2_RES_DARK, G::all},
    {E::flag2, FLAG2_RES_BLIND, G::all},
    {E::flag2, FLAG2_RES_CONFU, G::all},            // 60
    {E::flag2, FLAG2_RES_SOUND, G::all},
    {E::flag2, FLAG2_RES_SHARD, G::all},
    {E::flag2, FLAG2_RES_NEXUS, G::all},
    {E::flag2, FLAG2_RES_NETHR, G::all},
    {E::flag2, FLAG2_RES_CHAOS, G::all},            // 65
    {E::flag2, FLAG2_RES_DISEN, G::all},
    {E::armour, 0, G::all},
    {E::flag1_bump, FLAG1_TUNNEL, G::all},
    {E::nothing, 0, G::none},
    {E::nothing, 0, G::none},                       // 70
    {E::nothing, 0, G::none},
    {E::nothing, 0, G::none},
    {E::flag3, FLAG3_AGGRAVATE, G::weapon},
    {E::flag3, FLAG3_AGGRAVATE, G::non_weapon},
    {E::slay_telepathy, 0, G::melee},               // 75
    {E::random_telepathy, 0, G::missile},
    {E::random_telepathy, 0, G::non_weapon},
};
// clang-format on

const std::uint32_t stat_flags[6] = {FLAG1_STR, FLAG1_INT, FLAG1_WIS, FLAG1_DEX, FLAG1_CON, FLAG1_CHR};
// Same order as stat_flags: drop_redundant_artifact_flags pairs the two arrays by index.
const std::uint32_t sustain_flags[6] = {FLAG2_SUST_STR, FLAG2_SUST_INT, FLAG2_SUST_WIS,
                                        FLAG2_SUST_DEX, FLAG2_SUST_CON, FLAG2_SUST_CHR};
const std::uint32_t low_resist_flags[4] = {FLAG2_RES_ACID, FLAG2_RES_ELEC, FLAG2_RES_FIRE, FLAG2_RES_COLD};
// Same order as low_resist_flags, so that entry i is the immunity that covers resist i.
const std::uint32_t immunity_flags[4] = {FLAG2_IM_ACID, FLAG2_IM_ELEC, FLAG2_IM_FIRE, FLAG2_IM_COLD};

// Each entry is drawn with equal chance, so listing a flag twice would double its odds.
const std::uint32_t slay_draws[16] = {
    FLAG1_SLAY_EVIL,   FLAG1_KILL_DRAGON, FLAG1_SLAY_NATURAL, FLAG1_SLAY_UNDEAD,
    FLAG1_SLAY_DRAGON, FLAG1_SLAY_DEMON,  FLAG1_SLAY_TROLL,   FLAG1_SLAY_ORC,
    FLAG1_SLAY_GIANT,  FLAG1_BRAND_ACID,  FLAG1_BRAND_ELEC,   FLAG1_BRAND_FIRE,
    FLAG1_BRAND_COLD,  FLAG1_BRAND_POIS,  FLAG1_KILL_DEMON,   FLAG1_KILL_UNDEAD,
};

// Pairs a slay or kill flag with the telepathy for the same kind of monster. Slay and kill of
// dragons, demons and undead lead to the same sense, so a weapon with either one can gain it.
struct slay_sense {
    std::uint32_t slay;
    std::uint32_t esp;
};
const slay_sense slay_senses[10] = {
    {FLAG1_SLAY_ORC, FLAG3_ESP_ORC},       {FLAG1_SLAY_GIANT, FLAG3_ESP_GIANT},
    {FLAG1_SLAY_TROLL, FLAG3_ESP_TROLL},   {FLAG1_SLAY_DRAGON, FLAG3_ESP_DRAGON},
    {FLAG1_SLAY_DEMON, FLAG3_ESP_DEMON},   {FLAG1_SLAY_UNDEAD, FLAG3_ESP_UNDEAD},
    {FLAG1_KILL_DRAGON, FLAG3_ESP_DRAGON}, {FLAG1_KILL_DEMON, FLAG3_ESP_DEMON},
    {FLAG1_KILL_UNDEAD, FLAG3_ESP_UNDEAD}, {FLAG1_SLAY_NATURAL, FLAG3_ESP_NATURE},
};

// Dragon, demon and undead senses are listed twice, giving each 2 chances in 10 against 1 in 10
// for the other four.
const std::uint32_t telepathy_draws[10] = {
    FLAG3_ESP_DRAGON, FLAG3_ESP_DRAGON, FLAG3_ESP_DEMON, FLAG3_ESP_DEMON, FLAG3_ESP_UNDEAD,
    FLAG3_ESP_UNDEAD, FLAG3_ESP_ORC,    FLAG3_ESP_GIANT, FLAG3_ESP_TROLL, FLAG3_ESP_NATURE,
};

bool one_in(std::uint32_t n)
{
    return random_below(n) == 0;
}

// Sets the flag when absent; true when it was added.
bool add_new(std::uint32_t& word, std::uint32_t flag)
{
    if (word & flag) return false;
    word |= flag;
    return true;
}

// The pval moves only when the stat is new, unlike grant_flag1_bump, so granting a stat the
// artifact already has changes nothing.
void grant_stat(artifact_def& artifact, std::uint32_t flag)
{
    if (add_new(artifact.flags1, flag)) bump_artifact_pval(artifact);
}

// Bumps the pval even when the flag was already there, so a repeated ability can still strengthen
// the artifact. The flag goes in first because bump_artifact_pval counts blows, might and shots
// when setting its odds.
void grant_flag1_bump(artifact_def& artifact, std::uint32_t flag)
{
    artifact.flags1 |= flag;
    bump_artifact_pval(artifact);
}

// Draws among the flags until one is newly set; nothing when all are there.
template <std::size_t N>
void add_one_of(std::uint32_t& word, const std::uint32_t (&flags)[N])
{
    // This check is what lets the loop below end: with every flag already set, no draw could ever
    // add one.
    bool all = true;
    for (std::uint32_t flag : flags) all = all && (word & flag);
    if (all) return;
    while (!add_new(word, flags[random_below(N)])) {}
}

// A bonus field raised by 1 + random_below (step), the more reluctantly the
// higher it already is.
bool bonus_allowed(int value, int high, int middle)
{
    // From high upwards a raise passes one time in 6, and from middle up to high one time in 2.
    // Below middle it passes without using a random draw.
    if (value >= high) return one_in(6);
    if (value >= middle) return one_in(2);
    return true;
}

std::int16_t raised(std::int16_t value, int by)
{
    // The sum is made in int and capped before narrowing, so a large bonus stays at 32767 instead
    // of wrapping to a negative one.
    return static_cast<std::int16_t>(std::min(value + by, 32767));
}

}  // namespace

ability_group group_of_ability(int ability)
{
    // NO_ARTIFACT_ABILITY is one past the table, so it falls outside the range and gives none.
    return ability >= 0 && ability < ARTIFACT_ABILITY_COUNT ? abilities[ability].group : ability_group::none;
}

// Groups overlap on purpose of the draw: tval 30 matches non_weapon, armour, footwear and all, so
// boots can reach the same effect through several rows, each with its own frequency. A launcher
// (19) is in weapon but not in melee.
bool group_includes_tval(ability_group group, int tval)
{
    switch (group) {
        case G::missile: return tval == 19;
        case G::weapon: return tval >= 19 && tval <= 23;
        case G::non_weapon: return tval < 19 || tval > 23;
        case G::melee: return tval >= 20 && tval <= 23;
        case G::armour: return tval >= 30 && tval <= 38;
        case G::footwear: return tval == 30;
        case G::gloves: return tval == 31;
        case G::headgear: return tval == 32 || tval == 33;
        case G::shield: return tval == 34;
        case G::cloak: return tval == 35;
        case G::body: return tval >= 36 && tval <= 38;
        case G::all: return true;
        case G::none: return false;
    }
    return false;
}

void weigh_abilities_for_kind(const artifact_def& artifact)
{
    int sum = 0;
    for (int i = 0; i < ARTIFACT_ABILITY_COUNT; i++) {
        // An ability outside the artifact's groups repeats the previous sum and so has no width to
        // be drawn. With frequencies 3, 4 and 2 and the second not allowed, the sums are 3, 3 and
        // 5: draws 0 to 2 give the first, 3 and 4 the third.
        if (group_includes_tval(abilities[i].group, artifact.tval)) sum += ability_frequency[i];
        ability_weights[i] = sum;
    }
}

int pick_weighted_ability()
{
    // Negative weapon frequencies can leave nothing to draw.
    int total = ability_weights[ARTIFACT_ABILITY_COUNT - 1];
    if (total <= 0) return NO_ARTIFACT_ABILITY;
    int r = static_cast<int>(random_below(static_cast<std::uint32_t>(total)));
    // The first sum above r wins. The last sum is the total, and r is below it, so an ability is
    // found by the end of the table.
    for (int i = 0; i < ARTIFACT_ABILITY_COUNT; i++)
        if (ability_weights[i] > r) return i;
    return NO_ARTIFACT_ABILITY;
}

void grant_weighted_ability(artifact_def& artifact)
{
    // When nothing could be drawn, apply_ability ignores the number it gets, but the cleanup and
    // the blessing test below still run.
    apply_ability(artifact, pick_weighted_ability());
    drop_redundant_artifact_flags(artifact);
    // Looks at the flag, not at the ability just added, so wisdom the artifact already had counts
    // too.
    if ((artifact.flags1 & FLAG1_WIS) && (artifact.tval == 22 || artifact.tval == 23))
        artifact.flags3 |= FLAG3_BLESSED;
}

void apply_ability(artifact_def& artifact, int ability)
{
    // NO_ARTIFACT_ABILITY equals the count and is turned away here, before it can index the table.
    if (ability < 0 || ability >= ARTIFACT_ABILITY_COUNT) return;
    const ability_entry& entry = abilities[ability];
    switch (entry.what) {
        case E::nothing: break;
        case E::flag1: artifact.flags1 |= entry.flag; break;
        case E::flag2: artifact.flags2 |= entry.flag; break;
        case E::flag3: artifact.flags3 |= entry.flag; break;
        case E::flag1_bump: grant_flag1_bump(artifact, entry.flag); break;
        case E::to_hit: grant_to_hit(artifact); break;
        case E::to_damage: grant_to_damage(artifact); break;
        case E::armour: grant_armour_bonus(artifact); break;
        case E::slay: grant_random_slay(artifact); break;
        case E::more_dice: grant_extra_dice(artifact); break;
        case E::lighter: grant_lighter_weight(artifact); break;
        case E::speed: grant_speed(artifact); break;
        case E::stat: grant_random_stat(artifact); break;
        case E::sustain: grant_random_sustain(artifact); break;
        case E::low_resist: grant_random_low_resist(artifact); break;
        case E::all_low_resists: grant_all_low_resists(artifact); break;
        case E::high_resist: grant_random_high_resist(artifact); break;
        case E::immunity: grant_random_immunity(artifact); break;
        case E::slay_telepathy: grant_slay_telepathy(artifact); break;
        case E::random_telepathy: grant_random_telepathy(artifact); break;
        case E::wis: grant_wis(artifact); break;
        case E::int_: grant_int(artifact); break;
        case E::dex: grant_dex(artifact); break;
        case E::con: grant_con(artifact); break;
    }
}

// One pval serves all the artifact's pval abilities, so its growth slows as it rises and as more
// of blows, might and shots are present. b is 1 plus the number of those three flags. With might
// set and a pval of 3, b is 2 and the chance to reach 4 is one in 6; with none of them, a pval of
// 1 goes to 2 for certain.
void bump_artifact_pval(artifact_def& artifact)
{
    int b = 1;
    for (std::uint32_t flag : {FLAG1_BLOWS, FLAG1_MIGHT, FLAG1_SHOTS})
        if (artifact.flags1 & flag) b++;
    int pval = artifact.pval;
    if (pval == 0) {
        if (b == 1) {
            // A first pval is 1 to 4, but with blows, might or shots it is 1 or 2, and one time in
            // 6 it becomes 3 instead.
            pval = 1 + static_cast<int>(random_below(4));
        } else {
            pval = 1 + static_cast<int>(random_below(2));
            if (one_in(6)) pval = 3;
        }
    } else if (pval < 0) {
        // A negative pval moves further down, half the time, so an ability added to a cursed
        // artifact deepens the penalty.
        if (one_in(2)) pval--;
    } else if (one_in(static_cast<std::uint32_t>(b * pval))) {
        pval++;
    }
    artifact.pval = static_cast<std::int16_t>(std::clamp(pval, -32768, 32767));
}

// Changes flags only and draws nothing, so it can be run after any change, and a second run in a
// row has no further effect.
void drop_redundant_artifact_flags(artifact_def& artifact)
{
    std::uint32_t& f1 = artifact.flags1;
    std::uint32_t& f2 = artifact.flags2;
    std::uint32_t& f3 = artifact.flags3;
    // Aggravation cancels stealth, though the pval that came with it stays.
    if (f3 & FLAG3_AGGRAVATE) f1 &= ~FLAG1_STEALTH;
    for (int i = 0; i < 4; i++)
        if (f2 & immunity_flags[i]) f2 &= ~low_resist_flags[i];
    // With a negative pval the stat flags are penalties, so the matching sustains go, and so does
    // the blows flag.
    if (artifact.pval < 0) {
        for (int i = 0; i < 6; i++)
            if (f1 & stat_flags[i]) f2 &= ~sustain_flags[i];
        f1 &= ~FLAG1_BLOWS;
    }
    if (f3 & FLAG3_LIGHT_CURSE) f3 &= ~FLAG3_BLESSED;
    // A kill flag replaces the slay against the same monsters.
    if (f1 & FLAG1_KILL_DRAGON) f1 &= ~FLAG1_SLAY_DRAGON;
    if (f1 & FLAG1_KILL_DEMON) f1 &= ~FLAG1_SLAY_DEMON;
    if (f1 & FLAG1_KILL_UNDEAD) f1 &= ~FLAG1_SLAY_UNDEAD;
    if (f3 & FLAG3_DRAIN_EXP) f3 &= ~FLAG3_HOLD_LIFE;
    if (f3 & FLAG3_DRAIN_HP) f3 &= ~FLAG3_REGEN;
}

// Rolls each drawback on its own, so an artifact may get several or none of them, but it always
// leaves with the light curse. It doesn't clear clashing flags itself: stealth beside a new
// aggravation stays until drop_redundant_artifact_flags runs.
void lay_curses_on_artifact(artifact_def& artifact)
{
    std::uint32_t& f3 = artifact.flags3;
    if (one_in(3)) f3 |= FLAG3_AGGRAVATE;
    if (one_in(7)) f3 |= FLAG3_DRAIN_EXP;
    if (one_in(5)) f3 |= FLAG3_DRAIN_HP;
    if (one_in(4)) f3 |= FLAG3_DRAIN_MANA;
    if (one_in(7)) f3 |= FLAG3_TELEPORT;
    // Only positive values are flipped, so an existing penalty never turns into a bonus. The
    // random draw is made only when the value is positive; swapping the two tests would use extra
    // draws and shift all later results.
    if (artifact.pval > 0 && one_in(2)) artifact.pval = static_cast<std::int16_t>(-artifact.pval);
    if (artifact.to_a > 0 && one_in(2)) artifact.to_a = static_cast<std::int16_t>(-artifact.to_a);
    if (artifact.to_h > 0 && one_in(2)) artifact.to_h = static_cast<std::int16_t>(-artifact.to_h);
    if (artifact.to_d > 0 && one_in(4)) artifact.to_d = static_cast<std::int16_t>(-artifact.to_d);
    // A first curse is also heavy one time in 4; an artifact already lightly cursed becomes heavy
    // one time in 2.
    if (!(f3 & FLAG3_LIGHT_CURSE)) {
        f3 |= FLAG3_LIGHT_CURSE;
        if (one_in(4)) f3 |= FLAG3_HEAVY_CURSE;
    } else if (one_in(2)) {
        f3 |= FLAG3_HEAVY_CURSE;
    }
}

void grant_str(artifact_def& artifact)
{
    grant_stat(artifact, FLAG1_STR);
}

void grant_int(artifact_def& artifact)
{
    grant_stat(artifact, FLAG1_INT);
}

void grant_wis(artifact_def& artifact)
{
    grant_stat(artifact, FLAG1_WIS);
}

void grant_dex(artifact_def& artifact)
{
    grant_stat(artifact, FLAG1_DEX);
}

void grant_con(artifact_def& artifact)
{
    grant_stat(artifact, FLAG1_CON);
}

void grant_chr(artifact_def& artifact)
{
    grant_stat(artifact, FLAG1_CHR);
}

void grant_random_stat(artifact_def& artifact)
{
    bool all = true;
    // As in add_one_of, an artifact with all six stats must leave here, or the loop below would
    // never end.
    for (std::uint32_t flag : stat_flags) all = all && (artifact.flags1 & flag);
    if (all) return;
    for (;;) {
        std::uint32_t flag = stat_flags[random_below(6)];
        if (artifact.flags1 & flag) continue;
        // The flag is known to be absent, so this call both adds the stat and bumps the pval.
        grant_stat(artifact, flag);
        return;
    }
}

void grant_random_sustain(artifact_def& artifact)
{
    add_one_of(artifact.flags2, sustain_flags);
}

// A pval of 0 becomes 1 to 4 whatever other flags are set; blows, might and shots slow the growth
// only when there is already a pval to bump.
void grant_speed(artifact_def& artifact)
{
    artifact.flags1 |= FLAG1_SPEED;
    if (artifact.pval == 0) artifact.pval = static_cast<std::int16_t>(1 + random_below(4));
    else bump_artifact_pval(artifact);
}

void grant_random_low_resist(artifact_def& artifact)
{
    add_one_of(artifact.flags2, low_resist_flags);
}

void grant_all_low_resists(artifact_def& artifact)
{
    // Takes no random draw. A resist whose immunity is present is added here too, and goes again
    // at the next cleanup.
    for (std::uint32_t flag : low_resist_flags) artifact.flags2 |= flag;
}

// Unlike the even draw for low resists, this one is weighted by the frequencies of abilities 55 to
// 66, so the array must keep the order of those table rows.
void grant_random_high_resist(artifact_def& artifact)
{
    static const std::uint32_t high_resists[HIGH_RESIST_COUNT] = {
        FLAG2_RES_POIS,  FLAG2_RES_FEAR,  FLAG2_RES_LITE,  FLAG2_RES_DARK,
        FLAG2_RES_BLIND, FLAG2_RES_CONFU, FLAG2_RES_SOUND, FLAG2_RES_SHARD,
        FLAG2_RES_NEXUS, FLAG2_RES_NETHR, FLAG2_RES_CHAOS, FLAG2_RES_DISEN,
    };
    int total = 0;
    for (int i = 0; i < HIGH_RESIST_COUNT; i++) total += ability_frequency[ABILITY_FIRST_HIGH_RESIST + i];
    // A resist with frequency 0 has no width and is never picked, so the rest may all be present
    // already and every draw fail. The bound ends the search, with nothing added.
    for (int draw = 0; draw < FLAG_DRAWS_MAX; draw++) {
        int r = static_cast<int>(random_below(static_cast<std::uint32_t>(std::max(total, 0))));
        int sum = 0;
        for (int i = 0; i < HIGH_RESIST_COUNT; i++) {
            sum += ability_frequency[ABILITY_FIRST_HIGH_RESIST + i];
            if (r < sum) {
                if (add_new(artifact.flags2, high_resists[i])) return;
                // The drawn resist is already there: leave the scan and draw again, rather than
                // slide on to the next resist.
                break;
            }
        }
    }
}

// Each failed try uses up a draw. An artifact that already has all sixteen flags goes through all
// 200 and stays unchanged.
void grant_random_slay(artifact_def& artifact)
{
    for (int draw = 0; draw < FLAG_DRAWS_MAX; draw++)
        if (add_new(artifact.flags1, slay_draws[random_below(16)])) return;
}

void grant_slay_telepathy(artifact_def& artifact)
{
    // Full telepathy already covers the narrower senses, so no draw is made.
    if (artifact.flags3 & FLAG3_TELEPATHY) return;
    for (int draw = 0; draw < FLAG_DRAWS_MAX; draw++) {
        const slay_sense& sense = slay_senses[random_below(10)];
        // Needs a slay or kill that the artifact has and a sense that it lacks. One with only
        // brands, or with the slay of evil, matches no row and gains nothing after 200 draws.
        if ((artifact.flags1 & sense.slay) && add_new(artifact.flags3, sense.esp)) return;
    }
}

void grant_random_telepathy(artifact_def& artifact)
{
    if (artifact.flags3 & FLAG3_TELEPATHY) return;
    for (int draw = 0; draw < FLAG_DRAWS_MAX; draw++)
        if (add_new(artifact.flags3, telepathy_draws[random_below(10)])) return;
}

void grant_random_immunity(artifact_def& artifact)
{
    // The draw is made without a test for presence, so an immunity already held can come up again
    // and change nothing.
    artifact.flags2 |= immunity_flags[random_below(4)];
}

void grant_extra_dice(artifact_def& artifact)
{
    // Adds 1 or 2 dice up to the cap: 8 dice and a roll of 2 would make 10 and are held at 9.
    int dice = artifact.dice_count + 1 + static_cast<int>(random_below(2));
    artifact.dice_count = static_cast<std::uint8_t>(std::min(dice, DICE_MAX));
}

void grant_to_hit(artifact_def& artifact)
{
    // A bonus of 20 is raised half the time and one of 26 or more one time in 6. When refused, the
    // show-mods flag isn't set either.
    if (!bonus_allowed(artifact.to_h, 26, 16)) return;
    artifact.flags3 |= FLAG3_SHOW_MODS;
    artifact.to_h = raised(artifact.to_h, 1 + static_cast<int>(random_below(6)));
}

void grant_to_damage(artifact_def& artifact)
{
    if (!bonus_allowed(artifact.to_d, 26, 16)) return;
    artifact.flags3 |= FLAG3_SHOW_MODS;
    artifact.to_d = raised(artifact.to_d, 1 + static_cast<int>(random_below(6)));
}

void grant_armour_bonus(artifact_def& artifact)
{
    // Armour has higher limits than to-hit and to-damage, 26 and 36, and larger steps of 1 to 10.
    if (!bonus_allowed(artifact.to_a, 36, 26)) return;
    artifact.to_a = raised(artifact.to_a, 1 + static_cast<int>(random_below(10)));
}

void grant_lighter_weight(artifact_def& artifact)
{
    // Multiplies before dividing to keep precision in whole numbers: 150 becomes 135, and 5
    // becomes 4 as the fraction is cut off.
    artifact.weight = static_cast<std::int16_t>(artifact.weight * 9 / 10);
}
