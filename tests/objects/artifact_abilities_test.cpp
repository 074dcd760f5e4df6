// The pieces a rebuilt artifact is made of: the weighted draw, the adders,
// the pval bump, the curses, the flags that rule each other out, the base
// kind tables, and a run over data too thin for the class quota.

#include "objects/artifact_abilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/artifact_base_kinds.h"
#include "objects/artifact_generator.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Each test starts with empty frequency and weight tables and the quick generator seeded with 1,
// so it sets only the abilities it needs and its draws repeat. The generator's earlier state is
// kept in `saved` and given back afterwards.
class ArtifactAbilities : public testing::Test {
protected:
    quick_random_saved saved{};

    void SetUp() override
    {
        std::memset(ability_frequency, 0, sizeof ability_frequency);
        std::memset(ability_weights, 0, sizeof ability_weights);
        saved = start_quick_random(1);
    }
    void TearDown() override { stop_quick_random(saved); }

    // Takes any tval, not just a weapon's: the tests also pass 31 for gloves. Everything not set
    // here is zero, so a flag or bonus found later was put there by the test or the code under
    // test.
    static artifact_def weapon(int tval)
    {
        artifact_def a{};
        a.tval = static_cast<std::uint8_t>(tval);
        a.sval = 1;
        a.weight = 100;
        return a;
    }
};

TEST_F(ArtifactAbilities, NoPositiveWeightGrantsNothingAndDrawsNothing)
{
    ability_frequency[ABILITY_WEAPON_TO_H] = -10;  // the survey can push these below zero
    ability_frequency[ABILITY_WEAPON_TO_D] = 4;
    artifact_def a = weapon(23);
    weigh_abilities_for_kind(a);
    // The last weight is the total over all abilities, here -10 + 4 = -6. A total that isn't
    // positive leaves nothing to draw from.
    EXPECT_EQ(ability_weights[ARTIFACT_ABILITY_COUNT - 1], -6);
    // A known state, so that the last check can show that neither the pick nor the grant used up a
    // random number.
    random_state.quick_state = 42;
    EXPECT_EQ(pick_weighted_ability(), NO_ARTIFACT_ABILITY);
    artifact_def before = a;
    grant_weighted_ability(a);
    EXPECT_EQ(std::memcmp(&before, &a, sizeof a), 0);
    EXPECT_EQ(random_state.quick_state, 42u);
}

TEST_F(ArtifactAbilities, WeightsTakeOnlyTheClassesGroups)
{
    // With a frequency of 1 for each ability, the total weight is simply the number of abilities
    // open to the class.
    for (int i = 0; i < ARTIFACT_ABILITY_COUNT; i++) ability_frequency[i] = 1;
    struct expectation {
        int tval;
        int weighted;  // abilities whose group holds the class
    };
    // Missile: 0, 1, 2, 3, 73, 76 and the 30 for all (39 to 68).  Edged:
    // the weapon pair, eight melee, 73, 75 and all.  Gloves: the non-weapon
    // four, the armour one, three glove ones and all.
    for (expectation e : {expectation{19, 36}, expectation{23, 42}, expectation{31, 38}}) {
        weigh_abilities_for_kind(weapon(e.tval));
        EXPECT_EQ(ability_weights[ARTIFACT_ABILITY_COUNT - 1], e.weighted) << e.tval;
    }
    // Every weighted draw lands on an ability of the class.
    artifact_def gloves = weapon(31);
    weigh_abilities_for_kind(gloves);
    for (int n = 0; n < 500; n++) {
        // NO_ARTIFACT_ABILITY would be no valid index for the group lookup, so the range is
        // asserted before the group is asked for.
        int ability = pick_weighted_ability();
        ASSERT_LT(ability, ARTIFACT_ABILITY_COUNT);
        EXPECT_TRUE(group_includes_tval(group_of_ability(ability), 31)) << ability;
    }
}

TEST_F(ArtifactAbilities, WisdomBlessesPolearmsAndBladesOnly)
{
    ability_frequency[39] = 5;  // a random stat, the only weighted ability
    for (int tval : {21, 22, 23}) {
        artifact_def a = weapon(tval);
        // Five of the six stats are already there, so the random stat can only be wisdom and the
        // result doesn't depend on the seed.
        a.flags1 = FLAG1_STR | FLAG1_INT | FLAG1_DEX | FLAG1_CON | FLAG1_CHR;
        weigh_abilities_for_kind(a);
        grant_weighted_ability(a);
        EXPECT_TRUE(a.flags1 & FLAG1_WIS) << tval;
        EXPECT_GT(a.pval, 0) << tval;
        // Wisdom brings the blessing for 22 and 23 but not for 21, though all three get the stat
        // and a positive pval.
        EXPECT_EQ((a.flags3 & FLAG3_BLESSED) != 0, tval != 21) << tval;
    }
}

