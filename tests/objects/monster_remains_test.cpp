/*
 * Checks which drops, corpses and body parts a monster race can leave, mostly through tables of
 * cases that each add a race and compare one answer. The routines under test take part of their
 * input from globals: the drop tests set the race in drop_race, the part tests set the kind in
 * part_kind, and wounds read a record of the monster list. These therefore have to be filled in
 * before each call. Where the outcome is random, a test repeats the call and compares the set of
 * results seen.
 */
#include "objects/monster_remains.h"

#include <gtest/gtest.h>

#include <set>

#include "monsters/monster_record.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "objects/object_generation_world.h"
#include "objects/object_generation.h"

namespace {

// Mask for one body flag; n has to lie between 0 and 31 for the shift to be defined.
constexpr std::uint32_t bit(int n)
{
    return 1u << n;
}

class MonsterRemains : public ::testing::Test {
protected:
    object_generation_world world;
    // A shorthand into world, which is declared first so that the reference binds to a member that
    // already exists.
    item_world& objects = world.objects;

    void SetUp() override { world.set_up(); }
    void TearDown() override { world.tear_down(); }

    // Adds a kind and then sets its weight on the record, since the drop rules also judge by
    // weight.
    int kind(int tval, int sval, int weight = 10)
    {
        int k = objects.add_kind(tval, sval);
        objects.kinds[k].weight = static_cast<std::int16_t>(weight);
        return k;
    }
};

// The same tval can pass or fail depending on the race's flags and the kind's weight. With bit 20
// set, tval 21 passes at weight 150 for a plain race, but fails at 200 for a priest and at 69 for
// a warrior.
TEST_F(MonsterRemains, RaceDropsFollowBodyFlagsAndTheirExceptions)
{
    struct drop_case {
        char symbol;
        std::uint32_t body, f1, f2;
        int tval, weight;
        bool drops;
    };
    // clang-format off
    const drop_case cases[] = {
        {'o', bit(20), 0, 0, 21, 150, true},
        {'o', 0, 0, 0, 21, 150, false},
        {'o', bit(20), 0, RF2_PRIEST, 21, 200, false},          // too heavy for a caster
        {'o', bit(20), 0, RF2_WARRIOR, 21, 69, false},          // too light for a warrior
        {'o', bit(20), 0, RF2_PRIEST, 22, 100, false},          // no blades for priests
        {'o', bit(20), 0, RF2_PRIEST | RF2_MAGE, 22, 100, true},
        {'o', bit(22), 0, RF2_WARRIOR, 36, 50, false},
        {'o', bit(22), 0, 0, 36, 50, true},
        {'=', 0, 0, 0, 45, 1, true},                            // rings by symbol
        {'o', bit(25), 0, 0, 45, 1, true},
        {'?', 0, 0, 0, 70, 1, true},
        {'!', 0, 0, 0, 75, 1, true},
        {'o', 0, 0, RF2_HAS_LITE, 39, 1, true},
        {'p', bit(27), 0, 0, 90, 1, false},                     // "p" without MAGE
        {'p', bit(27), 0, RF2_MAGE, 90, 1, true},
        {'q', bit(27), 0, 0, 91, 1, false},
        {'o', bit(27), 0, RF2_MAGE, 91, 1, false},
        {'o', bit(29), 0, 0, 80, 1, true},
        {'o', ~0u, 0, 0, 99, 1, false},                         // no rule for the tval
        {'o', bit(28), RF1_DROP_GOOD, 0, 75, 1, false},         // not a good potion
    };
    // clang-format on
    for (const drop_case& c : cases) {
        // The race under test reaches kind_in_race_drop only through this global, so it is set
        // before the question is asked.
        drop_race = static_cast<std::int16_t>(world.add_race(c.symbol, c.body, c.f1, c.f2));
        int k = kind(c.tval, 1, c.weight);
        // The message names symbol, tval and weight, because a failure inside the loop would not
        // otherwise tell which row broke.
        EXPECT_EQ(kind_in_race_drop(k), c.drops)
            << c.symbol << " tval " << c.tval << " weight " << c.weight;
    }
}

// Here the roles are turned round: the kind sits in the global part_kind and the race is the
// argument. Several rows come in pairs that differ in one respect, such as tval 8 with bit 3
// alone, which fails, and with bits 3 and 15, which fits.
TEST_F(MonsterRemains, PartKindsNeedTheirRace)
{
    struct part_case {
        int tval, sval;
        char symbol;
        std::uint32_t body, f1, f2, f3;
        const char* name;
        bool fits;
    };
    // clang-format off
    const part_case cases[] = {
        {1, 1, 'o', bit(0), 0, 0, 0, "orc", true},
        {1, 1, 'o', bit(0), RF1_UNIQUE, 0, 0, "orc", false},   // no unique bodies
        {1, 4, 'o', bit(1), 0, 0, 0, "orc", false},
        {6, 12, 'o', bit(30), 0, 0, 0, "orc", true},
        {8, 1, 'o', bit(3), 0, 0, 0, "orc", false},             // a body without skin
        {8, 1, 'o', bit(3) | bit(15), 0, 0, 0, "orc", true},
        {9, 1, 'S', bit(11) | bit(31), 0, 0, 0, "spider", false},
        {9, 2, 'S', bit(11), 0, 0, 0, "spider", false},
        {9, 2, 'S', bit(11) | bit(31), 0, 0, 0, "spider", true},
        {9, 3, 'd', bit(12), 0, 0, RF3_DRAGON, "red dragon", false},
        {9, 3, 'd', bit(12), 0, 0, RF3_DRAGON, "baby red dragon", true},
        {9, 3, 'z', bit(12), 0, 0, RF3_UNDEAD, "zombie", false},
        {2, 1, 'E', 0, 0, 0, 0, "spirit", true},
        {2, 1, 'p', 0, 0, 0, 0, "man", false},
        {2, 2, 'p', 0, 0, 0, 0, "man", true},
        {2, 4, 'C', 0, 0, 0, RF3_ANIMAL, "dog", true},
        {11, 1, 'p', 0, 0, 0, 0, "man", false},                 // statues are of uniques
        {11, 1, 'p', 0, RF1_UNIQUE, 0, 0, "man", true},
        {12, 1, 'p', 0, 0, RF2_STUPID, 0, "man", false},
        {12, 1, 'p', 0, 0, 0, 0, "man", true},
    };
    // clang-format on
    for (const part_case& c : cases) {
        int race = world.add_race(c.symbol, c.body, c.f1, c.f2, c.f3, c.name);
        part_kind = kind(c.tval, c.sval);
        EXPECT_EQ(race_fits_part_kind(race), c.fits) << c.tval << "/" << c.sval << " " << c.name;
    }
    // A bottle of sval 2 holds only a race without spells.
    int caster = world.add_race('p', 0);
    // The spell flags go straight into the race record. The race otherwise resembles the "man" row
    // that fits the same bottle, so the spell is what turns it down.
    world.races[caster].spells2 = 1;
    part_kind = kind(2, 2);
    EXPECT_FALSE(race_fits_part_kind(caster));
}

// When several body flags are set, the rows fix which one wins. Bits 3 and 1 together give 6/1,
// bits 1 and 0 give 1/3, and bit 0 alone gives 1/1.
TEST_F(MonsterRemains, RemainsAndPartsByBodyFlags)
{
    for (auto [tval, sval] : {std::pair{1, 1}, {1, 3}, {1, 4}, {3, 6}, {3, 7}, {3, 8}, {6, 1},
                              {6, 2}, {6, 3}, {6, 4}, {6, 6}, {6, 7}, {6, 12}, {8, 1}, {8, 2},
                              {8, 3}, {8, 4}, {9, 2}, {11, 1}}) {
        kind(tval, sval, 100);
    }
    // The wound cases need a monster record to read, and they use slot 1.
    allocate_monster_list(4);

    using maker = bool (*)(item&, int);
    // make_wound_part takes a monster index where the other makers take a race. This adapter
    // stores the race in monster 1 and passes that index, and as it captures nothing it converts
    // to the same function pointer type.
    auto wound = [](item& object, int race) {
        monster_list[1].race = static_cast<std::int16_t>(race);
        return make_wound_part(object, 1);
    };
    struct remains_case {
        char symbol;
        std::uint32_t body, f3;
        maker make;
        int tval, sval;  // 0: nothing
    };
    // clang-format off
    const remains_case cases[] = {
        {'o', bit(3) | bit(1), 0, make_race_remains, 6, 1},
        {'o', bit(1) | bit(0), 0, make_race_remains, 1, 3},
        {'o', bit(0), 0, make_race_remains, 1, 1},
        {'o', bit(31), 0, make_race_remains, 9, 2},
        {'o', bit(3), RF3_HURT_ROCK, make_race_remains, 11, 1},
        {'o', bit(2), 0, make_race_remains, 0, 0},
        {'<', 0, 0, make_race_remains, 3, 7},
        {'o', bit(4), 0, make_killing_blow_part, 6, 2},
        {'o', bit(5), 0, make_killing_blow_part, 0, 0},
        {'o', bit(30) | bit(5), 0, make_heavy_wound_part, 6, 12},
        {'o', bit(5), 0, make_heavy_wound_part, 6, 3},
        {'o', 0, 0, make_heavy_wound_part, 0, 0},
        {'<', 0, 0, make_heavy_wound_part, 3, 8},
        {'o', bit(11) | bit(12), 0, wound, 8, 1},
        {'o', bit(14) | bit(13), 0, wound, 8, 4},
        {'o', bit(12), 0, wound, 8, 2},
        {'o', 0, 0, wound, 0, 0},
        {'<', 0, 0, wound, 3, 6},
    };
    // clang-format on
    for (const remains_case& c : cases) {
        int race = world.add_race(c.symbol, c.body, 0, 0, c.f3);
        item made{};
        bool ok = c.make(made, race);
        // A row with tval 0 expects the maker to report failure; its item is then not examined.
        EXPECT_EQ(ok, c.tval != 0) << c.symbol << " " << c.body;
        if (!ok) continue;
        EXPECT_EQ(made.tval, c.tval) << c.body;
        EXPECT_EQ(made.sval, c.sval) << c.body;
        EXPECT_EQ(made.race, 0);  // the caller names the race
    }
    // The checks above are all EXPECT, which carry on after a failure, so the list is freed even
    // when a row goes wrong.
    free_monster_list();
}

// The race has three flags that heavy wounds can answer to, and a kind exists for each possible
// part. Over 300 tries the set must hold exactly those three, which shows both that each one turns
// up and that nothing else does.
TEST_F(MonsterRemains, HeavyWoundsSometimesLeaveAnotherPart)
{
    for (auto [tval, sval] : {std::pair{6, 3}, {6, 4}, {1, 4}}) kind(tval, sval);
    int race = world.add_race('o', bit(5) | bit(6) | bit(2));
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 300; ++i) {
        item made{};
        // ASSERT stops at the first failure, since an item that was not made would put a false
        // pair into the set.
        ASSERT_TRUE(make_heavy_wound_part(made, race));
        seen.insert({made.tval, made.sval});
    }
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{6, 3}, {6, 4}, {1, 4}}));
}

