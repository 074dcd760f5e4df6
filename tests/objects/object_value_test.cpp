/*
 * Checks when two items may share a stack, what the merged stack contains, and what items are
 * worth to the player and in truth. Every test starts from one kind of each sort with a fixed
 * price, so expected values can be worked out by hand. Stacking is decided by one function and
 * carried out by another, and the tests cover them separately: merging is tried directly on pairs
 * without asking first whether they may stack. Options set by a case change the outcome, so the
 * stacking table clears them before each one.
 */
#include "objects/object_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/player_record.h"
#include "objects/item_world.h"
#include "objects/object_flags.h"
#include "support/interned_strings.h"

namespace {

constexpr int TV_ARROW = 17;
constexpr int TV_SWORD = 23;
constexpr int TV_BOOTS = 30;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_POTION = 75;

class ObjectValueTest : public ::testing::Test {
protected:
    item_world world;
    int arrow = 0, sword = 0, boots = 0, ring = 0, staff = 0, wand = 0, rod = 0, potion = 0,
        chest = 0;

    void SetUp() override
    {
        world.set_up();
        // Inscriptions are stored as handles to interned strings, so the string table must exist
        // before a test adds any; TearDown frees it before the world goes.
        init_interned_strings();
        arrow = world.add_kind(TV_ARROW, 1, 0, 0, 0, 1, 1);
        sword = world.add_kind(TV_SWORD, 1, 0, 0, 0, 1, 300);
        // The base dice are 2d5, which Values needs for pricing an extra die.
        world.kinds[sword].dice_count = 2;
        world.kinds[sword].dice_sides = 5;
        boots = world.add_kind(TV_BOOTS, 1, 0, 0, 0, 1, 40);
        ring = world.add_kind(TV_RING, 1, FLAG1_STR | FLAG1_SPEED, 0, 0, 1, 500);
        staff = world.add_kind(TV_STAFF, 1, 0, 0, 0, 1, 400);
        wand = world.add_kind(TV_WAND, 1, 0, 0, 0, 1, 200);
        rod = world.add_kind(TV_ROD, 1, 0, 0, 0, 1, 800);
        potion = world.add_kind(TV_POTION, 1, 0, 0, 0, 1, 20);
        chest = world.add_kind(2, 1, 0, 0, 0, 1, 0);
    }
    void TearDown() override
    {
        free_interned_strings();
        world.tear_down();
    }