TEST_F(ArtifactAbilities, AddersWithNothingLeftToAddEnd)
{
    // An adder and the flags that already hold everything it could choose from. An adder that kept
    // drawing until it found a new flag would never return here.
    struct full_case {
        void (*adder)(artifact_def&);
        std::uint32_t f1, f2, f3;
    };
    const full_case cases[] = {
        {grant_random_stat, FLAG1_STR | FLAG1_INT | FLAG1_WIS | FLAG1_DEX | FLAG1_CON | FLAG1_CHR, 0, 0},
        {grant_random_sustain, 0, 0x3F, 0},
        {grant_random_low_resist, 0, FLAG2_RES_ACID | FLAG2_RES_ELEC | FLAG2_RES_FIRE | FLAG2_RES_COLD, 0},
        {grant_random_high_resist, 0, 0xFFFu << 20, 0},
        {grant_random_slay, 0xFFFF0000u, 0, 0},
        {grant_slay_telepathy, 0, 0, 0},  // no slay to match
        {grant_random_telepathy, 0, 0, FLAG3_TELEPATHY},
        {grant_str, FLAG1_STR, 0, 0},
    };
    ability_frequency[56] = 5;
    for (const full_case& c : cases) {
        artifact_def a = weapon(23);
        a.flags1 = c.f1;
        a.flags2 = c.f2;
        a.flags3 = c.f3;
        artifact_def before = a;
        c.adder(a);
        // Compares the whole record, so a pval bumped without a new flag would fail too.
        EXPECT_EQ(std::memcmp(&before, &a, sizeof a), 0);
    }
}

TEST_F(ArtifactAbilities, AddersSetTheirFlagAndBumpOnlyStats)
{
    // Only the orc slay is set, so the matching telepathy must be the orc one and the troll bit
    // must stay clear.
    artifact_def a = weapon(23);
    a.flags1 = FLAG1_SLAY_ORC;
    grant_slay_telepathy(a);
    EXPECT_EQ(a.flags3 & (FLAG3_ESP_ORC | FLAG3_ESP_TROLL), FLAG3_ESP_ORC);
    grant_random_sustain(a);
    EXPECT_NE(a.flags2 & 0x3F, 0u);
    // A sustain needs no bonus, so pval is still 0 here and the speed grant below makes the first
    // bump, to between 1 and 4.
    EXPECT_EQ(a.pval, 0);
    grant_speed(a);
    EXPECT_TRUE(a.flags1 & FLAG1_SPEED);
    EXPECT_GE(a.pval, 1);
    EXPECT_LE(a.pval, 4);
    a.dice_count = 8;
    grant_extra_dice(a);
    EXPECT_EQ(a.dice_count, 9);
    grant_lighter_weight(a);
    EXPECT_EQ(a.weight, 90);
    a.to_h = 10;
    grant_to_hit(a);  // below 16 it always rises
    EXPECT_GE(a.to_h, 11);
    EXPECT_LE(a.to_h, 16);
    EXPECT_TRUE(a.flags3 & FLAG3_SHOW_MODS);
}

TEST_F(ArtifactAbilities, PvalBumpsByOneAtMostAndStartsSmall)
{
    // The starting pval and flags, then the lowest and highest pval allowed after a single bump,
    // both included.
    struct bump_case {
        int pval;
        std::uint32_t f1;
        int low, high;
    };
    // From 0 the first bump gives 1 to 4, but at most 3 with extra blows, might or shots. After
    // that the value moves by one, away from zero, or stays: -2 may become -3, and 2 may become 3.
    const bump_case cases[] = {
        {0, 0, 1, 4},
        {0, FLAG1_BLOWS, 1, 3},
        {0, FLAG1_MIGHT | FLAG1_SHOTS, 1, 3},
        {-2, 0, -3, -2},
        {2, 0, 2, 3},
        {1, 0, 2, 2},  // one in 1: always
    };
    for (const bump_case& c : cases) {
        for (std::uint32_t seed = 1; seed < 200; seed++) {
            // Multiplying by an odd number modulo 2^32 never maps two seeds to the same state, so
            // each round starts from a different one.
            random_state.quick_state = seed * 2654435761u;
            artifact_def a = weapon(23);
            a.pval = static_cast<std::int16_t>(c.pval);
            a.flags1 = c.f1;
            bump_artifact_pval(a);
            ASSERT_GE(a.pval, c.low) << c.pval;
            ASSERT_LE(a.pval, c.high) << c.pval;
        }
    }
}