// Both kinds weigh 1000, so each expected weight shows the factor for the symbol: 'D' gives 30
// times, 'b' three tenths, and '@' leaves it alone. 'A' would pass the signed 16-bit limit and is
// held at 32767, while the potion keeps its weight even for 'A'.
TEST_F(MonsterRemains, BodiesWeighByTheRaceSymbolWithinTheField)
{
    int corpse = kind(6, 1, 1000);
    int potion = kind(75, 1, 1000);
    struct weight_case {
        int kind;
        char symbol;
        int weight;
    };
    for (const weight_case& c : {weight_case{corpse, 'A', 32767}, weight_case{corpse, 'D', 30000},
                                 weight_case{corpse, 'G', 1}, weight_case{corpse, 'b', 300},
                                 weight_case{corpse, '@', 1000}, weight_case{potion, 'A', 1000}}) {
        int race = world.add_race(c.symbol, bit(3));
        item object{};
        // The kind's weight has to be in the item first, as the scaling starts from it.
        init_item_from_kind(object, c.kind);
        scale_part_weight(object, race);
        EXPECT_EQ(object.wgt, c.weight) << c.symbol;
    }
}

// Three races are equally available, and two of them must drop out for different reasons: one is
// refused by the installed filter, the other lacks the bone flag that the skeleton kind needs.
// Only the third may be chosen.
TEST_F(MonsterRemains, PartRacesAskTheInstalledFilterFirst)
{
    int skeleton = kind(1, 1);
    int refused = world.add_race('o', bit(0));
    int kept = world.add_race('o', bit(0));
    int boneless = world.add_race('o', 0);
    for (int race : {refused, kept, boneless}) world.allocate_race(race, 0);
    drop_race = static_cast<std::int16_t>(boneless);  // every drop chooses a race
    // A lambda that becomes a plain function pointer cannot capture, so the refused index is
    // passed to it through a static.
    static int refused_race;
    refused_race = refused;
    // The pointer is kept so that the end of the test can compare the hook with it.
    bool (*installed)(int) = [](int race) { return race != refused_race; };
    set_race_filter(installed);

    std::set<int> seen;
    for (int i = 0; i < 100; ++i) {
        item bones{};
        init_item_from_kind(bones, skeleton);
        choose_part_race(bones);
        seen.insert(bones.race);
    }
    EXPECT_EQ(seen, std::set<int>{kept});
    // Choosing a race must leave the caller's filter in place and part_kind back at 0, or later
    // draws would be narrowed by a finished choice.
    EXPECT_EQ(race_filter_hook, installed);
    EXPECT_EQ(part_kind, 0);
}

}  // namespace
