/*
 * Tests the making of random items and gold, from the draw of a kind through bonuses, egos and
 * artifacts to the level rating. A test first adds kinds, egos or artifacts and enters them in the
 * allocation tables with a level, then sets the depth and draws many times. Chances are checked by
 * shares with wide margins, and firm rules by checking every draw. The generator also works
 * through globals such as the rating, the forced types and the option flags, so tests reset these
 * wherever an earlier step could colour the result.
 */
#include "objects/object_generation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "data/object_defs.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/object_generation_world.h"
#include "objects/item_magic.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int TV_SHOT = 16;
constexpr int TV_ARROW = 17;
constexpr int TV_SWORD = 23;
constexpr int TV_CLOAK = 24;
constexpr int TV_SOFT_ARMOUR = 30;
constexpr int TV_RING = 45;
constexpr int TV_FOOD = 80;

class ObjectGeneration : public ::testing::Test {
protected:
    object_generation_world world;
    item_world& objects = world.objects;

    void SetUp() override { world.set_up(); }
    void TearDown() override { world.tear_down(); }

    // Adds a sword kind of sval 1 and cost 300. Adding it does not make it drawable; that takes a
    // separate allocate_kind call.
    int add_weapon(int level = 1, int dice = 2, int sides = 5)
    {
        int kind = objects.add_kind(TV_SWORD, 1, 0, 0, 0, level, 300);
        objects.kinds[kind].dice_count = static_cast<std::uint8_t>(dice);
        objects.kinds[kind].dice_sides = static_cast<std::uint8_t>(sides);
        return kind;
    }

    // Draws kinds at the level and returns how often `kind` came up.
    static double share_of(int kind, int level, int draws)
    {
        int hits = 0;
        // The comparison counts as 1 or 0, so the sum is the number of hits.
        for (int i = 0; i < draws; ++i) hits += pick_kind(level) == kind;
        return static_cast<double>(hits) / draws;
    }
};

TEST_F(ObjectGeneration, PickKindKeepsTheDeeperOfItsRedraws)
{
    int shallow = objects.add_kind(75, 1);
    int deep = objects.add_kind(75, 2);
    world.allocate_kind(shallow, 1);
    world.allocate_kind(deep, 5);
    // One draw gives 1/2; the second draw (60 in 100) and the third (10 in
    // 100) raise the deeper kind's share to 0.6625.
    double share = share_of(deep, 5, 20000);
    // With 20000 draws the standard error is about 0.0033, so both bounds lie more than six of
    // them from the expected share.
    EXPECT_GT(share, 0.64);
    EXPECT_LT(share, 0.685);
}

// Three rows at levels 0, 1 and 2 separate what a level reaches by itself from what only a boost
// can reach.
TEST_F(ObjectGeneration, PickKindReachesDeeperRowsOnlyThroughItsBoost)
{
    int surface = objects.add_kind(75, 1);
    int first = objects.add_kind(75, 2);
    int second = objects.add_kind(75, 3);
    world.allocate_kind(surface, 0);
    world.allocate_kind(first, 1);
    world.allocate_kind(second, 2);
    // Level 0 is never boosted.
    EXPECT_EQ(share_of(first, 0, 2000), 0.0);
    // At level 1 only a boost (1 in 20) reaches level 2, and always does;
    // the redraws then give the deepest of three rows 0.4815.
    double share = share_of(second, 1, 40000);
    // One boost in 20 times 0.4815 gives about 0.024, which the two bounds enclose.
    EXPECT_GT(share, 0.0195);
    EXPECT_LT(share, 0.029);
}

TEST_F(ObjectGeneration, PickKindGivesNothingWhenTheFilterLeavesNoChance)
{
    int potion = objects.add_kind(75, 1);
    world.allocate_kind(potion, 0);
    EXPECT_EQ(pick_kind(10), potion);
    // This filter refuses every kind, so the total chance is nothing and the draw has to answer 0
    // instead of picking a row.
    set_kind_filter([](int) { return false; });
    EXPECT_EQ(pick_kind(10), 0);
    // A null filter lifts the restriction, and the potion can be drawn again.
    set_kind_filter(nullptr);
    EXPECT_EQ(pick_kind(10), potion);
}

