/*
 * Checks how player race lines become p_race_def records, with attention to the parts that are
 * more than plain numbers: flags, the list of allowed classes and Japanese names. The fixture test
 * compares complete records and a skipped one, while the others parse short texts with a single
 * record. Flags and class lists are handled differently: an unknown flag is an error, but any
 * class token is accepted.
 */
#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data_file_harness.h"

namespace {

class PlayerRaceFile : public data_parser_test<character_test_limits> {};

TEST_F(PlayerRaceFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(p_race_file);
    ASSERT_EQ(parsed->code, 0);

    const p_race_def& human = parsed->record<p_race_def>(0);
    EXPECT_EQ(parsed->name(human.name), "Human");
    EXPECT_EQ(human.display_name, human.name);
    // The mask has one bit per class, so 0x7 allows classes 0, 1 and 2.
    EXPECT_EQ(human.allowed_classes, 0x7u);

    const p_race_def& dwarf = parsed->record<p_race_def>(2);
    EXPECT_EQ(parsed->name(dwarf.name), "Dwarf");
    EXPECT_EQ(parsed->name(dwarf.display_name), "Stout dwarf");
    // Races have no description: BadLines shows that a D line is undefined here, so this field
    // stays 0.
    EXPECT_EQ(dwarf.text, 0u);
    const std::int16_t stats[stat_count] = {2, -3, 2, -2, 2, -3};
    const std::int16_t skills[skill_count] = {2, 9, 10, 7, -1, 15, 0, 0};
    for (int i = 0; i < stat_count; i++) EXPECT_EQ(dwarf.stat_adjust[i], stats[i]) << i;
    for (int i = 0; i < skill_count; i++) EXPECT_EQ(dwarf.skills[i], skills[i]) << i;
    EXPECT_EQ(dwarf.hit_die, 11);
    EXPECT_EQ(dwarf.exp_factor, 120);
    EXPECT_EQ(dwarf.infravision, 5);
    EXPECT_EQ(dwarf.first_chart, 4);
    EXPECT_EQ(dwarf.age_base, 35);
    EXPECT_EQ(dwarf.age_range, 15);
    EXPECT_EQ(dwarf.male_height_base, 48);
    EXPECT_EQ(dwarf.male_height_range, 3);
    EXPECT_EQ(dwarf.female_height_base, 46);
    EXPECT_EQ(dwarf.female_height_range, 3);
    EXPECT_EQ(dwarf.male_weight_base, 150);
    EXPECT_EQ(dwarf.male_weight_range, 10);
    EXPECT_EQ(dwarf.female_weight_base, 120);
    EXPECT_EQ(dwarf.female_weight_range, 10);
    // Two F lines add up: SUST_CON, RES_BLIND, FREE_ACT.
    EXPECT_EQ(dwarf.flags1, 0u);
    EXPECT_EQ(dwarf.flags2, (1u << 4) | (1u << 24));
    EXPECT_EQ(dwarf.flags3, 1u << 6);
    // Class 33 is bit 1.
    EXPECT_EQ(dwarf.allowed_classes, (1u << 0) | (1u << 1) | (1u << 31));

    // The fixture goes from race 0 to race 2, and the number between them keeps a zeroed record.
    EXPECT_EQ(parsed->record<p_race_def>(1).name, 0u);
}

// A class number picks a bit modulo 32, so 33 sets bit 1. The result must not be negative: -1 has
// to give 31, whereas the C++ remainder of -1 would be -1, which is no valid shift. A word that is
// not a number counts as 0 and so allows class 0, while an empty list has no tokens and sets
// nothing.
TEST_F(PlayerRaceFile, ClassListReadsEveryTokenAsANumber)
{
    struct {
        const char* line;
        std::uint32_t classes;
    } cases[] = {
        {"C:33", 1u << 1},
        {"C:-1", 1u << 31},    // modulo 32 stays a bit of the word
        {"C:rogue", 1u << 0},  // reads as 0
        {"C:", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parse_data_text(p_race_file, std::string("V:3.0.1\nN:1:x\n") + c.line + "\n");
        ASSERT_EQ(parsed->code, 0);
        EXPECT_EQ(parsed->record<p_race_def>(1).allowed_classes, c.classes);
    }
}

// 0x5C is also the ASCII backslash, and here it stands right before the newline. Reading it as an
// escape would damage the name or run into the next line.
TEST_F(PlayerRaceFile, ShiftJisNamesStayWhole)
{
    // Both names end in a second byte of 0x5C.
    auto parsed = parse_data_text(p_race_file, "V:3.0.1\nN:1:ソ\nJ:表\n");
    ASSERT_EQ(parsed->code, 0);
    EXPECT_EQ(parsed->name(parsed->record<p_race_def>(1).name), "ソ");
    EXPECT_EQ(parsed->name(parsed->record<p_race_def>(1).display_name), "表");
}

// Most cases have one field too few, or a letter where a number belongs. Flag names are
// case-sensitive, and the message names the token that failed, not the valid STR before it. An N
// line can fail in three ways: a repeated number, a number past the last race, or an empty name.
TEST_F(PlayerRaceFile, BadLines)
{
    const bad_line_case cases[] = {
        {"S:1:2:3:4:5", data_error_syntax, nullptr},
        {"S:1:2:3:4:5:x", data_error_syntax, nullptr},
        {"R:1:2:3:4:5:6:7", data_error_syntax, nullptr},
        {"X:1:2", data_error_syntax, nullptr},
        {"I:1:2", data_error_syntax, nullptr},
        {"H:1:2:3", data_error_syntax, nullptr},
        {"W:1:2:3", data_error_syntax, nullptr},
        {"F:STR | WINGS", data_error_bad_flag, "Unknown player flag 'WINGS'."},
        {"F:str", data_error_bad_flag, "Unknown player flag 'str'."},
        {"N:1:again", data_error_record_order, nullptr},
        {"N:4:beyond", data_error_too_many_entries, nullptr},
        {"N:2:", data_error_syntax, nullptr},
        {"D:a text", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(p_race_file, "V:3.0.1\nN:1:x\n", cases);
    // The numbers are valid, so only the missing N line can cause this error.
    EXPECT_EQ(parse_data_text(p_race_file, "V:3.0.1\nS:0:0:0:0:0:0\n")->code, data_error_no_record);
}

}  // namespace
