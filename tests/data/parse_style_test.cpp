/*
 * Checks how weapon style entries are read: class and minimum level from the W line, a bit set of
 * styles from S, and one benefit number from B. W lines carry no index, so records are numbered by
 * their order in the file.
 */
#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data_file_harness.h"

namespace {

class StyleFile : public data_parser_test<character_test_limits> {};

TEST_F(StyleFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(style_file);
    ASSERT_EQ(parsed->code, 0);

    const style_def& blades = parsed->record<style_def>(0);
    EXPECT_EQ(blades.class_, 0);
    EXPECT_EQ(blades.min_level, 1);
    EXPECT_EQ(blades.styles, (1u << 7) | (1u << 6) | (1u << 8));
    EXPECT_EQ(blades.benefit, 1);  // "HIT"

    // No S line: the benefit applies in every style.  Of two benefits the
    // last one wins.
    const style_def& strength = parsed->record<style_def>(1);
    EXPECT_EQ(strength.min_level, 20);
    EXPECT_EQ(strength.styles, 0u);
    EXPECT_EQ(strength.benefit, 4);  // "XTRA_BLOW"

    const style_def& books = parsed->record<style_def>(2);
    EXPECT_EQ(books.class_, 1);
    EXPECT_EQ(books.min_level, 5);
    EXPECT_EQ(books.styles, (1u << 14) | (1u << 31));
    EXPECT_EQ(books.benefit, 9);  // "POWER"
}

// The known HIT does not save a line that also holds SPEED. The five equal W lines at the end fail
// by using up the record count, not by being duplicates, since each W opens a new record.
TEST_F(StyleFile, BadLines)
{
    const bad_line_case cases[] = {
        {"S:BOW | LANCE", data_error_bad_flag, "Unknown weapon style 'LANCE'."},
        {"S:bow", data_error_bad_flag, "Unknown weapon style 'bow'."},
        {"B:HIT|SPEED", data_error_bad_flag, "Unknown weapon benefit 'SPEED'."},
        {"W:1", data_error_syntax, nullptr},
        {"N:0:x", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(style_file, "V:3.0.1\nW:0:1\n", cases);
    EXPECT_EQ(parse_data_text(style_file, "V:3.0.1\nB:HIT\n")->code, data_error_no_record);
    EXPECT_EQ(parse_data_text(style_file, "V:3.0.1\nW:0:1\nW:0:1\nW:0:1\nW:0:1\nW:0:1\n")->code,
              data_error_too_many_entries);
}

}  // namespace