TEST_F(ArtifactAbilities, RedundantFlagsAreDropped)
{
    // The last three fields are the flags that must go. The checks demand that all the others
    // stay, so dropping too much fails as well as dropping too little.
    struct drop_case {
        int pval;
        std::uint32_t f1, f2, f3;
        std::uint32_t gone1, gone2, gone3;
    };
    // Several rows turn on the sign of pval. At -1, strength stays as a penalty while extra blows
    // and the strength sustain go, and the dexterity sustain stays because dexterity isn't
    // lowered. The same strength, blows and strength sustain at pval 1 lose nothing.
    const drop_case cases[] = {
        {1, FLAG1_STEALTH, 0, FLAG3_AGGRAVATE, FLAG1_STEALTH, 0, 0},
        {0, 0, FLAG2_IM_FIRE | FLAG2_RES_FIRE | FLAG2_RES_COLD, 0, 0, FLAG2_RES_FIRE, 0},
        {-1, FLAG1_STR | FLAG1_BLOWS, FLAG2_SUST_STR | FLAG2_SUST_DEX, 0, FLAG1_BLOWS, FLAG2_SUST_STR, 0},
        {1, FLAG1_STR | FLAG1_BLOWS, FLAG2_SUST_STR, 0, 0, 0, 0},
        {0, 0, 0, FLAG3_LIGHT_CURSE | FLAG3_BLESSED, 0, 0, FLAG3_BLESSED},
        {0, FLAG1_KILL_DRAGON | FLAG1_SLAY_DRAGON | FLAG1_SLAY_DEMON, 0, 0, FLAG1_SLAY_DRAGON, 0, 0},
        {0, 0, 0, FLAG3_DRAIN_EXP | FLAG3_HOLD_LIFE | FLAG3_REGEN, 0, 0, FLAG3_HOLD_LIFE},
        {0, 0, 0, FLAG3_DRAIN_HP | FLAG3_REGEN, 0, 0, FLAG3_REGEN},
    };
    for (const drop_case& c : cases) {
        artifact_def a = weapon(23);
        a.pval = static_cast<std::int16_t>(c.pval);
        a.flags1 = c.f1;
        a.flags2 = c.f2;
        a.flags3 = c.f3;
        drop_redundant_artifact_flags(a);
        EXPECT_EQ(a.flags1, c.f1 & ~c.gone1);
        EXPECT_EQ(a.flags2, c.f2 & ~c.gone2);
        EXPECT_EQ(a.flags3, c.f3 & ~c.gone3);
    }
}

TEST_F(ArtifactAbilities, CursesAlwaysCurseAndOnlyTurnBonusesNegative)
{
    int heavy_first = 0, heavy_second = 0, flipped = 0;
    for (std::uint32_t seed = 1; seed <= 400; seed++) {
        random_state.quick_state = seed * 40503u;
        artifact_def a = weapon(23);
        a.pval = 2;
        a.to_h = 5;
        a.to_d = 6;
        a.to_a = 7;
        lay_curses_on_artifact(a);
        ASSERT_TRUE(a.flags3 & FLAG3_LIGHT_CURSE);
        heavy_first += (a.flags3 & FLAG3_HEAVY_CURSE) != 0;
        EXPECT_TRUE(a.pval == 2 || a.pval == -2);
        EXPECT_TRUE(a.to_h == 5 || a.to_h == -5);
        EXPECT_TRUE(a.to_d == 6 || a.to_d == -6);
        EXPECT_TRUE(a.to_a == 7 || a.to_a == -7);
        flipped += a.pval < 0;
        // Clears the heavy curse so that the second count shows only what the second call adds.
        // The light curse stays, which is what makes the artifact count as already cursed.
        a.flags3 &= ~FLAG3_HEAVY_CURSE;
        std::int16_t pval = a.pval;
        lay_curses_on_artifact(a);
        heavy_second += (a.flags3 & FLAG3_HEAVY_CURSE) != 0;
        // A pval that is already negative must not be turned back to positive by another curse.
        EXPECT_TRUE(pval < 0 ? a.pval == pval : (a.pval == pval || a.pval == -pval));
    }
    // One in 4 the first time, one in 2 once cursed; a positive pval turns half the time.
    EXPECT_GT(heavy_first, 60);
    // Of 400 artifacts, about 100 should be heavily cursed the first time and 200 the second. The
    // bounds leave 40 and 50 either way, more than four standard deviations, and the fixed states
    // make the counts the same in each run.
    EXPECT_LT(heavy_first, 140);
    EXPECT_GT(heavy_second, 150);
    EXPECT_LT(heavy_second, 250);
    EXPECT_GT(flipped, 150);
    EXPECT_LT(flipped, 250);
}

