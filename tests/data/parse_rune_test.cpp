/*
 * Checks how rune lines become rune_def records, each with a short list of powers and a list of
 * blows. Most short texts go through parse_rune, which opens record 1 for them. The tests on
 * powers depend on one rule: a slot is free as long as its count is 0.
 */
#include <gtest/gtest.h>

#include "data/spell_parsers.h"
#include "data_file_harness.h"

namespace {

// Starts from the roomy limits and lowers only the rune count, so other limits do not get in the
// way.
limits_def rune_test_limits()
{
    limits_def limits = roomy_test_limits();
    limits.rune_count = 4;
    return limits;
}

class RuneFile : public data_parser_test<rune_test_limits> {
protected:
    // Adds the version line and the header of record 1, so the given lines must end in newlines
    // and the result is read from record 1.
    static std::unique_ptr<parsed_data_file> parse_rune(const std::string& lines)
    {
        return parse_data_text(rune_file, "V:3.0.1\nN:1:x\n" + lines);
    }
};

TEST_F(RuneFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(rune_file);
    ASSERT_EQ(parsed->code, 0);

    const rune_def& fire = parsed->record<rune_def>(1);
    EXPECT_EQ(parsed->name(fire.name), "Rune of Fire");
    EXPECT_EQ(parsed->name(fire.display_name), "fire rune");
    EXPECT_EQ(parsed->text(fire.text), "Burns with a steady flame.");
    const std::uint8_t counts[] = {1, 3, 5, 0};
    // Powers store a flag as a single number, word * 32 + bit: RES_FIRE is 32 + 18 = 50. Unlike
    // the monster flag of a room, nothing is added, so 0 is a real flag.
    const std::uint8_t flags[] = {30, 32 + 18, 32 + 14, 0};  // BRAND_FIRE RES_FIRE IM_FIRE
    for (int power = 0; power < rune_power_slots; power++) {
        EXPECT_EQ(fire.power_counts[power], counts[power]);
        EXPECT_EQ(fire.power_flags[power], flags[power]);
    }
    EXPECT_EQ(fire.blows[0].method, 37);  // BALL
    EXPECT_EQ(fire.blows[0].effect, 18);  // FIRE
    EXPECT_EQ(fire.blows[0].dice, 2);
    EXPECT_EQ(fire.blows[0].sides, 8);
    // Rune blows have a bonus besides their dice; on a monster blow, dice such as 1d4+2 are a
    // syntax error.
    EXPECT_EQ(fire.blows[0].bonus, 4);
    // A method of 0 marks a blow slot that was not filled.
    EXPECT_EQ(fire.blows[1].method, 0);

    const rune_def& sight = parsed->record<rune_def>(2);
    EXPECT_EQ(sight.display_name, sight.name);
    EXPECT_EQ(sight.text, 0u);
    EXPECT_EQ(sight.power_flags[0], 64 + 5);   // SEE_INVIS
    EXPECT_EQ(sight.power_flags[1], 64 + 31);  // PERMA_CURSE
    EXPECT_EQ(sight.blows[0].method, 42);      // LOS
    EXPECT_EQ(sight.blows[0].effect, 6);       // LITE_WEAK
}

TEST_F(RuneFile, FourPowersAtMost)
{
    std::string four = "Y:1:STR\nY:2:INT\nY:3:WIS\nY:4:DEX\n";
    auto parsed = parse_rune(four);
    ASSERT_EQ(parsed->code, 0);
    // DEX is flag number 3, so this also shows that the fourth line went into the last slot.
    EXPECT_EQ(parsed->record<rune_def>(1).power_flags[3], 3);
    EXPECT_EQ(parse_rune(four + "Y:5:CON\n")->code, data_error_syntax);
}

// STR is stored as flag 0 with a count of 0, which looks just like an empty slot. The next Y line
// therefore overwrites slot 0 with count 2 and flag 12, and slot 1 stays unused.
TEST_F(RuneFile, PowerOfCountZeroIsFilledAgain)
{
    auto parsed = parse_rune("Y:0:STR\nY:2:SPEED\n");
    ASSERT_EQ(parsed->code, 0);
    const rune_def& rune = parsed->record<rune_def>(1);
    EXPECT_EQ(rune.power_counts[0], 2);
    EXPECT_EQ(rune.power_flags[0], 12);
    EXPECT_EQ(rune.power_counts[1], 0);
}

// A Y line needs a numeric count and a keyword. Monster flags such as UNIQUE are unknown here, and
// A and F lines do not belong to this format.
TEST_F(RuneFile, BadLines)
{
    const bad_line_case cases[] = {
        {"Y:1", data_error_syntax, nullptr},
        {"Y:x:STR", data_error_syntax, nullptr},
        {"Y:1:", data_error_syntax, nullptr},  // an empty keyword is no flag
        {"Y:1:SHINY", data_error_bad_flag, "Unknown rune flag 'SHINY'."},
        {"Y:1:UNIQUE", data_error_bad_flag, "Unknown rune flag 'UNIQUE'."},
        {"B:BALL:HEAT:1d4", data_error_syntax, nullptr},
        {"B:BALL:FIRE:1x4", data_error_syntax, nullptr},
        {"A:90:1:1", data_error_undefined_line, nullptr},
        {"F:STR", data_error_undefined_line, nullptr},
    };
    // This extra check makes sure that a rejected line has not filled the first power slot.
    expect_bad_lines(rune_file, "V:3.0.1\nN:1:x\n", cases, [](const parsed_data_file& parsed) {
        EXPECT_EQ(parsed.record<rune_def>(1).power_counts[0], 0);
    });
}

}  // namespace