// The flags to create_random_item ask first for a good item and then for a great one. The sword is
// the sole kind in the table, so each result is a weapon and can be checked for its bonuses or its
// ego.
TEST_F(ObjectGeneration, GoodWeaponsAlwaysGainAndGreatOnesTakeAnEgo)
{
    int sword = add_weapon();
    world.allocate_kind(sword, 0);
    int ego = objects.add_ego(TV_SWORD, 0, 10, 0, 0, 0, 5);
    // The ego's level of 5 and its cost let it count as great, unlike a cheap one of level 0. As
    // the only ego entered, it must be the one that every great sword takes.
    objects.egos[ego].cost = 2000;
    world.allocate_ego(ego, 0);
    world.set_depth(5);
    for (int i = 0; i < 300; ++i) {
        item good{};
        ASSERT_TRUE(create_random_item(good, true, false));
        EXPECT_GT(good.to_h, 0);
        EXPECT_GT(good.to_d, 0);
        EXPECT_FALSE(good.ident & IDENT_CURSED);

        item great{};
        ASSERT_TRUE(create_random_item(great, true, true));
        EXPECT_EQ(great.name2, ego);
    }
}

// Runs the same draws under three conditions: on the surface, at depth 10 with artifacts switched
// off, and at depth 10 with them allowed. The first two must give none, and the last must give
// each of the two artifacts exactly once.
TEST_F(ObjectGeneration, ArtifactsComeAtMostOnceAndNeverOnTheSurface)
{
    int ring = objects.add_kind(TV_RING, 1, 0, 0, 0, 1);
    int sword = add_weapon();
    world.allocate_kind(sword, 0);
    // A special artifact stands on its own kind (a ring, never drawn from
    // the table); the other artifact goes only on swords.
    artifact_def& special = objects.artifacts[1];
    // Slot 1 is filled in by hand; the ordinary artifact goes through add_artifact, and its index
    // is kept in blade.
    special.name = 1;
    special.tval = TV_RING;
    special.sval = 1;
    special.level = 1;
    special.pval = 4;
    special.cost = 100000;
    int blade = objects.add_artifact(TV_SWORD, 1, 0, 0, 0, 1, 5000);
    objects.artifacts[blade].dice_count = 7;

    for (int depth : {0, 10}) {
        world.set_depth(depth);
        // The option is on only in the second pass, so each pass tests one ban by itself: depth 0
        // with artifacts allowed, then depth 10 with them disallowed.
        player_options.options[OPT_adult_no_artifacts] = depth == 10;
        for (int i = 0; i < 500; ++i) {
            item made{};
            ASSERT_TRUE(create_random_item(made, true, true));
            EXPECT_EQ(made.name1, 0) << "depth " << depth;
        }
    }

    // The depth is still 10 from the last pass, so lifting the option is the only change.
    player_options.options[OPT_adult_no_artifacts] = 0;
    std::vector<item> found;
    for (int i = 0; i < 500; ++i) {
        item made{};
        ASSERT_TRUE(create_random_item(made, true, true));
        if (made.name1 != 0) found.push_back(made);
    }
    // Two in 500 draws is an exact count: a third would mean that an artifact was made again, and
    // fewer that one never came.
    ASSERT_EQ(found.size(), 2u);
    for (const item& made : found) {
        if (made.name1 == 1) {
            // The special artifact brings its own kind, since the ring was never entered in the
            // table, and it also passes its pval to the item.
            EXPECT_EQ(made.kind, ring);
            EXPECT_EQ(made.pval, 4);
        } else {
            EXPECT_EQ(made.name1, blade);
            EXPECT_EQ(made.damage_dice, 7);
            EXPECT_EQ(made.number, 1);
        }
    }
    EXPECT_EQ(objects.artifacts[1].created, 1);
    EXPECT_EQ(objects.artifacts[blade].created, 1);
    EXPECT_TRUE(special_level_flag);
    EXPECT_GE(level_rating, 30);  // 20 for the costly ring, 10 for the blade
}

