/*
 * Runs the character rolls against a fixed race, class, history and set of object kinds, and
 * checks their results. The fixture points the global definition tables at its own arrays and
 * selects entry 0 of each, so a test only sets the inputs it varies, calls a roll function and
 * reads the player record, rolled_stats or the pack. The results are random, so most tests repeat
 * the roll many times and check bounds instead of exact values. History tests must add their lines
 * first and publish them afterwards, before rolling.
 */
#include "game/character_rolls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/player_defs.h"
#include "game/player_record.h"
#include "objects/item_record.h"
#include "objects/item_world.h"
#include "player/bonus_calculation.h"
#include "support/random.h"

namespace {

// These type values tie the kinds registered in SetUp to the class's starting items; an item whose
// type and subtype match no registered kind is dropped from the outfit.
constexpr int TV_SWORD = 23;
constexpr int TV_SOFT_ARMOUR = 36;
constexpr int TV_LITE = 39;
constexpr int TV_FOOD = 80;

// One race and one class with known adjustments, a three-chart history and
// an object world holding the outfit's kinds.
class CharacterRolls : public ::testing::Test {
protected:
    item_world world;
    p_race_def races[1]{};
    p_class_def classes[1]{};
    std::vector<p_hist_def> lines;
    // Begins with a terminator, so offset 0 is an empty text and the first added line starts at
    // offset 1.
    std::string texts = std::string(1, '\0');
    int ration = 0, torch = 0, sword = 0;

    void SetUp() override
    {
        // The object world has to be set up before any kind is added to it.
        world.set_up();
        ration = world.add_kind(TV_FOOD, 35);
        torch = world.add_kind(TV_LITE, 0);
        sword = world.add_kind(TV_SWORD, 2);

        p_race_def& race = races[0];
        // Added to the class adjustments below, the first stat gets 2 + 3 = 5 and the second -1 +
        // 0 = -1, so both raising and lowering are covered.
        const std::int16_t race_adjust[STAT_COUNT] = {2, -1, 0, 1, 3, -2};
        std::memcpy(race.stat_adjust, race_adjust, sizeof race_adjust);
        race.hit_die = 4;
        race.exp_factor = 20;
        race.age_base = 20;
        race.age_range = 5;
        race.male_height_base = 70;
        race.male_height_range = 3;
        race.male_weight_base = 160;
        race.male_weight_range = 10;
        race.female_height_base = 60;
        race.female_height_range = 3;
        race.female_weight_base = 120;
        race.female_weight_range = 10;
        race.first_chart = 1;
        p_class_def& c = classes[0];
        const std::int16_t class_adjust[STAT_COUNT] = {3, 0, 0, 2, 2, 0};
        std::memcpy(c.stat_adjust, class_adjust, sizeof class_adjust);
        c.hit_die = 6;
        c.exp_factor = 5;
        c.start_items[0] = {TV_SWORD, 2, 1, 1};
        c.start_items[1] = {TV_SOFT_ARMOUR, 9, 1, 1};  // no such kind: left out
        // The last two numbers bound the amount: 2 to 4 rations, of the same kind as the standard
        // ones.
        c.start_items[2] = {TV_FOOD, 35, 2, 4};

        world.limits.player_race_count = 1;
        world.limits.class_count = 1;
        p_race_defs = races;
        p_class_defs = classes;
        player.race = 0;
        player.class_ = 0;
        player.sex = 1;
    }

    void TearDown() override
    {
        // The tables belong to this test object, so the globals are cleared before it is destroyed
        // and they would dangle.
        p_race_defs = nullptr;
        p_class_defs = nullptr;
        p_hist_defs = nullptr;
        p_hist_texts = nullptr;
        world.tear_down();
    }

    // Appends one line to a history chart, linked by next_chart to the chart that follows, with 0
    // ending the walk. The bonus is given as its real value and stored with 50 added, since the
    // field is unsigned: -49 is stored as 1 and 90 as 140.
    void add_line(int chart, int roll, int next, int bonus, const char* text)
    {
        p_hist_def line{};
        line.chart = static_cast<std::uint8_t>(chart);
        line.roll = static_cast<std::uint8_t>(roll);
        line.next_chart = static_cast<std::uint8_t>(next);
        line.social_bonus = static_cast<std::uint8_t>(bonus + 50);
        // An offset, not a pointer, so it stays valid when the text pool grows and moves.
        line.text = static_cast<std::uint32_t>(texts.size());
        texts += text;
        texts += '\0';
        lines.push_back(line);
    }