TEST(ArtifactBaseKinds, TheLevelRollPicksTheClassesKind)
{
    struct roll_case {
        int tval, g;
        int want_tval, want_sval;
    };
    // Many rows sit on either side of a threshold. Some classes also change with the roll: 32
    // becomes 33 from 50 on, and 36 gives 36 up to 19, 37 from 20 to 70 and 38 from 71.
    const roll_case cases[] = {
        {19, -40, 19, 2},  {19, 9, 19, 2},    {19, 10, 19, 12},  {19, 60, 19, 23},  {19, 90, 19, 24},
        {20, 100, 20, 3},  {20, 120, 20, 6},  {20, 60, 20, 5},   {21, 2, 21, 2},    {21, 99, 21, 16},
        {21, 100, 21, 18}, {21, 130, 21, 20}, {22, 96, 22, 25},  {22, 115, 22, 28}, {22, 130, 22, 30},
        {23, -6, 23, 1},   {23, -5, 23, 2},   {23, 0, 23, 4},    {23, 64, 23, 25},  {23, 90, 23, 28},
        {30, 14, 30, 2},   {30, 59, 30, 3},   {30, 60, 30, 6},   {31, 15, 31, 2},   {32, 49, 32, 6},
        {32, 50, 33, 10},  {32, 90, 33, 12},  {34, 119, 34, 5},  {34, 120, 34, 10}, {35, 99, 35, 1},
        {35, 100, 35, 6},  {36, -1, 36, 1},   {36, 19, 36, 11},  {36, 20, 37, 1},   {36, 70, 37, 30},
        {36, 71, 38, 1},   {36, 121, 38, 20}, {36, 122, 38, 30},
    };
    for (const roll_case& c : cases) {
        // Passed by reference and possibly changed by the call, so the table's own value is copied
        // first.
        int tval = c.tval;
        EXPECT_EQ(base_sval_for_roll(tval, c.g), c.want_sval) << c.tval << " g " << c.g;
        EXPECT_EQ(tval, c.want_tval) << c.tval << " g " << c.g;
    }
    // A class without a base kind table gives -1 instead of an sval.
    int tval = 45;
    EXPECT_EQ(base_sval_for_roll(tval, 10), -1);
}

// Data with no artifact that can be rebuilt into the classes the quota
// wants: the passes stop, the table still grows to 256.
TEST(ArtifactGenerator, AQuotaThatCannotHoldDoesNotHang)
{
    limits_def limits{};
    // These lengths must agree with the counts put into `limits` below, because the game reads the
    // tables through bare pointers. The entries not filled in stay zero.
    std::vector<object_def> kinds(3);
    std::vector<artifact_def> artifacts(4);
    std::vector<monster_def> races(2);
    // Names are offsets into this pool: "Lamp" starts at 1 and ends with its zero at 5, so "Lampe"
    // starts at 6.
    char pool[] = "\0Lamp\0Lampe";
    kinds[1].tval = 39;
    kinds[1].sval = 1;
    kinds[1].alloc_rarity[0] = 1;
    artifacts[1].tval = 39;
    artifacts[1].sval = 1;
    artifacts[1].name = 1;
    artifacts[1].display_name = 6;
    artifacts[1].to_d = 4;
    races[1].level = 1;
    races[1].hit_dice = 2;
    races[1].hit_sides = 3;
    races[1].speed = 110;
    limits.kind_count = 3;
    limits.artifact_count = 4;
    limits.race_count = 2;
    limits_record = &limits;
    object_defs = kinds.data();
    artifact_defs = artifacts.data();
    monster_defs = races.data();
    artifact_names = pool;
    player_options = {};
    player_options.options[OPT_adult_rand_artifacts] = 1;

    run_artifact_randomizer(5);
    EXPECT_EQ(limits.artifact_count, 256);
    // The quota still fails, which shows that the run gave up on it and returned.
    EXPECT_FALSE(check_artifact_class_quota());
    // Read through the global, because the local vector has only four records while the count is
    // now 256.
    const artifact_def& lamp = artifact_defs[1];
    EXPECT_EQ(lamp.tval, 39);
    EXPECT_EQ(lamp.sval, 1);
    EXPECT_TRUE(lamp.flags3 & FLAG3_INSTA_ART);
    EXPECT_EQ(random_state.quick_mode, 1);  // as it was before the run

    // The globals point at locals of this test and must not outlive them.
    limits_record = nullptr;
    object_defs = nullptr;
    artifact_defs = nullptr;
    monster_defs = nullptr;
    artifact_names = nullptr;
    player_options = {};
}

}  // namespace