// The sword's sval is 1, so the ego for svals 2 to 9 must never be taken. The other three fit the
// range and are told apart by the curse flag and by greatness.
TEST_F(ObjectGeneration, EgosFitTheirRangeCurseAndGreatness)
{
    int sword = add_weapon();
    int cheap = objects.add_ego(TV_SWORD, 0, 5, 0, 0, 0, 0);  // level 0, cheap: not great
    int cursed = objects.add_ego(TV_SWORD, 1, 1, 0, 0, FLAG3_LIGHT_CURSE, 0);
    int costly = objects.add_ego(TV_SWORD, 0, 5, 0, 0, 0, 0);
    int elsewhere = objects.add_ego(TV_SWORD, 2, 9, 0, 0, 0, 0);
    // The higher cost is what makes this ego count as great, although its level is 0 like the
    // cheap one's.
    objects.egos[costly].cost = 1000;
    objects.egos[cheap].max_to_h = 3;
    for (int ego : {cheap, cursed, costly, elsewhere}) world.allocate_ego(ego, 0);
    world.set_depth(1);

    struct wanted {
        bool cursed, great;
        std::set<int> egos;
    };
    // Each row names the egos that may come up for one pair of wishes. Without either wish both
    // uncursed egos are possible, and cursed with great leaves nothing, so the pick must fail.
    for (const wanted& w : {wanted{false, false, {cheap, costly}}, wanted{false, true, {costly}},
                            wanted{true, false, {cursed}}, wanted{true, true, {}}}) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            item made{};
            init_item_from_kind(made, sword);
            bool picked = pick_ego(made, w.cursed, w.great);
            EXPECT_EQ(picked, !w.egos.empty());
            if (picked) seen.insert(made.name2);
        }
        EXPECT_EQ(seen, w.egos) << "cursed " << w.cursed << " great " << w.great;
    }

    item artifact{};
    init_item_from_kind(artifact, sword);
    // Any artifact index in name1 rules out an ego, even though the sword itself would fit.
    artifact.name1 = 16;
    EXPECT_FALSE(pick_ego(artifact, false, false));
}

// One plain ego and one cursed ego share the same limits, so the sign alone should differ. With
// max_to_a at 4, the plain cloak gains 1 to 4 armour and the cursed one loses 1 to 4.
TEST_F(ObjectGeneration, EgoBonusesAreAddedOrTakenAwayForACursedItem)
{
    // Cloaks get no bonuses of their own to muddle the ego's.
    int cloak = objects.add_kind(TV_CLOAK, 1, 0, 0, 0, 1, 100);
    int holy = objects.add_ego(TV_CLOAK, 0, 5, 0, 0, 0, 0, 1);
    int dark = objects.add_ego(TV_CLOAK, 0, 5, 0, 0, FLAG3_LIGHT_CURSE, 0);
    for (int ego : {holy, dark}) {
        objects.egos[ego].cost = 500;
        objects.egos[ego].max_to_a = 4;
        objects.egos[ego].max_pval = 2;
        objects.egos[ego].rating = 7;
        world.allocate_ego(ego, 0);
    }
    world.set_depth(1);
    for (int i = 0; i < 200; ++i) {
        for (int power : {2, -2}) {
            item made{};
            init_item_from_kind(made, cloak);
            // The rating is cleared for each item, so the later check for at least 7 measures this
            // ego's share and not a sum from earlier rounds.
            level_rating = 0;
            // The ego is chosen before the magic is rolled, because the roll applies the bonuses
            // of whatever ego the item already has.
            ASSERT_TRUE(pick_ego(made, power < 0, false));
            roll_item_magic(made, 1, false, false, false);
            if (power > 0) {
                EXPECT_EQ(made.name2, holy);
                EXPECT_GE(made.to_a, 1);
                EXPECT_LE(made.to_a, 4);
                EXPECT_GE(made.pval, 1);
                EXPECT_EQ(made.power_kind, 1);
            } else {
                EXPECT_EQ(made.name2, dark);
                EXPECT_TRUE(made.ident & IDENT_CURSED);
                EXPECT_LE(made.to_a, -1);
                EXPECT_GE(made.to_a, -4);
                EXPECT_LE(made.pval, -1);
            }
            EXPECT_GE(level_rating, 7);
        }
    }
}

