/*
 * Checks how artifacts and monster races are turned into power ratings, using a small set of
 * hand-made records. The fixture points the global tables at its own arrays, so a test changes a
 * record in place, calls a rating function and reads the result from the return value or from the
 * shared artifact_rating. Race powers must be computed before the slay sums that weigh them, and a
 * melee weapon's rating draws on both. Expected values are integer arithmetic, so where and when a
 * division truncates matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "monsters/race_flags.h"
#include "monsters/race_spell_flags.h"
#include "objects/artifact_power.h"
#include "support/runtime.h"

namespace {

// Installed as the quit hook, it turns the end of the program into an exception that a test can
// catch, with the quit message kept as what(). A null text becomes an empty message, since
// std::runtime_error can't be built from a null pointer.
[[noreturn]] void throw_quit(const char* text)
{
    throw std::runtime_error(text ? text : "");
}

// A handful of kinds, artifacts and races published in the data globals.
struct power_world : testing::Test {
    limits_def limits{};
    // Kinds 5 to 7 stay zeroed, as do the artifacts and races until a test fills them.
    object_def kinds[8]{};
    artifact_def artifacts[8]{};
    monster_def races[6]{};

    void SetUp() override
    {
        limits.kind_count = 8;
        limits.artifact_count = 8;
        limits.race_count = 6;
        limits_record = &limits;
        object_defs = kinds;
        artifact_defs = artifacts;
        monster_defs = races;
        add_kind(1, 19, 13, 50);  // a bow of multiplier 3
        add_kind(2, 23, 5, 100);  // a sword
        add_kind(3, 40, 1, 3);    // an amulet
        add_kind(4, 36, 2, 200);  // body armour
        runtime_hooks.quit_function = throw_quit;
        allocate_artifact_rating();
    }

    void TearDown() override
    {
        // Freed while the limits and tables are still published. The globals are cleared
        // afterwards because they point into this fixture object, which is destroyed after each
        // test.
        free_artifact_rating();
        runtime_hooks.quit_function = nullptr;
        limits_record = nullptr;
        object_defs = nullptr;
        artifact_defs = nullptr;
        monster_defs = nullptr;
    }

    void add_kind(int k, int tval, int sval, int weight)
    {
        kinds[k].tval = static_cast<std::uint8_t>(tval);
        kinds[k].sval = static_cast<std::uint8_t>(sval);
        kinds[k].weight = static_cast<std::int16_t>(weight);
        // Level and rarity follow from the index, so they tell the kinds apart: kind 1 has level 5
        // and kind 2 has rarity 3.
        kinds[k].level = static_cast<std::uint8_t>(k * 5);
        kinds[k].alloc_rarity[0] = static_cast<std::uint8_t>(k + 1);
    }

    // A normal-speed race with one blow.
    void add_race(int j, int level, int dice, int sides, int blow_dice, int blow_sides,
                  std::uint32_t f1 = 0, std::uint32_t f3 = 0)
    {
        // Only the fields set below are written. Spells and further blows already in the slot
        // stay, so a test that reuses a slot for a different race clears it first.
        monster_def& r = races[j];
        r.level = static_cast<std::uint8_t>(level);
        r.hit_dice = static_cast<std::uint8_t>(dice);
        r.hit_sides = static_cast<std::uint8_t>(sides);
        r.speed = 110;
        r.flags1 = f1;
        r.flags3 = f3;
        r.blows[0] = {1, 1, static_cast<std::uint8_t>(blow_dice), static_cast<std::uint8_t>(blow_sides)};
    }
};

struct power_case {
    const char* what;
    int tval, sval, pval, to_h, to_d, to_a, weight;
    std::uint32_t f1, f2, f3;
    int expected;
};

// The first row works out as 21 * (3 + 2) / 4 = 105 / 4 = 26, the might bonus being added to the
// bow's multiplier. Where 20000 appears, the bonus is past what the rating accepts as normal; for
// might 5 it goes in before the division, giving 20021 / 4 + 8 = 5013.
TEST_F(power_world, RatesArtifactsByKindBonusesAndFlags)
{
    // No races are rated, so a melee weapon's slay part is 0.
    const power_case cases[] = {
        {"bow of might 2", 19, 13, 2, 0, 5, 0, 50, FLAG1_MIGHT, 0, 0, 26},
        {"lighter bow, to-hit 7", 19, 13, 0, 7, 0, 0, 40, 0, 0, 0, (21 * 3 + 2 + 1) / 4},
        {"bow of shots 2", 19, 13, 2, 0, 0, 0, 50, FLAG1_SHOTS, 0, 0, 21 * 3 * 3 / 4},
        {"bow of might 5", 19, 13, 5, 0, 0, 0, 50, FLAG1_MIGHT, 0, 0, (21 + 20000) / 4 + 8},
        {"sword, to-damage counts as 9", 23, 5, 0, 0, 3, 0, 100, 0, 0, 0, 9},
        {"sword, blows 2", 23, 5, 2, 0, 10, 0, 100, FLAG1_BLOWS, 0, 0, 10 * 7 / 5 + 10 + 0},
        {"sword, blows 4", 23, 5, 4, 0, 10, 0, 100, FLAG1_BLOWS, 0, 0, 10 + 20000 + 8},
        {"sword, to-hit -7", 23, 5, 0, -7, 9, 0, 100, 0, 0, 0, 9 - 2},
        {"amulet of speed -3", 40, 1, -3, 0, 0, 0, 3, FLAG1_SPEED, 0, 0, -6},
        {"amulet of speed 25", 40, 1, 25, 0, 0, 0, 3, FLAG1_SPEED, 0, 0, 117},
        {"amulet of str, con 3", 40, 1, 3, 0, 0, 0, 3, FLAG1_STR | FLAG1_CON, 0, 0, 9 + 12 + 0},
        {"amulet of str, dex, con 4", 40, 1, 4, 0, 0, 0, 3, FLAG1_STR | FLAG1_DEX | FLAG1_CON, 0, 0,
         12 + 12 + 16 + 8},
        {"amulet of str -2", 40, 1, -2, 0, 0, 0, 3, FLAG1_STR | FLAG1_CHR, 0, 0, -8 - 2},
        {"armour +25", 36, 2, 0, 0, 0, 25, 200, 0, 0, 0, 12 + 6},
        {"armour +41", 36, 2, 0, 0, 0, 41, 200, 0, 0, 0, 20 + 22 + 12 + 20000},
        {"lighter armour", 36, 2, 0, 0, 0, 0, 150, 0, 0, 0, 5},
        {"three immunities", 40, 1, 0, 0, 0, 0, 3, 0, FLAG2_IM_ACID | FLAG2_IM_FIRE | FLAG2_IM_COLD, 0,
         17 + 22 + 17 + 30},
        {"four immunities", 40, 1, 0, 0, 0, 0, 3, 0, FLAG2_IM_ACID | FLAG2_IM_ELEC | FLAG2_IM_FIRE | FLAG2_IM_COLD,
         0, 70 + 30 + 20000},
        {"curses and telepathy", 40, 1, 0, 0, 0, 0, 3, 0, 0,
         FLAG3_TELEPATHY | FLAG3_AGGRAVATE | FLAG3_HEAVY_CURSE | FLAG3_LIGHT_CURSE, 18 - 15 - 4 - 1},
        {"tunnel and flags worth nothing", 40, 1, 2, 0, 0, 0, 3, FLAG1_TUNNEL, FLAG2_SUST_CHR | FLAG2_RES_FEAR,
         FLAG3_FEATHER | FLAG3_IMPACT, 2},
    };
    for (const power_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row reuses slot 1, and rating records the slot's base kind, so the kind left by
        // the row before is cleared along with the record.
        artifact_rating.art_base_kind[1] = 0;
        artifact_def& a = artifacts[1];
        a = artifact_def{};
        a.tval = static_cast<std::uint8_t>(c.tval);
        a.sval = static_cast<std::uint8_t>(c.sval);
        a.pval = static_cast<std::int16_t>(c.pval);
        a.to_h = static_cast<std::int16_t>(c.to_h);
        a.to_d = static_cast<std::int16_t>(c.to_d);
        a.to_a = static_cast<std::int16_t>(c.to_a);
        a.weight = static_cast<std::int16_t>(c.weight);
        a.flags1 = c.f1;
        a.flags2 = c.f2;
        a.flags3 = c.f3;
        EXPECT_EQ(rate_artifact_power(1), c.expected);
    }
}

TEST_F(power_world, EmptySlotRatesZeroWithoutAKindAndAMissingKindEndsTheProgram)
{
    // No kind has tval 0 and sval 0, so looking one up would end the program.
    EXPECT_EQ(rate_artifact_power(2), 0);
    // Still 0, so the empty slot was rated without recording a kind.
    EXPECT_EQ(artifact_rating.art_base_kind[2], 0);

    artifacts[3].tval = 19;
    artifacts[3].sval = 99;
    try {
        rate_artifact_power(3);
        // Reached only if the call returns instead of throwing.
        FAIL() << "a missing kind must end the program";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Illegal tval(19)/sval(99) value for artifact 3!");
    }
}

TEST_F(power_world, RateAllRecordsKindsAndCountsClasses)
{
    artifacts[1].tval = 19, artifacts[1].sval = 13, artifacts[1].rarity = 7;
    artifacts[2].tval = 23, artifacts[2].sval = 5;
    artifacts[3].tval = 36, artifacts[3].sval = 2;
    rate_all_artifacts();
    EXPECT_EQ(artifact_rating.art_base_kind[1], 1);
    // Level and rarity here come from the base kind, while art_rarity below comes from the
    // artifact's own record.
    EXPECT_EQ(artifact_rating.art_kind_level[1], 5);
    EXPECT_EQ(artifact_rating.art_kind_rarity[2], 3);
    EXPECT_EQ(artifact_rating.art_rarity[1], 7);
    const artifact_class_counts& c = artifact_rating.counts;
    EXPECT_EQ(c.missile, 1);
    EXPECT_EQ(c.melee, 1);
    EXPECT_EQ(c.body, 1);
    EXPECT_EQ(c.other, 5);  // slot 0 and the empty slots
    // 1 + 1 + 1 + 5: the total includes slot 0 and the empty slots.
    EXPECT_EQ(c.total, 8);
}

TEST_F(power_world, MonsterDamageTakesTheStrongestSpellOrBlowsTimesSpeed)
{
    add_race(1, 10, 10, 10, 2, 6);
    // The blow counts at its maximum, 2 * 6 = 12, not at its average.
    EXPECT_EQ(estimate_monster_max_damage(1), 12);
    races[1].spells2 = 1u << 7;  // BA_MANA: 5L + 100
    // 5 * 10 + 100 = 150 replaces the 12 from blows; the two are not added.
    EXPECT_EQ(estimate_monster_max_damage(1), 150);
    races[1].speed = 120;  // twice the energy
    EXPECT_EQ(estimate_monster_max_damage(1), 300);
    // Breath on 30d100 hit points with max hp: 3000 / 3 passes 800, so 266.
    races[1] = monster_def{};
    add_race(1, 10, 30, 100, 0, 0, RF1_FORCE_MAXHP | RF1_NEVER_BLOW);
    races[1].spells1 = RSF1_BR_POIS;
    // The capped 800 is divided by 3 again, giving 266. Fire below isn't cut at 800: 3000 / 3 =
    // 1000, then 1000 / 3 = 333.
    EXPECT_EQ(estimate_monster_max_damage(1), 266);
    races[1].spells1 = RSF1_BR_FIRE;
    EXPECT_EQ(estimate_monster_max_damage(1), 3000 / 9);
    races[1].spells1 = 0;
    EXPECT_EQ(estimate_monster_max_damage(1), 1);  // no blows counted, never below 1
}

TEST_F(power_world, RacePowersNormaliseByTheirLevelAndSlaysWeighThem)
{
    // Race 1 is alone at level 5 and normalises by its own sums; race 2
    // shares level 20 with it; race 0 (no hit points, level 100) rates 1.
    limits.race_count = 3;
    races[0].level = 100;
    add_race(1, 5, 10, 9, 1, 8, 0, RF3_ORC);                            // H 50, D 8
    add_race(2, 20, 20, 9, 2, 10, RF1_FRIENDS, RF3_DRAGON | RF3_EVIL);  // H 100, D 20
    rate_monster_power();
    EXPECT_EQ(artifact_rating.race_power[0], 1);
    EXPECT_EQ(artifact_rating.race_power[1], 1);
    // Level 20: (50 + 100) / 8 hit points and (8 + 20) / 8 damage on average.
    const long long p2 = 100 * 20 * 7 / ((150 / 8) * (28 / 8));
    // With integer steps the divisor is 18 * 3 = 54, so p2 is 14000 / 54 = 259. Dividing in
    // another order would give a different number.
    EXPECT_EQ(artifact_rating.race_power[2], p2);
    EXPECT_EQ(artifact_rating.total_race_power, 2 + p2);

    // A later rule replaces an earlier one: the dragon counts 5, not 3.
    artifacts[1].tval = 23;
    artifacts[1].flags1 = FLAG1_SLAY_ORC | FLAG1_SLAY_DRAGON | FLAG1_KILL_DRAGON;
    // Race 0 matches no slay and counts once, the orc three times and the dragon five times: 1 + 3
    // + 5 * 259 = 1299.
    EXPECT_EQ(compute_slay_multiplier(1), 1 + 3 + 5 * p2);
    // The cache answers by the slay bits, whatever the slot.
    artifacts[2].flags1 = artifacts[1].flags1 | FLAG1_STR;
    // Zeroing the power exposes a recomputation: a fresh sum would be 4, so getting the earlier
    // value again shows that it came from the cache. The real power is put back afterwards for the
    // checks that follow.
    artifact_rating.race_power[2] = 0;
    EXPECT_EQ(compute_slay_multiplier(2), 1 + 3 + 5 * p2);
    artifact_rating.race_power[2] = p2;
    // Brands count unless the race is immune.
    races[1].flags3 |= RF3_IM_FIRE;
    artifacts[3].flags1 = FLAG1_BRAND_FIRE;
    // The terms are in race order: race 0 takes the brand at 3, the immune orc stays at 1, and the
    // dragon adds 3 * 259, for a sum of 781.
    EXPECT_EQ(compute_slay_multiplier(3), 3 + 1 + 3 * p2);

    // The slay part of a melee weapon: slay sum x average dice / total.
    artifacts[3].tval = 23, artifacts[3].sval = 5, artifacts[3].dice_count = 2, artifacts[3].dice_sides = 5;
    artifacts[3].to_d = 9;
    // 2d5 averages 6, so the slay part is 781 * 6 / 261 = 17, and to-damage 9 brings the rating to
    // 26.
    EXPECT_EQ(rate_artifact_power(3), static_cast<int>((4 + 3 * p2) * 6 / (2 + p2)) + 9);
}

TEST_F(power_world, HugeRacePowersStayPositive)
{
    // Hit points are 255 * 255 = 65025 and the two blows together reach 130050. Their product
    // alone, over 8 billion, doesn't fit in 32 bits, so a narrower step could turn the power
    // negative.
    add_race(1, 0, 255, 255, 255, 255, RF1_FORCE_MAXHP | RF1_FRIENDS);
    races[1].blows[1] = races[1].blows[0];
    races[1].speed = 130;
    rate_monster_power();
    EXPECT_GT(artifact_rating.race_power[1], 0);
    artifacts[1].flags1 = FLAG1_SLAY_EVIL;
    // The race isn't evil, so this checks the plain sum of powers for the sign, not a slay
    // multiple.
    EXPECT_GT(compute_slay_multiplier(1), 0);
}

TEST_F(power_world, BowMultipliersBySval)
{
    // In the first five rows the last digit of the sval equals the multiplier, but sval 5 answers
    // 0, so the result can't be taken from that digit alone.
    const int svals[][2] = {{2, 2}, {12, 2}, {13, 3}, {23, 3}, {24, 4}, {5, 0}};
    for (const auto& row : svals) EXPECT_EQ(bow_multiplier_for_sval(row[0]), row[1]) << row[0];
}

}  // namespace