    item make(int kind, int number = 1)
    {
        item object{};
        init_item_from_kind(object, kind);
        object.number = static_cast<std::uint8_t>(number);
        return object;
    }
    // Static, so the case lambdas that capture nothing can still call it.
    static void set_option(int number, bool on) { player_options.options[number] = on ? 1 : 0; }
};

TEST_F(ObjectValueTest, StackingCases)
{
    // Each case names what it changes on two otherwise equal items and whether they may then
    // stack.
    struct stack_case {
        const char* what;
        std::function<void(item&, item&)> change;
        int kind;
        bool expected;
    };
    auto known = [](item& a, item& b) {
        a.ident |= IDENT_KNOWN;
        b.ident |= IDENT_KNOWN;
    };
    // Leaves the text in the string table and gives the item its handle, cut to the 16 bits of the
    // inscription field.
    auto note = [](item& object, const char* text) {
        object.inscription = static_cast<std::int16_t>(intern_string(text));
    };
    // clang-format off
    const stack_case cases[] = {
        {"two potions", [](item&, item&) {}, potion, true},
        {"49 and 50 arrows", [](item& a, item& b) { a.number = 49; b.number = 50; }, arrow, true},
        {"50 and 50 arrows", [](item& a, item& b) { a.number = 50; b.number = 50; }, arrow, false},
        {"arrows known and not", [](item& a, item&) { a.ident |= IDENT_KNOWN; }, arrow, false},
        {"unknown swords", [](item&, item&) {}, sword, false},
        {"unknown swords with pval stacks",
         [](item&, item&) { set_option(OPT_variant_pval_stacks, true); }, sword, true},
        {"known swords of other bonuses", [&](item& a, item& b) { known(a, b); a.to_h = 1; }, sword, false},
        {"known swords of other dice", [&](item& a, item& b) { known(a, b); a.damage_dice = 3; }, sword, false},
        {"artifact swords", [&](item& a, item& b) { known(a, b); a.name1 = b.name1 = 16; }, sword, false},
        {"swords with random powers",
         [&](item& a, item& b) { known(a, b); a.power_kind = b.power_kind = 3; }, sword, false},
        {"cursed and clean", [&](item& a, item& b) { known(a, b); a.ident |= IDENT_CURSED; }, sword, false},
        {"wands 5 and 4", [](item& a, item& b) { a.pval = 5; b.pval = 4; }, wand, false},
        {"wands 5 and 4 pval stacks",
         [](item& a, item& b) { a.pval = 5; b.pval = 4; set_option(OPT_variant_pval_stacks, true); }, wand, true},
        {"wands 5 and 4 of spread 1",
         [](item& a, item& b) { a.pval = 5; b.pval = 4; b.spread = 1; b.number = 2; set_option(OPT_variant_pval_stacks, true); },
         wand, false},
        {"wands 6 and 4", [](item& a, item& b) { a.pval = 6; b.pval = 4; set_option(OPT_variant_pval_stacks, true); },
         wand, false},
        {"wands 6 and 4 forced",
         [](item& a, item& b) { a.pval = 6; b.pval = 4; set_option(OPT_variant_pval_stacks, true); set_option(OPT_stack_force_pvals, true); },
         wand, true},
        {"wands 6 and 4 with =s",
         [&](item& a, item& b) { a.pval = 6; b.pval = 4; set_option(OPT_variant_pval_stacks, true); note(a, "=s"); note(b, "=s"); },
         wand, true},
        {"wands 1 and 0", [](item& a, item& b) { a.pval = 1; b.pval = 0; set_option(OPT_variant_pval_stacks, true); }, wand, false},
        {"charging and ready rods", [](item& a, item&) { a.timeout = 10; }, rod, false},
        {"charging and ready rods, time stacks",
         [](item& a, item&) { a.timeout = 10; set_option(OPT_variant_time_stacks, true); }, rod, true},
        {"rods charging differently, time stacks",
         [](item& a, item& b) { a.timeout = 10; b.timeout = 5; set_option(OPT_variant_time_stacks, true); }, rod, false},
        {"rods charging differently, forced",
         [](item& a, item& b) { a.timeout = 10; b.timeout = 5; set_option(OPT_stack_force_times, true); }, rod, true},
        {"chests", [](item&, item&) {}, chest, true},
        {"inscribed and not", [&](item& a, item&) { note(a, "@q1"); }, potion, false},
        {"inscribed and not, force notes",
         [&](item& a, item&) { note(a, "@q1"); set_option(OPT_stack_force_notes, true); }, potion, true},
        {"two inscriptions, force notes",
         [&](item& a, item& b) { note(a, "@q1"); note(b, "@q2"); set_option(OPT_stack_force_notes, true); }, potion, false},
        {"20% off and full price", [](item& a, item&) { a.discount_code = 20; }, potion, false},
        {"20% off and full price, force costs",
         [](item& a, item&) { a.discount_code = 20; set_option(OPT_stack_force_costs, true); }, potion, true},
        {"20% off and full price, =s on both",
         [&](item& a, item& b) { a.discount_code = 20; note(a, "x=s"); note(b, "x=s"); }, potion, true},
        {"=s on one only", [&](item& a, item&) { a.discount_code = 20; note(a, "=s"); }, potion, false},
        {"two feelings", [](item& a, item& b) { a.discount_code = 107; b.discount_code = 108; }, potion, false},
        {"feeling and none, force notes",
         [](item& a, item&) { a.discount_code = 107; set_option(OPT_stack_force_notes, true); }, potion, true},
        {"feeling and a discount, force notes",
         [](item& a, item& b) { a.discount_code = 107; b.discount_code = 10; set_option(OPT_stack_force_notes, true); },
         potion, false},
        {"different races", [](item& a, item&) { a.race = 3; }, potion, false},
    };
    // clang-format on
    for (const stack_case& c : cases) {
        // A change function may switch options on, and without this reset they would leak into the
        // cases that follow.
        std::memset(player_options.options, 0, sizeof player_options.options);
        item a = make(c.kind), b = make(c.kind);
        // Limits worth knowing: 49 and 50 arrows make 99 and stack, while 50 and 50 make 100 and
        // do not. Wands of 5 and 4 differ by one and stack under the pval option. With spread 1 on
        // the second pair its items hold 4 and 3, so the range runs from 5 to 3 and stacking is
        // refused.
        c.change(a, b);
        EXPECT_EQ(can_items_stack(a, b), c.expected) << c.what;
        // The answer must not depend on which item is asked about first, so each pair is tried
        // both ways.
        EXPECT_EQ(can_items_stack(b, a), c.expected) << c.what << " (other way)";
    }
}

// The marker is an equals sign directly followed by a small s, anywhere in the text. "=g=s" shows
// that the search goes on past an equals sign with another letter, and the last case that a
// double-byte character in front does not hide the marker.
TEST_F(ObjectValueTest, InscriptionForcingIsShiftJisAware)
{
    item object = make(potion);
    const struct {
        const char* text;
        bool forces;
    } cases[] = {
        {"=s", true}, {"@q1=s", true}, {"=g=s", true}, {"=S", false}, {"=", false}, {"魔=s", true},
    };
    for (const auto& c : cases) {
        object.inscription = static_cast<std::int16_t>(intern_string(c.text));
        EXPECT_EQ(inscription_forces_stack(object), c.forces) << c.text;
    }
}

TEST_F(ObjectValueTest, MergedPvalsKeepTheTotal)
{
    // A stack's pval is that of its fullest items, and spread counts how many hold one less. The
    // total is thus pval times number minus spread: 9 over two wands gives 5 with spread 1, since
    // 10 - 1 is 9, and 17 over four gives 5 with spread 3. The last case is the exception: -1 over
    // three wands would round up to 0, so it stays at -1 with spread 0 and the total is not kept.
    struct merge_case {
        int kind;
        int pval_a, number_a, spread_a, pval_b, number_b, spread_b;
        int pval, spread;
    };
    // clang-format off
    const merge_case cases[] = {
        {wand, 5, 1, 0, 4, 1, 0, 5, 1},   // 9 charges over two wands
        {wand, 6, 1, 0, 4, 1, 0, 5, 0},
        {wand, 5, 3, 1, 3, 1, 0, 5, 3},   // 14 + 3 = 17 over four: one at 5, three at 4
        {wand, -3, 1, 0, -1, 1, 0, -2, 0},
        {wand, -3, 1, 0, -2, 1, 0, -2, 1},  // -5: one at -2, one at -3
        {wand, -1, 1, 0, 0, 2, 0, -1, 0},   // a negative stack stays negative
    };
    // clang-format on
    for (const merge_case& c : cases) {
        item a = make(c.kind, c.number_a), b = make(c.kind, c.number_b);
        a.pval = static_cast<std::int16_t>(c.pval_a);
        a.spread = static_cast<std::uint8_t>(c.spread_a);
        b.pval = static_cast<std::int16_t>(c.pval_b);
        b.spread = static_cast<std::uint8_t>(c.spread_b);
        merge_item_stacks(a, b);
        EXPECT_EQ(a.number, c.number_a + c.number_b);
        EXPECT_EQ(a.pval, c.pval) << c.pval_a << " " << c.pval_b;
        EXPECT_EQ(a.spread, c.spread) << c.pval_a << " " << c.pval_b;
    }
}

// For rods spread counts the charging items, with 0 standing for all of them, and the longer
// timeout is kept. Two rods at 10 and three at 25 give five charging at 25.
TEST_F(ObjectValueTest, MergedTimeoutsCountTheChargingItems)
{
    item a = make(rod, 2), b = make(rod, 3);
    a.timeout = 10;
    b.timeout = 25;
    merge_item_stacks(a, b);
    EXPECT_EQ(a.number, 5);
    EXPECT_EQ(a.spread, 0);  // all charging
    EXPECT_EQ(a.timeout, 25);

    // Three ready rods and two charging ones need the count, so spread becomes 2.
    item ready = make(rod, 3), charging = make(rod, 2);
    charging.timeout = 7;
    merge_item_stacks(ready, charging);
    EXPECT_EQ(ready.spread, 2);
    EXPECT_EQ(ready.timeout, 7);
}

// All the knowledge sits on the second item and has to move to the first, which is the one that
// survives. For the discount and the uses the larger number wins: 30 over 10, and 40 over 0.
TEST_F(ObjectValueTest, MergingCarriesKnowledgeInscriptionAndTheLargerCodes)
{
    player_options.options[OPT_variant_learn_id] = 1;
    item a = make(sword), b = make(sword);
    b.ident |= IDENT_KNOWN | IDENT_SENSED;
    b.inscription = static_cast<std::int16_t>(intern_string("@w1"));
    b.discount_code = 30;
    a.discount_code = 10;
    b.uses = 40;
    b.lacks_flags[1] = FLAG2_RES_FIRE;
    a.maybe_flags[1] = FLAG2_RES_FIRE;
    merge_item_stacks(a, b);
    EXPECT_TRUE(item_known(a));
    EXPECT_NE(a.ident & IDENT_SENSED, 0);
    EXPECT_EQ(a.inscription, b.inscription);
    EXPECT_EQ(a.discount_code, 30);
    EXPECT_EQ(a.uses, 40);
    EXPECT_EQ(a.lacks_flags[1] & FLAG2_RES_FIRE, FLAG2_RES_FIRE);
    // What one item knows as lacking settles the other's doubt, so the maybe bit goes.
    EXPECT_EQ(a.maybe_flags[1], 0u);
}

// One blade is changed step by step, so each expected sum builds on the fields set before it.
// Bonuses count 100 a point: +3 and +4 give 700.
TEST_F(ObjectValueTest, Values)
{
    int ego = world.add_ego(TV_SWORD, 0, 9, 0, 0, 0);
    world.egos[ego].cost = 1000;
    int artifact = world.add_artifact(TV_SWORD, 1, FLAG1_STR, 0, 0, 10, 5000);

    item blade = make(sword);
    blade.to_h = 3;
    blade.to_d = 4;
    blade.ident |= IDENT_SENSED;
    EXPECT_EQ(get_known_item_value(blade), 0 + 700);  // base of an unknown sword is 0
    EXPECT_EQ(real_value(blade), 300 + 700);
    blade.name2 = static_cast<std::uint8_t>(ego);
    blade.ident |= IDENT_KNOWN;
    EXPECT_EQ(get_known_item_value(blade), 300 + 1000 + 700);
    // The extra die adds its 5 sides at 100 each, hence 500.
    blade.damage_dice = 3;  // one die more of 5 sides
    EXPECT_EQ(real_value(blade), 300 + 1000 + 700 + 500);
    // To-hit and to-damage now add up to -1. That makes the item worthless, although plain adding
    // would still give 300 + 1000 - 100 + 500 = 1700.
    blade.to_h = -5;
    EXPECT_EQ(real_value(blade), 0);
    // The artifact's own price of 5000 takes the place of the kind's 300, and its STR adds 200 for
    // each point of pval.
    blade.name2 = 0;
    blade.name1 = static_cast<std::uint8_t>(artifact);
    blade.to_h = 0;
    blade.to_d = 0;
    blade.damage_dice = 2;
    blade.pval = 2;
    EXPECT_EQ(real_value(blade), 5000 + 2 * 200);

    // A pval of 1 counts for both of the ring's flags: 200 for STR and 30000 for SPEED. At -1 the
    // ring is worth 0, but the base price the player sees depends only on whether the kind is
    // aware.
    item band = make(ring);
    band.pval = 1;
    EXPECT_EQ(real_value(band), 500 + 200 + 30000);
    band.pval = -1;
    EXPECT_EQ(real_value(band), 0);
    EXPECT_EQ(base_value_of_unknown(band), 45);
    world.kinds[ring].aware = 1;
    EXPECT_EQ(base_value_of_unknown(band), 500);

    item rod_of = make(wand);
    rod_of.pval = 10;
    EXPECT_EQ(real_value(rod_of), 200 + 10 * 10);

    item bottle = make(potion);
    bottle.ident |= IDENT_KNOWN;
    // A discount of 20 takes a fifth off the price of 20, which leaves 16.
    bottle.discount_code = 20;
    EXPECT_EQ(get_known_item_value(bottle), 16);
    bottle.ident |= IDENT_CURSED;
    EXPECT_EQ(get_known_item_value(bottle), 0);

    item felt = make(sword);
    felt.ident |= IDENT_FELT;
    felt.discount_code = 108;
    EXPECT_EQ(get_known_item_value(felt), 0);
    // A feeling alone is worth nothing until this option is on; then the code decides the price,
    // 10000 for a sword felt as 108 and 20 for an arrow felt as 107.
    player_options.options[OPT_variant_great_id] = 1;
    EXPECT_EQ(get_known_item_value(felt), 10000);
    item quiver = make(arrow);
    quiver.ident |= IDENT_FELT;
    quiver.discount_code = 107;
    EXPECT_EQ(get_known_item_value(quiver), 20);

    item worn_boots = make(boots);
    worn_boots.to_a = -100;
    worn_boots.ident |= IDENT_KNOWN;
    EXPECT_EQ(real_value(worn_boots), 0);  // never below 0
}

// The amounts are built as long long so that the product is not cut short before it is limited.
// 1000 times 500 over 10 is 50000, which is then held at 32767.
TEST_F(ObjectValueTest, WideValuesAreHeld)
{
    EXPECT_EQ(clamp_to_item_field(50000), 32767);
    EXPECT_EQ(clamp_to_item_field(-4), 0);
    EXPECT_EQ(clamp_to_item_field(1000LL * 500 / 10), 32767);
    player.total_weight = 32000;
    // 32000 plus 99000 stops at 32767, and taking 40000 from that stops at 0, so a total that has
    // hit a limit no longer equals the exact sum.
    change_total_weight(99LL * 1000);
    EXPECT_EQ(player.total_weight, 32767);
    change_total_weight(-40000);
    EXPECT_EQ(player.total_weight, 0);
}

}  // namespace