TEST_F(ObjectGeneration, MagicPowerFollowsTheLevelChances)
{
    // Plain armour at level 40: f1 = 50, f2 = 20.  Good: at least +1; not
    // good: about half have no magic.
    int armour = objects.add_kind(TV_SOFT_ARMOUR, 1, 0, 0, 0, 1, 50);
    int plain = 0;
    constexpr int DRAWS = 4000;
    for (int i = 0; i < DRAWS; ++i) {
        item made{};
        init_item_from_kind(made, armour);
        roll_item_magic(made, 40, false, true, false);
        EXPECT_GE(made.to_a, 1);
        // The item is begun afresh from its kind, so the bonus of the good roll does not carry
        // over into the plain one.
        init_item_from_kind(made, armour);
        roll_item_magic(made, 40, false, false, false);
        plain += made.to_a == 0;
    }
    // The tolerance of 0.03 allows 880 to 1120 unenchanted armours in 4000.
    EXPECT_NEAR(static_cast<double>(plain) / DRAWS, 0.25, 0.03);
}

// The same arrow kind serves for ordinary ammunition and for a named artifact. Ordinary arrows
// come in stacks of 6 to 42, but the artifact must be a single arrow.
TEST_F(ObjectGeneration, StacksOfAmmunitionButNeverOfAnArtifact)
{
    int arrow = objects.add_kind(TV_ARROW, 1, 0, 0, 0, 1, 10);
    world.allocate_kind(arrow, 0);
    int named = objects.add_artifact(TV_ARROW, 1, 0, 0, 0, 1, 10);
    world.set_depth(20);
    // Without this flag the test would also pass if the artifact never appeared and its branch was
    // never checked.
    bool artifact_seen = false;
    for (int i = 0; i < 400; ++i) {
        item made{};
        ASSERT_TRUE(create_random_item(made, true, true));
        if (made.name1 == named) {
            artifact_seen = true;
            EXPECT_EQ(made.number, 1);
        } else {
            EXPECT_GE(made.number, 6);
            EXPECT_LE(made.number, 42);
        }
    }
    EXPECT_TRUE(artifact_seen);
}

TEST_F(ObjectGeneration, DeepKindsRaiseTheRatingUnlessBrokenOrCursed)
{
    int deep = objects.add_kind(75, 1, 0, 0, 0, 30, 100);
    world.set_depth(10);
    world.allocate_kind(deep, 0);
    item made{};
    ASSERT_TRUE(create_random_item(made, false, false));
    // The kind's level of 30 lies 20 below the current depth of 10, and that difference is the
    // gain in rating.
    EXPECT_EQ(level_rating, 20);

    // A kind without cost yields a broken item. Its level is unchanged, so the rating would rise
    // by 20 again if broken items were not left out.
    objects.kinds[deep].cost = 0;
    level_rating = 0;
    ASSERT_TRUE(create_random_item(made, false, false));
    EXPECT_TRUE(made.ident & IDENT_BROKEN);
    EXPECT_EQ(level_rating, 0);
}

// Creation fails while a mushroom is forced and the option is off. With the option on, a value of
// 5 gives the mushroom of sval 4, and -1 also keeps the ration out.
TEST_F(ObjectGeneration, ForcedMushroomsNeedTheirOption)
{
    int mushroom = objects.add_kind(TV_FOOD, 4);
    int ration = objects.add_kind(TV_FOOD, 40);
    world.allocate_kind(mushroom, 0);
    world.allocate_kind(ration, 0);
    forced_mushroom = 5;
    item made{};
    EXPECT_FALSE(create_random_item(made, false, false));

    player_options.options[OPT_variant_mushrooms] = 1;
    ASSERT_TRUE(create_random_item(made, false, false));
    EXPECT_EQ(made.kind, mushroom);
    forced_mushroom = -1;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(create_random_item(made, false, false));
        EXPECT_EQ(made.kind, mushroom);
    }
    // The mushroom filter is gone again.
    forced_mushroom = 0;
    // Kinds are drawn directly here, so a mushroom filter left installed would show as a missing
    // ration.
    std::set<int> kinds;
    for (int i = 0; i < 100; ++i) kinds.insert(pick_kind(0));
    EXPECT_EQ(kinds, (std::set<int>{mushroom, ration}));
}

// Two runs from one seed must agree in every byte. No artifact is added, because one made in the
// first run could not be made in the second and the lists would differ.
TEST_F(ObjectGeneration, TheSameSeedMakesTheSameItems)
{
    int sword = add_weapon();
    int ring = objects.add_kind(TV_RING, 31, 0, 0, 0, 5);
    world.allocate_kind(sword, 0);
    world.allocate_kind(ring, 0);
    int ego = objects.add_ego(TV_SWORD, 0, 5, 0, 0, 0, 1);
    world.allocate_ego(ego, 0);
    world.set_depth(30);
    auto make_all = [] {
        // Seeding inside the lambda starts both runs at the same point of the random stream.
        seed_random(99);
        std::vector<item> made(200);
        for (item& object : made) create_random_item(object, false, false);
        return made;
    };
    std::vector<item> first = make_all();
    std::vector<item> second = make_all();
    // Comparing raw memory covers every field of the record, including any added to it later.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(item)), 0);
}