    // Hands the collected lines and texts to the globals. Adding a line afterwards can reallocate
    // either container and leave the globals pointing at freed memory, so this is called after the
    // last add_line and again after a change.
    void publish_history()
    {
        world.limits.history_count = static_cast<std::uint16_t>(lines.size());
        p_hist_defs = lines.data();
        p_hist_texts = texts.data();
    }

    void set_maximize(bool on) { player_options.options[OPT_adult_maximize] = on ? 1 : 0; }
};

// Covers both ways of raising a stat: random gains, or the largest gain when maximal is set.
// Values above 18 stand for 18/xx, so 38 is 18/20 and 118 is 18/100.
TEST_F(CharacterRolls, RaisingAStatStepsByItsRange)
{
    struct step_case {
        int value, points;
        bool maximal;
        int low, high;
    } cases[] = {
        {10, 3, false, 13, 13},   // one point a step below 18
        {16, 3, true, 38, 38},    // 17, 18, then +20
        {18, 1, false, 24, 38},   // 6..20 from 18 up
        {87, 1, true, 107, 107},
        {88, 1, false, 91, 96},   // 3..8 from 18/70 up
        {100, 1, true, 108, 108},
        {108, 5, false, 113, 113},
        {118, 4, true, 118, 118},  // nothing at 18/100
        {40, -3, false, 18, 18},   // negative steps move as the table does
        {5, -4, false, 3, 3},
    };
    for (const step_case& c : cases) {
        // The gains are random where low and high differ, so each case is repeated to sample the
        // range.
        for (int trial = 0; trial < 50; ++trial) {
            int value = raise_stat_value(c.value, c.points, c.maximal);
            ASSERT_GE(value, c.low) << c.value << " " << c.points;
            ASSERT_LE(value, c.high) << c.value << " " << c.points;
        }
    }
    // With maximize on there is no random gain and the maximal flag makes no difference: 16 raised
    // by 3 goes 17, 18, 28, as step_stat_value does, not to the 38 of the table above.
    set_maximize(true);
    EXPECT_EQ(raise_stat_value(18, 2, false), step_stat_value(18, 2));
    EXPECT_EQ(raise_stat_value(16, 3, true), step_stat_value(16, 3));
}

TEST_F(CharacterRolls, BaseStatsComeFromBoundedDiceAndTheAdjustments)
{
    set_maximize(true);
    for (int trial = 0; trial < 2000; ++trial) {
        roll_base_stats();
        int sum = 0;
        for (int i = 0; i < STAT_COUNT; ++i) {
            ASSERT_GE(player.stat_max[i], 8);
            ASSERT_LE(player.stat_max[i], 17);
            ASSERT_EQ(player.stat_current[i], player.stat_max[i]);
            // Maximize keeps the stored stats unadjusted; the roll shows the adjustment.
            int adjust = races[0].stat_adjust[i] + classes[0].stat_adjust[i];
            ASSERT_EQ(rolled_stats[i], step_stat_value(player.stat_max[i], adjust));
            sum += player.stat_max[i];
        }
        // Six stats of 8 to 17 could add up to anything from 48 to 102; the narrower band shows
        // that the total is limited as well as each stat.
        ASSERT_GE(sum, 73);
        ASSERT_LE(sum, 83);
    }

    // Without maximize the adjustments are built into the stored stats, so these equal the rolled
    // ones.
    set_maximize(false);
    roll_base_stats();
    for (int i = 0; i < STAT_COUNT; ++i) {
        EXPECT_EQ(player.stat_max[i], rolled_stats[i]);
        EXPECT_EQ(player.stat_current[i], rolled_stats[i]);
    }
    // Strength gets +5 from 8..17: at least 13, and 18 or above only with gains.
    EXPECT_GE(player.stat_max[STAT_STR], 13);
}

// The experience factor is the sum of race and class, 20 + 5 = 25, and so is the hit die, 4 + 6 =
// 10. The first level gets the full die.
TEST_F(CharacterRolls, HitPointTablesStayWithinTheirBounds)
{
    roll_hit_points();
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(player.max_level, 1);
    EXPECT_EQ(player.experience_factor, 25);
    EXPECT_EQ(player.hit_die, 10);
    EXPECT_EQ(player.max_hit_points, 10);
    for (int trial = 0; trial < 200; ++trial) {
        roll_hit_points();
        ASSERT_EQ(player.hit_point_table[0], 10);
        for (int i = 1; i < PLAYER_LEVEL_MAX; ++i) {
            int gain = player.hit_point_table[i] - player.hit_point_table[i - 1];
            ASSERT_GE(gain, 1);
            ASSERT_LE(gain, 10);
        }
        // The 49 gains of 1 to 10 on top of the first 10 could end anywhere from 59 to 500, so a
        // table outside this tighter band must not be kept.
        ASSERT_GE(player.hit_point_table[49], 218);
        ASSERT_LE(player.hit_point_table[49], 331);
    }
}

TEST_F(CharacterRolls, AgeHeightAndWeightFollowTheSex)
{
    for (int trial = 0; trial < 100; ++trial) {
        player.sex = 1;
        roll_age_height_weight();
        // The base of 20 plus a roll of 1 to 5.
        ASSERT_GE(player.age, 21);
        ASSERT_LE(player.age, 25);
        // The tolerance is five times the range given in the race: 5 x 3 for height, 5 x 10 for
        // weight.
        ASSERT_NEAR(player.height, 70, 15);
        ASSERT_NEAR(player.weight, 160, 50);
        player.sex = 0;
        roll_age_height_weight();
        ASSERT_NEAR(player.height, 60, 15);
        ASSERT_NEAR(player.weight, 120, 50);
    }
    // A sex that is neither 0 nor 1 leaves height and weight as they were, which the marker values
    // 33 and 44 show.
    player.sex = 2;
    player.height = 33;
    player.weight = 44;
    roll_age_height_weight();
    EXPECT_EQ(player.height, 33);
    EXPECT_EQ(player.weight, 44);
}

TEST_F(CharacterRolls, HistoryWalksTheChartsAndKeepsTheSocialClassInRange)
{
    // Charts 2 and 3 have a single line each, so the only choice is between A and B in chart 1,
    // and the walk ends after D.
    add_line(1, 50, 2, 10, "A");
    add_line(1, 100, 2, 20, "B");
    add_line(2, 100, 3, 30, "C");
    add_line(3, 100, 0, 90, "D");
    publish_history();
    for (int trial = 0; trial < 100; ++trial) {
        roll_history();
        std::string text = player.history;
        ASSERT_TRUE(text == "ACD" || text == "BCD") << text;
        // 1..4 plus 10 or 20, 30 and 90 is always above 100.
        ASSERT_EQ(player.social_class, 100);
    }

    lines.clear();
    texts = std::string(1, '\0');
    // The starting 1 to 4 less 49 gives -48 to -45, which is raised to the lower limit of 1.
    add_line(1, 100, 0, -49, "x");
    publish_history();
    roll_history();
    EXPECT_EQ(player.social_class, 1);
}

TEST_F(CharacterRolls, AHistoryTooLongIsCutOnACharacterBoundary)
{
    // 1 + 2 x 150 bytes cannot fit 249: the cut falls before a whole pair.
    std::string wide;
    for (int i = 0; i < 150; ++i) wide += "\x82\xA0";
    add_line(1, 100, 2, 0, "a");
    add_line(2, 100, 0, 0, wide.c_str());
    publish_history();
    roll_history();
    std::string text = player.history;
    // One byte for the 'a' and 124 whole pairs, 1 + 248 = 249; the last pair starts at byte 247.
    EXPECT_EQ(text.size(), 249u);
    EXPECT_EQ(text[0], 'a');
    EXPECT_EQ(text.substr(247), "\x82\xA0");
}

// Gold is six times the social class plus 301 to 400, less a price for each stat, and at least
// 100. A 10 costs 20, while a 3 gives back 50. In the first case 60 + 301 - 120 = 241, so the
// result lies between 241 and 340. The third case sits on the edges of the price steps: 19 to 37
// cost 150, 38 to 67 cost 200; its sum is negative, so the floor applies.
TEST_F(CharacterRolls, StartingGoldPaysForTheStats)
{
    struct gold_case {
        std::int16_t stats[STAT_COUNT];
        int social;
        int base;  // gold before the 0..99 roll
    } cases[] = {
        {{10, 10, 10, 10, 10, 10}, 10, 60 + 301 - 6 * 20},
        {{3, 3, 3, 3, 3, 3}, 1, 6 + 301 + 6 * 50},
        {{18, 19, 37, 38, 67, 68}, 50, 300 + 301 - 100 - 150 - 150 - 200 - 200 - 300},
        {{118, 118, 118, 118, 118, 118}, 100, 100},
    };
    for (const gold_case& c : cases) {
        // The prices are taken from rolled_stats and the social class from the player, so both
        // must be set before the gold is rolled.
        std::memcpy(rolled_stats, c.stats, sizeof rolled_stats);
        player.social_class = static_cast<std::int16_t>(c.social);
        for (int trial = 0; trial < 50; ++trial) {
            roll_starting_gold();
            ASSERT_GE(player.gold, std::max(c.base, 100)) << c.social;
            ASSERT_LE(player.gold, std::max(c.base + 99, 100)) << c.social;
        }
    }
}

TEST_F(CharacterRolls, TheKeptRollIsSwappedBackWithItsStats)
{
    player.age = 20;
    player.height = 70;
    player.weight = 150;
    player.social_class = 40;
    player.gold = 555;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = static_cast<std::int16_t>(10 + i);
    std::strcpy(player.history, "first");
    store_previous_roll();

    player.age = 30;
    player.gold = 777;
    for (int i = 0; i < STAT_COUNT; ++i) {
        player.stat_max[i] = static_cast<std::int16_t>(15);
        // Differs from the maximum on purpose: after both swaps the current stat is 15, not 3,
        // because a swap sets current stats from the maximums.
        player.stat_current[i] = 3;
    }
    std::strcpy(player.history, "second");
    swap_previous_roll();

    EXPECT_EQ(player.age, 20);
    EXPECT_EQ(player.gold, 555);
    EXPECT_EQ(player.social_class, 40);
    EXPECT_STREQ(player.history, "first");
    for (int i = 0; i < STAT_COUNT; ++i) {
        EXPECT_EQ(player.stat_max[i], 10 + i);
        EXPECT_EQ(player.stat_current[i], 10 + i);
    }
    // The first swap put the second roll into the store, so swapping again brings it back and
    // neither roll is lost.
    swap_previous_roll();
    EXPECT_EQ(player.age, 30);
    EXPECT_EQ(player.gold, 777);
    EXPECT_STREQ(player.history, "second");
    EXPECT_EQ(player.stat_current[0], 15);
}

TEST_F(CharacterRolls, TheOutfitEntersThePackKnown)
{
    give_starting_outfit();
    int rations = 0, torches = 0, swords = 0;
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot) {
        const item& object = carried_items[slot];
        // Kind 0 marks an empty slot.
        if (object.kind == 0) continue;
        EXPECT_TRUE(item_known(object));
        EXPECT_TRUE(world.kinds[object.kind].aware);
        if (object.kind == ration) rations += object.number;
        if (object.kind == torch) {
            torches += object.number;
            // Fuel comes in steps of 500 turns, from 3 x 500 to 7 x 500.
            EXPECT_TRUE(object.pval >= 1500 && object.pval <= 3500 && object.pval % 500 == 0)
                << object.pval;
        }
        if (object.kind == sword) swords += object.number;
    }
    // The class's rations join the stack of the standard ones.
    EXPECT_GE(rations, 3 + 2);
    EXPECT_LE(rations, 7 + 4);
    EXPECT_GE(torches, 3);
    EXPECT_LE(torches, 7);
    EXPECT_EQ(swords, 1);
    // One stack each of rations, torches and swords; the armour without a kind takes no slot.
    EXPECT_EQ(player.pack_count, 3);
}

}  // namespace
