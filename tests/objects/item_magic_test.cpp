/*
 * Rolls random magic onto items many times and checks limits that must hold for every roll; where
 * the extremes matter, it also requires that they are reached. Each test makes a base item from a
 * new kind, usually copies it for every roll so that results do not build up, and passes a power
 * whose sign and size select good, great, bad or awful magic. The global level_rating is shared
 * between calls, so a test that rolls repeatedly has to reset it itself.
 */
#include "objects/item_magic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "level/level_summary.h"
#include "objects/object_generation_world.h"

namespace {

class ItemMagic : public ::testing::Test {
protected:
    object_generation_world world;
    item_world& objects = world.objects;

    void SetUp() override { world.set_up(); }
    void TearDown() override { world.tear_down(); }

    // Every call registers another kind, so loops copy one made item instead of calling this per
    // roll. The level goes to the kind, where the charge test needs it.
    item make(int tval, int sval, int level = 1)
    {
        item object{};
        init_item_from_kind(object, objects.add_kind(tval, sval, 0, 0, 0, level));
        return object;
    }
};

TEST_F(ItemMagic, MagicBonusStaysWithinItsMaximum)
{
    // Includes levels below zero and far above 127, for which the bonus must still lie between 0
    // and 10.
    for (int level : {-1, 0, 50, 127, 300}) {
        int lowest = INT_MAX, highest = INT_MIN;
        for (int i = 0; i < 2000; ++i) {
            int value = roll_magic_bonus(10, level);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_GE(lowest, 0) << level;
        EXPECT_LE(highest, 10) << level;
        // From level 127 up, the 2000 rolls must also reach the maximum; for lower levels only the
        // limits are checked.
        if (level >= 127) {
            EXPECT_EQ(highest, 10);
        }
    }
}

// Each case: the ring or amulet, the power, and what every roll must show.
struct jewel_case {
    // A tval of 40 is an amulet and 45 a ring. The signs fix the direction of each bonus, not its
    // size.
    int tval, sval, power;
    bool broken_cursed;
    int pval_sign, to_a_sign, to_h_sign, to_d_sign;  // -1, 0 (untouched) or 1
    int rating;
};

// The table pairs the same jewel with different powers. Amulet 5 gets a positive pval and no curse
// at power 1, but a negative pval with both curse marks at -1. Some jewels ignore the power:
// amulet 0 is cursed even at 1, and amulet 8 stays good at -1. Ring 31 adds 25 to the rating only
// when it is good.
TEST_F(ItemMagic, JewelleryTakesItsFixedMagicNegatedWhenAwful)
{
    // clang-format off
    const jewel_case cases[] = {
        {40, 0, 1, true, -1, -1, 0, 0, 0},
        {40, 5, 1, false, 1, 0, 0, 0, 0},
        {40, 5, -1, true, -1, 0, 0, 0, 0},
        {40, 21, -2, true, -1, 0, 0, 0, 0},
        {40, 8, -1, false, 1, 1, 0, 0, 25},
        {45, 0, 2, true, -1, -1, 0, 0, 0},
        {45, 2, 1, true, -1, 0, 0, 0, 0},
        {45, 3, 0, true, -1, 0, 0, 0, 0},
        {45, 16, 1, false, 0, 1, 0, 0, 0},
        {45, 16, -1, true, 0, -1, 0, 0, 0},
        {45, 25, 1, false, 1, 0, 0, 0, 0},
        {45, 28, 1, false, 0, 0, 1, 0, 0},
        {45, 29, -2, true, 0, 0, 0, -1, 0},
        {45, 30, -1, true, 0, 0, -1, -1, 0},
        {45, 31, 1, false, 1, 0, 0, 0, 25},
        {45, 31, -1, true, -1, 0, 0, 0, 0},
        {45, 40, -2, false, 0, 0, 0, 0, 0},
    };
    // clang-format on
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const jewel_case& c : cases) {
        item base = make(c.tval, c.sval);
        for (int i = 0; i < 50; ++i) {
            item object = base;
            // Without this reset a jewel worth 25 would show 50 after its second roll.
            level_rating = 0;
            add_jewellery_magic(object, 40, c.power);
            // Both bits must be set; an item with just one of them counts as not bad.
            const bool bad = (object.ident & (IDENT_BROKEN | IDENT_CURSED)) ==
                             (IDENT_BROKEN | IDENT_CURSED);
            SCOPED_TRACE(testing::Message() << c.tval << "/" << c.sval << " power " << c.power);
            EXPECT_EQ(bad, c.broken_cursed);
            // The lambda turns a number into its sign: -3 gives 0 - 1 = -1, 0 gives 0 and 7 gives
            // 1.
            EXPECT_EQ(sign(object.pval), c.pval_sign);
            EXPECT_EQ(sign(object.to_a), c.to_a_sign);
            EXPECT_EQ(sign(object.to_h), c.to_h_sign);
            EXPECT_EQ(sign(object.to_d), c.to_d_sign);
            EXPECT_EQ(level_rating, c.rating);
        }
    }
}

TEST_F(ItemMagic, DiceGrowOnlyOnGreatWeaponsWithDiceAndAtMostToNine)
{
    // The last two fields are the highest dice and sides any roll may reach.
    struct dice_case {
        int tval, dice, sides, power;
        int most_dice, most_sides;
    };
    // At power 2, 2d5 may grow as far as 9d9, while 0d0 has nothing to grow and 12d11, already
    // past nine, stays as it is. Power 1 leaves 2d5 alone. The arrow class, 17, keeps its single
    // die and gains only sides.
    for (const dice_case& c : {dice_case{23, 0, 0, 2, 0, 0}, dice_case{23, 2, 5, 2, 9, 9},
                               dice_case{23, 12, 11, 2, 12, 11}, dice_case{23, 2, 5, 1, 2, 5},
                               dice_case{17, 1, 4, 2, 1, 9}, dice_case{55, 1, 6, 2, 9, 9}}) {
        item base = make(c.tval, 1);
        base.damage_dice = static_cast<std::uint8_t>(c.dice);
        base.damage_sides = static_cast<std::uint8_t>(c.sides);
        bool grew = false;
        // Growth is a matter of chance, so it takes many rolls to be sure of seeing it at least
        // once.
        for (int i = 0; i < 3000; ++i) {
            item object = base;
            add_weapon_magic(object, 30, c.power);
            EXPECT_GE(object.damage_dice, c.dice);
            EXPECT_GE(object.damage_sides, c.sides);
            EXPECT_LE(object.damage_dice, c.most_dice) << c.tval;
            EXPECT_LE(object.damage_sides, c.most_sides) << c.tval;
            grew |= object.damage_sides > c.sides;
        }
        // Growth must be seen exactly when the case leaves room for it: 9 > 5 for 2d5 at power 2,
        // but not 11 > 11 for 12d11.
        EXPECT_EQ(grew, c.most_sides > c.sides) << c.tval << " " << c.dice << "d" << c.sides;
    }
}

TEST_F(ItemMagic, AwfulWeaponsAreCursedAndDiggersDigBackwards)
{
    item digger = make(20, 1);
    digger.pval = 3;
    for (int i = 0; i < 200; ++i) {
        item object = digger;
        add_weapon_magic(object, 20, -2);
        // At power -2 the result lies between -10 and -6 whatever the starting 3; at -1 the 3
        // merely changes sign.
        EXPECT_GE(object.pval, -10);
        EXPECT_LE(object.pval, -6);
        EXPECT_TRUE(object.ident & IDENT_CURSED);
        // A fresh copy is needed because the first call has already made pval negative.
        object = digger;
        add_weapon_magic(object, 20, -1);
        EXPECT_EQ(object.pval, -3);
    }
}

TEST_F(ItemMagic, ChargesByKindLevel)
{
    // Both ends are exact: 400 rolls must reach the lowest and the highest charge and never pass
    // them. Higher kind levels give fewer charges.
    struct charge_case {
        int level, lowest, highest;
    };
    for (const charge_case& c :
         {charge_case{1, 9, 23}, charge_case{3, 7, 16}, charge_case{39, 7, 14},
          charge_case{49, 3, 8}, charge_case{59, 3, 6}, charge_case{69, 2, 4},
          charge_case{70, 2, 3}}) {
        item wand = make(65, 1, c.level);
        int lowest = INT_MAX, highest = INT_MIN;
        for (int i = 0; i < 400; ++i) {
            // The same wand is charged over and over, so the exact range also shows that pval is
            // replaced, not added to.
            add_misc_magic(wand);
            // The explicit int is needed because pval is narrower than int and std::min wants both
            // arguments of one type.
            lowest = std::min<int>(lowest, wand.pval);
            highest = std::max<int>(highest, wand.pval);
        }
        EXPECT_EQ(lowest, c.lowest) << c.level;
        EXPECT_EQ(highest, c.highest) << c.level;
    }
}

TEST_F(ItemMagic, LightFuelAndEggTimers)
{
    item torch = make(39, 0);
    torch.pval = 100;
    for (int i = 0; i < 200; ++i) {
        // Each roll starts from the full 100 again, so the fuel can never come out above that or
        // below 1.
        item object = torch;
        add_misc_magic(object);
        EXPECT_GE(object.pval, 1);
        EXPECT_LE(object.pval, 100);
    }
    // A heavy egg's timer is computed wide and held to the field.
    item egg = make(9, 3);
    egg.wgt = 30000;
    add_misc_magic(egg);
    EXPECT_EQ(egg.timeout, 0);  // no race, no timer
    egg.race = 1;
    add_misc_magic(egg);
    EXPECT_EQ(egg.timeout, 32767);
    // A light egg falls in the ordinary range, and the 32767 from the previous call is
    // overwritten.
    egg.wgt = 5;
    add_misc_magic(egg);
    EXPECT_GE(egg.timeout, 100);
    EXPECT_LE(egg.timeout, 600);
}

TEST_F(ItemMagic, DragonArmourRaisesTheRating)
{
    item scales = make(38, 1);
    add_armour_magic(scales, 10, 1);
    EXPECT_EQ(level_rating, 30);
    EXPECT_GT(scales.to_a, 0);
    // A negative power puts the armour bonus below zero and marks the piece as cursed.
    item awful = make(31, 1);
    add_armour_magic(awful, 10, -1);
    EXPECT_LT(awful.to_a, 0);
    EXPECT_TRUE(awful.ident & IDENT_CURSED);
}

}  // namespace