TEST_F(ObjectGeneration, CheatPeekAnnouncesWhatWasMade)
{
    int deep = objects.add_kind(75, 1, 0, 0, 0, 30, 100);
    world.allocate_kind(deep, 0);
    player_options.options[OPT_cheat_peek] = 1;
    item made{};
    ASSERT_TRUE(create_random_item(made, false, false));
    // A reverse search limited to position 0 finds the text only at the very start, so this checks
    // how the message log begins.
    EXPECT_EQ(item_world::messages().rfind("アイテム (", 0), 0u) << item_world::messages();
}

// Gold needs the coin kinds 480..497, beyond the small world's kinds.
class GoldGeneration : public ObjectGeneration {
protected:
    // Replaces the small kind table for these tests. Index 497, the last coin, has to fit, and the
    // vector outlives the inherited teardown because members are destroyed after it.
    std::vector<object_def> kinds = std::vector<object_def>(500);

    void SetUp() override
    {
        // The base set-up publishes its own table, so the larger one has to be put in place
        // afterwards.
        ObjectGeneration::SetUp();
        for (int metal = 0; metal <= 17; ++metal) {
            kinds[480 + metal].tval = 100;
            kinds[480 + metal].sval = static_cast<std::uint8_t>(metal);
            // Each metal gets a different cost, from 100 to 117, so an amount worked out from the
            // wrong coin can show up in the range check.
            kinds[480 + metal].cost = 100 + metal;
        }
        objects.limits.kind_count = 500;
        object_defs = kinds.data();
    }
};

// A forced metal overrides the depth: 5 gives kind 485, and 40 is held at the last coin, 497.
// Without one, depth 100 may give any coin, while depths 0 and -5 stay within the first three.
TEST_F(GoldGeneration, MetalByDepthForcedAndCapped)
{
    struct gold_case {
        int depth, forced, lowest, highest;
    };
    // Above the top depth the draw is as at depth 0: metal 0 or 1, or 2 with
    // the rare bonus.
    for (const gold_case& c : {gold_case{-5, 0, 480, 482}, gold_case{0, 0, 480, 482},
                               gold_case{3, 5, 485, 485}, gold_case{3, 40, 497, 497},
                               gold_case{100, 0, 480, 497}}) {
        object_generation_depth = c.depth;
        forced_coin_type = static_cast<std::int16_t>(c.forced);
        for (int i = 0; i < 300; ++i) {
            item coins{};
            ASSERT_TRUE(create_gold_item(coins));
            EXPECT_GE(coins.kind, c.lowest) << c.depth;
            EXPECT_LE(coins.kind, c.highest) << c.depth;
            const int cost = kinds[coins.kind].cost;
            // For metal 0, which costs 100, the amount runs from 109 to 908. The cost is read from
            // the kind that was actually drawn, since the metal varies between rounds.
            EXPECT_GE(coins.pval, 8 + cost + 1);
            EXPECT_LE(coins.pval, 8 * cost + cost + 8);
        }
    }
}

// Even the smallest amount, 2000000009, is far beyond a signed 16-bit field, and eight times the
// cost no longer fits in 32 bits. The result has to stop at 32767 instead of wrapping to a small
// or negative sum.
TEST_F(GoldGeneration, HugeAmountsAreHeldToTheField)
{
    for (int metal = 0; metal <= 17; ++metal) kinds[480 + metal].cost = 2000000000;
    item coins{};
    ASSERT_TRUE(create_gold_item(coins));
    EXPECT_EQ(coins.pval, 32767);
}

// With 480 kinds the last valid index is 479, so the first coin lies just outside the table and
// creation must report failure.
TEST_F(GoldGeneration, NoCoinKindNoGold)
{
    objects.limits.kind_count = 480;
    item coins{};
    EXPECT_FALSE(create_gold_item(coins));
}

}  // namespace
