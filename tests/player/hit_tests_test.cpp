/*
 * Checks the dice and multipliers behind a blow: whether it hits, how strong a critical is, and
 * what slays and brands do to the damage and teach the player. Random results are tested by
 * sampling, either as a rate within a tolerance or as the set of grades that turn up. The slay
 * tests wield a made-up weapon against one monster, pass both to multiply_by_slay and read the
 * damage, the weapon's learned flags and the race's lore. Each test builds its own melee_world,
 * since the player, items and lore are global.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/object_flag_bits.h"
#include "player/hit_tests.h"
#include "player/melee_world.h"

namespace {

using namespace monster_world;

constexpr int TV_SHOT = 16;
constexpr int TV_DIGGER = 20;
constexpr int TV_SWORD = 23;
constexpr int TV_GLOVES = 31;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;

// Measures the share of hits over 20000 draws. At a true rate of 0.275 the standard deviation is
// about 0.003, so the tolerance of 0.015 used by the caller leaves chance failures very unlikely.
double hit_rate(bool (*test)(int, int, bool), int chance, int armour, bool visible)
{
    const int draws = 20000;
    int hits = 0;
    for (int i = 0; i < draws; ++i) hits += test(chance, armour, visible) ? 1 : 0;
    return static_cast<double>(hits) / draws;
}

TEST(HitTests, SureHitsAndMissesComeFromOneDrawAndOnlyTheChanceIsHalvedUnseen)
{
    melee_world w;
    struct hit_case {
        int chance, armour;
        bool visible;
        double expected;
    };
    // The expected rate is 0.05 for the sure hit plus 0.9 times the ordinary chance. Chance 100
    // against armour 100 succeeds on 25 of 100 rolls: 0.05 + 0.9 x 0.25 = 0.275. An unseen target
    // halves 200 to 100, which gives the same rate.
    const hit_case cases[] = {
        {0, 0, true, 0.05},      // no chance: only the sure hit
        {-20, 0, true, 0.05},    //
        {1000, 0, true, 0.95},   // only the sure miss
        {100, 100, true, 0.275}, // needs 75 of 100 beyond the sure tenth
        {100, 100, false, 0.05}, // halved chance 50 never reaches 75
        {1, 0, false, 0.05},     // halves to nothing
        {200, 100, false, 0.275},
    };
    // Missile and melee rolls must follow the same odds, so one table serves both.
    for (auto test : {roll_missile_hit, roll_melee_hit}) {
        for (const hit_case& c : cases) {
            EXPECT_NEAR(hit_rate(test, c.chance, c.armour, c.visible), c.expected, 0.015)
                << c.chance << " vs " << c.armour << (c.visible ? "" : " unseen");
        }
    }
}

// The damage each critical text stands for.
int critical_damage(const std::string& text, int damage)
{
    // For damage 10 the five grades give 25, 35, 45, 55 and 65, all different, so a text paired
    // with the wrong formula is noticed. An unknown text gives -1, which matches none of them.
    if (text == "手ごたえがあった！") return damage * 2 + 5;
    if (text == "かなりの手ごたえがあった！") return damage * 5 / 2 + 10;
    if (text == "会心の一撃だ！") return damage * 3 + 15;
    if (text == "最高の会心の一撃だ！") return damage * 7 / 2 + 20;
    if (text == "比類なき最高の会心の一撃だ！") return damage * 4 + 25;
    return -1;
}

TEST(HitTests, CriticalGradesFollowTheRollAndEachTextMatchesItsDamage)
{
    melee_world w;
    const std::vector<std::string> grades = {"手ごたえがあった！", "かなりの手ごたえがあった！",
                                             "会心の一撃だ！", "最高の会心の一撃だ！",
                                             "比類なき最高の会心の一撃だ！"};
    struct critical_case {
        bool melee;
        int weight, plus;
        // Missiles and melee grade their rolls differently: a missile roll of 1001 to 1500 stays
        // in grade 3, while a melee roll of 1301 to 1950 is wholly grade 5.
        std::vector<int> allowed;  // grades 1..5 that the roll range reaches
    };
    // Melee rolls weight + 1 .. weight + 650 (+ plus x 5), missiles up to + 500.
    const critical_case cases[] = {
        {true, 0, 0, {1, 2}},         // 1..650
        {true, 400, 0, {2, 3, 4}},    // 401..1050
        {true, 0, 150, {3, 4, 5}},    // 751..1400
        {true, 1300, 0, {5}},
        {false, 0, 0, {1, 2}},        // 1..500
        {false, 900, 0, {2, 3}},      // 901..1400
        {false, 1000, 0, {3}},
    };
    player.hit_bonus = 2000;  // every blow is a critical
    for (const critical_case& c : cases) {
        // Six entries let grades 1 to 5 index directly; entry 0 is unused.
        std::vector<bool> seen(6, false);
        // Repeated rolls give each reachable grade many chances to appear, because the final loop
        // requires the allowed grades to be seen as well as the others to be absent.
        for (int i = 0; i < 400; ++i) {
            // Restarting the log makes the count 0 before each roll, so the message at age 0 must
            // belong to this blow.
            free_message_log();
            init_message_log();
            int before = 0;
            int damage = c.melee ? apply_melee_critical(c.weight, c.plus, 10)
                                 : apply_missile_critical(c.weight, c.plus, 10);
            ASSERT_EQ(count_logged_messages(), before + 1);
            std::string text = get_logged_message_text(0);
            EXPECT_EQ(damage, critical_damage(text, 10)) << text;
            for (int g = 1; g <= 5; ++g)
                if (text == grades[g - 1]) seen[g] = true;
        }
        for (int g = 1; g <= 5; ++g) {
            bool allowed = false;
            for (int a : c.allowed) allowed |= a == g;
            EXPECT_EQ(seen[g], allowed) << (c.melee ? "melee " : "missile ") << c.weight
                                        << "+" << c.plus << " grade " << g;
        }
    }
}

TEST(HitTests, AWeakBlowIsRarelyCriticalAndSaysNothingThen)
{
    melee_world w;
    player.level = 1;
    int criticals = 0;
    for (int i = 0; i < 2000; ++i) {
        int before = count_logged_messages();
        int damage = apply_melee_critical(10, 0, 7);
        // The log is the only sign of a critical: with no message the damage must come back
        // unchanged.
        if (count_logged_messages() == before)
            EXPECT_EQ(damage, 7);
        else
            ++criticals;
    }
    // power 13 of 5000
    EXPECT_LT(criticals, 20);
}

struct slay_case {
    const char* what;
    int tval;
    std::uint32_t object_flags;
    std::uint32_t race_flags3;
    bool in_water;
    bool visible;
    int expected;  // damage 10 multiplied
};

// Only the best single factor counts: slay evil and slay orc together still give 30 from 10, not a
// sum or product. Objects such as the ring keep the plain damage even with matching flags.
TEST(HitTests, TheBestSlayOrBrandMultipliesOnlyObjectsThatCanSlay)
{
    const slay_case cases[] = {
        {"orc slain", TV_SWORD, FLAG1_SLAY_ORC, RF3_ORC, false, true, 30},
        {"unseen orc still slain", TV_SWORD, FLAG1_SLAY_ORC, RF3_ORC, false, false, 30},
        {"a ring never slays", TV_RING, FLAG1_SLAY_ORC | FLAG1_BRAND_FIRE, RF3_ORC, false, true,
         10},
        {"highest of two", TV_SWORD, FLAG1_SLAY_EVIL | FLAG1_SLAY_ORC, RF3_ORC | RF3_EVIL, false,
         true, 30},
        {"slay of another kind", TV_SWORD, FLAG1_SLAY_TROLL, RF3_ORC, false, true, 10},
        {"natural: plants", TV_DIGGER, FLAG1_SLAY_NATURAL, RF3_PLANT, false, true, 20},
        {"kill dragon", TV_STAFF, FLAG1_KILL_DRAGON, RF3_DRAGON, false, true, 50},
        {"kill undead", TV_SWORD, FLAG1_KILL_UNDEAD | FLAG1_SLAY_UNDEAD, RF3_UNDEAD, false, true,
         50},
        {"fire", TV_GLOVES, FLAG1_BRAND_FIRE, 0, false, true, 30},
        {"fire in water", TV_GLOVES, FLAG1_BRAND_FIRE, 0, true, true, 20},
        {"lightning in water", TV_SWORD, FLAG1_BRAND_ELEC, 0, true, true, 40},
        {"cold in water", TV_SWORD, FLAG1_BRAND_COLD, 0, true, true, 40},
        {"acid in water", TV_SHOT, FLAG1_BRAND_ACID, 0, true, true, 20},
        {"acid on nexus resister", TV_SHOT, FLAG1_BRAND_ACID, RF3_RES_NEXU, false, true, 20},
        {"poison", TV_SWORD, FLAG1_BRAND_POIS, 0, true, true, 30},
        {"immune to fire", TV_SWORD, FLAG1_BRAND_FIRE, RF3_IM_FIRE, false, true, 10},
        {"immune to one brand of two", TV_SWORD, FLAG1_BRAND_FIRE | FLAG1_BRAND_COLD,
         RF3_IM_FIRE, true, true, 40},
        {"brand beats slay", TV_SWORD, FLAG1_SLAY_EVIL | FLAG1_BRAND_POIS, RF3_EVIL, false, true,
         30},
    };
    for (const slay_case& c : cases) {
        // A new world for each case keeps flags, lore and terrain from carrying over into the next
        // one.
        melee_world w;
        w.races[PLAIN].flags3 = c.race_flags3;
        int index = w.foe(PLAIN);
        // Deep water changes the brand factors: fire drops from 30 to 20, while cold and lightning
        // give 40.
        if (c.in_water) grid_terrain[10][11] = DEEP_WATER;
        monster_list[index].visible = c.visible ? 1 : 0;
        item& weapon = w.carry(INVEN_WIELD, w.kind(c.tval, 1, 1, 50, c.object_flags));
        EXPECT_EQ(multiply_by_slay(weapon, 10, monster_list[index]), c.expected) << c.what;
    }
}

TEST(HitTests, SlaysAreLearnedWithTheRaceOnlyWhileTheMonsterIsSeen)
{
    melee_world w;
    w.races[ORC_WOMAN].flags3 |= RF3_EVIL;
    int index = w.foe(ORC_WOMAN);
    item& weapon = w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 50, FLAG1_SLAY_ORC));

    // Damage does not depend on sight, but learning does: an unseen monster must leave the item's
    // flags and the race's lore untouched.
    monster_list[index].visible = 0;
    multiply_by_slay(weapon, 40, monster_list[index]);
    for (int word = 0; word < item_flag_words; ++word) {
        EXPECT_EQ(weapon.has_flags[word], 0u);
        EXPECT_EQ(weapon.lacks_flags[word], 0u);
    }
    EXPECT_EQ(lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS3], 0u);

    // Damage 40 makes every lacked-flag lesson certain (2 x 40 and 3 x 40).
    monster_list[index].visible = 1;
    multiply_by_slay(weapon, 40, monster_list[index]);
    EXPECT_EQ(weapon.has_flags[0], FLAG1_SLAY_ORC);
    // The race is evil as well, but a weapon without slay evil does not reveal that in the lore.
    // The lesson goes to the item instead, as a flag it is known to lack.
    EXPECT_EQ(lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS3], RF3_ORC);
    const std::uint32_t lacked = FLAG1_SLAY_EVIL | FLAG1_BRAND_ACID | FLAG1_BRAND_ELEC |
                                 FLAG1_BRAND_FIRE | FLAG1_BRAND_COLD | FLAG1_BRAND_POIS;
    // The match is exact, so slays this blow could not test, such as the one against trolls, must
    // stay undecided.
    EXPECT_EQ(weapon.lacks_flags[0], lacked);
}

TEST(HitTests, AKillWeaponTeachesItsKillOnlyByChanceGrowingWithDamage)
{
    melee_world w;
    w.races[PLAIN].flags3 = RF3_DRAGON;
    int index = w.foe(PLAIN);
    int kind = w.kind(TV_SWORD, 1, 1, 50, FLAG1_KILL_DRAGON);
    int taught_kill = 0;
    for (int i = 0; i < 50; ++i) {
        // Carrying the kind again puts a new item in the wielded slot, so each blow starts with
        // nothing learned.
        item& weapon = w.carry(INVEN_WIELD, kind);
        EXPECT_EQ(multiply_by_slay(weapon, 100, monster_list[index]), 500);
        EXPECT_TRUE(weapon.has_flags[0] & FLAG1_KILL_DRAGON);
        item& fresh = w.carry(INVEN_WIELD, kind);
        // The factor of 5 applies whether or not it is recognised: 2 becomes 10, but so small a
        // blow usually teaches only the weaker slay flag.
        EXPECT_EQ(multiply_by_slay(fresh, 2, monster_list[index]), 10);
        if (fresh.has_flags[0] & FLAG1_KILL_DRAGON)
            ++taught_kill;
        else
            EXPECT_EQ(fresh.has_flags[0], FLAG1_SLAY_DRAGON);
    }
    EXPECT_LT(taught_kill, 10);
    EXPECT_EQ(lore_of(PLAIN)->known_flags[LORE_FLAGS3], RF3_DRAGON);
}

TEST(HitTests, AnImmuneSeenRaceTeachesTheBrandAndItsImmunity)
{
    melee_world w;
    w.races[PLAIN].flags3 = RF3_IM_FIRE | RF3_RES_NEXU;
    int index = w.foe(PLAIN);
    item& weapon =
        w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 50, FLAG1_BRAND_FIRE | FLAG1_BRAND_ACID));
    // Fire adds nothing against the immune race, so the 2 comes from acid, at the factor of 2 that
    // a nexus resister takes.
    EXPECT_EQ(multiply_by_slay(weapon, 1, monster_list[index]), 2);
    // A brand that had no effect is still learned, and the immunity that stopped it enters the
    // lore together with the nexus resistance.
    EXPECT_EQ(weapon.has_flags[0], FLAG1_BRAND_FIRE | FLAG1_BRAND_ACID);
    EXPECT_EQ(lore_of(PLAIN)->known_flags[LORE_FLAGS3], RF3_IM_FIRE | RF3_RES_NEXU);
}

}  // namespace
