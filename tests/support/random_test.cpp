/*
 * Pins down the random number generator by exact sequences, final states and limits. The game
 * draws from random_state in one of two modes, a quick one with a single word of state and an
 * additive one with a table, while the front end has a separate stream in front_end_random. Most
 * sequence tests run their cases in order on one state, so reordering, adding or removing a case
 * changes the values expected after it. Checking the state at the end also catches a draw too many
 * or too few.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "support/random.h"

// Expected sequences below come from a separate model of the generator and
// the simplest of them can be checked by hand: from quick state 0 the first
// state is 12345, and 12345 >> 4 = 771.

namespace {

class Random : public ::testing::Test {
protected:
    // Both generators are global, so every test starts from quick mode with zeroed state and an
    // unseeded front end stream.
    void SetUp() override
    {
        random_state = {1, 0, 0, {}};
        front_end_random = {0, 0};
    }

    static void use_quick(std::uint32_t state)
    {
        random_state.quick_mode = 1;
        random_state.quick_state = state;
    }

    // seed_random fills the table but leaves quick_mode as it was, so the mode has to be switched
    // separately.
    static void use_additive(std::uint32_t seed)
    {
        seed_random(seed);
        random_state.quick_mode = 0;
    }

    // Compares field by field, because a memcmp of the whole record would also compare padding
    // bytes, whose content is not defined.
    static bool state_equals(const random_state_record& a, const random_state_record& b)
    {
        return a.quick_mode == b.quick_mode && a.quick_state == b.quick_state &&
               a.additive_index == b.additive_index &&
               std::memcmp(a.additive_table, b.additive_table, sizeof a.additive_table) == 0;
    }
};

TEST_F(Random, StartsInQuickModeWithEverythingZero)
{
    // The game seeds the additive generator only while this flag is still set.
    random_state_record fresh = {1, 0, 0, {}};
    EXPECT_TRUE(state_equals(random_state, fresh));
}

TEST_F(Random, QuickModeGivesTheExactSequence)
{
    // The first raw draw from this state is 207812134. Splitting the 28-bit range into 100 bands
    // of 2684354 gives 207812134 / 2684354 = 77, whereas a remainder by 100 would give 34.
    use_quick(12345678);
    // clang-format off
    struct { std::uint32_t n, expected; } cases[] = {
        {100, 77}, {6, 0}, {2, 0}, {1000, 136}, {0x10000000, 2071400},
        {37, 14}, {0x10000001, 189847864}, {0x7FFFFFFF, 17298626},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(random_below(c.n), c.expected) << "n = " << c.n;
    // The last case exceeds the raw range and returns the raw draw itself, so this state shifted
    // right by 4 is its 17298626.
    EXPECT_EQ(random_state.quick_state, 0x107f4c26u);
}

TEST_F(Random, FullRangeDrawIsTheStateShiftedAndRejectionDrawsAgain)
{
    use_quick(0);
    EXPECT_EQ(random_below(0x10000000), 771u);
    // The next raw value, 222151015, is not below 0x0C000000 and is thrown
    // away; the one after it is taken.
    EXPECT_EQ(random_below(0x0C000000), 175129213u);
    // The state stands at the accepted draw, which shows that nothing is drawn after acceptance.
    EXPECT_EQ(random_state.quick_state >> 4, 175129213u);
}

TEST_F(Random, SeedingAndAdditiveDrawsAreExact)
{
    // The first draw adds word 0 to word 1, giving 0x842bf50d. Shifted right by 4 that is
    // 138592080, and divided by the band of 2684354 it yields the 51 expected below.
    use_additive(42);
    EXPECT_EQ(random_state.additive_index, 0);
    EXPECT_EQ(random_state.additive_table[0], 0x001a36a5u);
    EXPECT_EQ(random_state.additive_table[1], 0x8411be68u);
    EXPECT_EQ(random_state.additive_table[2], 0x687a590eu);
    EXPECT_EQ(random_state.additive_table[62], 0x1270962du);

    // clang-format off
    struct { std::uint32_t n, expected; } cases[] = {
        {100, 51}, {6, 5}, {0x10000000, 262864701}, {1000, 562}, {2, 0}, {0x10000000, 91421852},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(random_below(c.n), c.expected) << "n = " << c.n;
    // Each draw moves the index by one, so six draws from index 0 without a rejection end at 6.
    EXPECT_EQ(random_state.additive_index, 6);
}

TEST_F(Random, SeedingDoesNotDependOnEarlierStateOrTouchQuickMode)
{
    // Seeds over a used index and a dirtied table word, then again over a cleared record. Equal
    // results show that seeding overwrites the index and the whole table and leaves the two quick
    // fields alone.
    use_quick(5);
    random_state.additive_index = 17;
    random_state.additive_table[30] = 0xDEADBEEF;
    seed_random(42);
    random_state_record first = random_state;
    EXPECT_EQ(first.quick_mode, 1);
    EXPECT_EQ(first.quick_state, 5u);

    random_state = {1, 5, 0, {}};
    seed_random(42);
    EXPECT_TRUE(state_equals(random_state, first));
}

TEST_F(Random, CountsThatCannotDrawReturnZeroAndLeaveTheStateAlone)
{
    // 0x80000000 and above are what a negative count becomes when made
    // unsigned; none of these may divide by zero or advance the generator.
    const std::uint32_t counts[] = {0, 1, 0x80000000u, 0xFFFFFFFBu, 0xFFFFFFFFu};
    // Runs the same counts in both modes, since each mode has its own state that must stay
    // untouched.
    for (int additive = 0; additive < 2; additive++) {
        if (additive)
            use_additive(7);
        else
            use_quick(99);
        random_state_record before = random_state;
        for (std::uint32_t n : counts) {
            EXPECT_EQ(random_below(n), 0u) << "n = " << n;
            EXPECT_TRUE(state_equals(random_state, before)) << "n = " << n;
        }
    }
}

TEST_F(Random, CountsAboveTheRawRangeTakeOneDrawAndStayInRange)
{
    // Raw draws stay below 0x10000000, so for these larger counts there is nothing to divide or
    // reject, and the raw 771 comes back as it is.
    const std::uint32_t counts[] = {0x10000001u, 0x20000000u, 0x7FFFFFFFu};
    for (std::uint32_t n : counts) {
        use_quick(0);
        EXPECT_EQ(random_below(n), 771u) << "n = " << n;
        EXPECT_EQ(random_state.quick_state, 12345u) << "n = " << n;
    }
}

TEST_F(Random, SameSeedRepeatsAfterTheCallerRestoresTheGameState)
{
    use_additive(1234);
    random_state_record game = random_state;

    std::uint32_t first[8];
    // The saved value must go back to stop_quick_random, which returns the game to its additive
    // state as if the quick draws had not happened.
    quick_random_saved saved = start_quick_random(0xC0FFEE);
    for (auto& v : first) v = random_below(1000);
    stop_quick_random(saved);
    EXPECT_TRUE(state_equals(random_state, game));

    // Moving the game on before the second run shows that the quick sequence depends on its seed
    // alone, and that stopping restores the state of that moment, not the earlier one.
    random_below(50);  // the game moves on in between
    random_state_record later = random_state;

    saved = start_quick_random(0xC0FFEE);
    for (std::uint32_t v : first) EXPECT_EQ(random_below(1000), v);
    stop_quick_random(saved);
    EXPECT_TRUE(state_equals(random_state, later));
}

TEST_F(Random, RestoringTheAdditiveStateLeavesQuickModeAndRefusesABadIndex)
{
    std::uint32_t table[random_table_size];
    for (int i = 0; i < random_table_size; i++) table[i] = 1000u * i;

    random_state_record before = random_state;
    // 63 is one past the last word of the table. The refusal comes before any change, so even the
    // mode stays as it was.
    EXPECT_EQ(restore_additive_random(63, table), -1);
    EXPECT_TRUE(state_equals(random_state, before));

    ASSERT_EQ(restore_additive_random(62, table), 0);
    EXPECT_EQ(random_state.quick_mode, 0);
    EXPECT_EQ(random_state.additive_index, 62);
    // From index 62 the step wraps to word 0: 0 + 62000.
    EXPECT_EQ(random_below(0x10000000), 62000u >> 4);
    EXPECT_EQ(random_state.additive_index, 0);
    EXPECT_EQ(random_state.additive_table[0], 62000u);
}

TEST_F(Random, DamagedIndexStaysInsideTheTable)
{
    use_additive(3);
    random_state.additive_index = 63 + 5;  // taken as 5
    // Worked out before the draw, because the draw stores this sum in word 6.
    std::uint32_t expected = random_state.additive_table[6] + random_state.additive_table[5];
    EXPECT_EQ(random_below(0x10000000), expected >> 4);
    EXPECT_EQ(random_state.additive_index, 6);
}

TEST_F(Random, NormalTableFollowsTheDistribution)
{
    const std::uint16_t head[] = {206, 613, 1022, 1430, 1838};
    for (int i = 0; i < 5; i++) EXPECT_EQ(normal_table[i], head[i]);
    EXPECT_EQ(normal_table[normal_table_size - 1], 32767);
    for (int i = 0; i < normal_table_size; i++) {
        // Entry i stands for the middle of its step, (i + 0.5) / 64 deviations, and holds the
        // chance of landing within that distance, scaled to 32768. The error of up to 2 leaves
        // room for the table's own rounding: entry 0 is 206 where the formula gives about 204.
        double exact = 32768.0 * std::erf((i + 0.5) / 64.0 / std::sqrt(2.0));
        EXPECT_LE(std::fabs(normal_table[i] - exact), 2.0) << "entry " << i;
        if (i > 0) {
            EXPECT_LE(normal_table[i - 1], normal_table[i]) << "entry " << i;
        }
    }
}

TEST_F(Random, NormalDrawsAreExactAndWrapAtSixteenBits)
{
    // The wrapping case has an offset of -453: -32768 - 453 = -33221, and adding 65536 gives
    // 32315. The case with mean 32767 goes down by 1750 and needs no wrap.
    use_quick(2024);
    // clang-format off
    struct { int mean, deviation; std::int16_t expected; } cases[] = {
        {100, 10, 100}, {100, 10, 107}, {0, 64, 0}, {-50, 3, -51},
        {1000, 200, 1000}, {32767, 1000, 31017}, {-32768, 1000, 32315}, {5, 1, 5},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(random_normal(c.mean, c.deviation), c.expected) << c.mean << ", " << c.deviation;
    EXPECT_EQ(random_state.quick_state, 0x16393b18u);
}

TEST_F(Random, NormalCountsOnlyTheEntriesBelowTheDraw)
{
    // This state draws u = 613, the second entry itself, then 58 (upwards):
    // one entry lies below u, so the offset is 64 x 1 / 64.
    use_quick(0x4e29a683);
    EXPECT_EQ(random_normal(0, 64), 1);
}

TEST_F(Random, NormalWithoutDeviationIsTheMeanWithoutADraw)
{
    // A deviation of zero or below returns the mean at once. The unchanged state matters because
    // an extra draw would shift every later result.
    use_quick(77);
    EXPECT_EQ(random_normal(123, 0), 123);
    EXPECT_EQ(random_normal(-9, -4), -9);
    EXPECT_EQ(random_state.quick_state, 77u);
}

TEST_F(Random, NormalStaysWithinFourDeviations)
{
    use_additive(99);
    for (int i = 0; i < 2000; i++) {
        int v = random_normal(0, 100);
        // ASSERT stops at the first bad value instead of reporting up to 2000 of them.
        ASSERT_GE(v, -400);
        ASSERT_LE(v, 400);
    }
}

TEST_F(Random, DiceRollsAreExact)
{
    use_quick(7);
    struct {
        int count, sides, expected;
    } cases[] = {{3, 6, 7}, {1, 20, 7}, {10, 10, 55}, {2, 2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(roll_dice(c.count, c.sides), c.expected) << c.count << "d" << c.sides;
    // All rolls share one stream, so this state also fixes how many draws the dice took together.
    EXPECT_EQ(random_state.quick_state, 0x0142f8f7u);
}

TEST_F(Random, DiceWithoutSidesCountOrChoiceDoNotDraw)
{
    // Four one-sided dice still total 4, but a single side leaves nothing to choose, so even they
    // take no draw.
    use_quick(7);
    // clang-format off
    struct { int count, sides, expected; } cases[] = {
        {3, 0, 0}, {0, 6, 0}, {-2, 6, 0}, {3, -4, 0}, {4, 1, 4},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(roll_dice(c.count, c.sides), c.expected) << c.count << "d" << c.sides;
    EXPECT_EQ(random_state.quick_state, 7u);
}

// 100000 x 100000 is 10000000000, which does not fit an int, so the result stops at the nearest
// limit. The lower limit is written as a subtraction because 2147483648 alone is not an int
// literal.
TEST_F(Random, DiceMaximumIsTheProductHeldToInt)
{
    // clang-format off
    struct { int count, sides, expected; } cases[] = {
        {3, 6, 18}, {0, 6, 0}, {5, 0, 0}, {1, 1, 1},
        {100000, 100000, 2147483647}, {-100000, 100000, -2147483647 - 1},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(compute_dice_maximum(c.count, c.sides), c.expected) << c.count << "d" << c.sides;
}

TEST_F(Random, FrontEndDrawsDoNotDisturbTheGame)
{
    for (int additive = 0; additive < 2; additive++) {
        // The second pass needs a fresh start too, as the fixture resets the state only once per
        // test.
        SetUp();
        if (additive)
            use_additive(42);
        else
            use_quick(12345678);
        // Marked as seeded, so the clock is not used and the stream is exact: from 99 the raw draw
        // is 117114950, and 117114950 / 26843545 = 4.
        front_end_random = {99, 1};

        std::uint32_t game_first = random_below(100);
        random_state_record between = random_state;
        EXPECT_EQ(random_below_for_front_end(10), 4u);
        EXPECT_TRUE(state_equals(random_state, between));
        // 77 then 0, or 51 then 5, are the first two values of the sequence tests above for the
        // same seeds, so the front end draw in between took nothing from the game.
        EXPECT_EQ(random_below(6), additive ? 5u : 0u);
        EXPECT_EQ(game_first, additive ? 51u : 77u);

        // The stream carries on from its own state.
        EXPECT_EQ(random_below_for_front_end(10), 0u);
        EXPECT_EQ(random_below_for_front_end(10), 3u);
        EXPECT_EQ(front_end_random.state, 0x57a421deu);
    }
}

TEST_F(Random, FrontEndSeedsItselfFromTheClockOnFirstUse)
{
    use_quick(4242);
    // The clock may tick during the call, so every second from t0 to t1 is accepted as the seed.
    // The count 0x10000000 makes the result the state shifted by 4, so both can be checked against
    // one step from that second.
    std::uint32_t t0 = static_cast<std::uint32_t>(std::time(nullptr));
    std::uint32_t r = random_below_for_front_end(0x10000000);
    std::uint32_t t1 = static_cast<std::uint32_t>(std::time(nullptr));

    EXPECT_EQ(front_end_random.seeded, 1);
    EXPECT_EQ(random_state.quick_mode, 1);
    EXPECT_EQ(random_state.quick_state, 4242u);
    bool from_clock = false;
    for (std::uint32_t t = t0; t <= t1; t++) {
        std::uint32_t s = t * 1103515245u + 12345u;
        if (front_end_random.state == s && r == (s >> 4)) from_clock = true;
    }
    EXPECT_TRUE(from_clock);
}

}  // namespace
