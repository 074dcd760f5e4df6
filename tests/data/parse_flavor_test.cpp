/*
 * Checks how the flavor file becomes flavor_def records. Unlike the other object files, its record
 * line carries item numbers in place of a name, and whether the second one is given decides
 * between a flavor fixed to one item and a free one. Descriptions go to the text pool and display
 * names to the name pool, both read back through stored offsets.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/object_parsers.h"
#include "data_file_harness.h"
#include "support/message_log.h"

namespace {

class FlavorFile : public data_parser_test<object_test_limits> {};

TEST_F(FlavorFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(flavor_file);
    ASSERT_EQ(parsed->code, 0);

    const flavor_def& fixed = parsed->record<flavor_def>(1);
    // The record line has no name to store, so this offset stays 0 and the readable name comes
    // from display_name.
    EXPECT_EQ(fixed.name, 0u);
    EXPECT_EQ(fixed.tval, 45);
    EXPECT_EQ(fixed.sval, 5);
    EXPECT_EQ(fixed.default_symbol, '=');
    EXPECT_EQ(fixed.default_colour, 12);  // "R"
    EXPECT_EQ(parsed->text(fixed.text), "Power");
    EXPECT_EQ(parsed->name(fixed.display_name), "power ring");

    const flavor_def& free_one = parsed->record<flavor_def>(2);
    EXPECT_EQ(free_one.name, 0u);
    EXPECT_EQ(free_one.tval, 75);
    EXPECT_EQ(free_one.sval, free_flavor_sval);  // two numbers
    EXPECT_EQ(free_one.default_symbol, '!');
    EXPECT_EQ(free_one.default_colour, 13);  // "lightgreen"
    EXPECT_EQ(parsed->text(free_one.text), "Bubbling green");
    EXPECT_EQ(parsed->name(free_one.display_name), "bubbling potion");
    for (int index : {1, 2}) {
        // The file fills just the default colour and symbol; this second pair must be left at
        // zero.
        EXPECT_EQ(parsed->record<flavor_def>(index).colour, 0);
        EXPECT_EQ(parsed->record<flavor_def>(index).symbol, 0);
    }
}

// In Shift-JIS the second byte of a character can equal an ASCII backslash or bar. Treating that
// byte as an escape or separator would cut or alter the text, so both pools must return it
// unchanged.
TEST_F(FlavorFile, JapaneseTextKeepsItsBytes)
{
    // "ソ" ends in a backslash byte and "ポ" in a bar.
    auto parsed = parse_data_text(flavor_file, "V:3.0.1\nN:1:75\nD:ソーダ色の\nJ:ポーション\n");
    ASSERT_EQ(parsed->code, 0);
    EXPECT_EQ(parsed->text(parsed->record<flavor_def>(1).text), "ソーダ色の");
    EXPECT_EQ(parsed->name(parsed->record<flavor_def>(1).display_name), "ポーション");
}

TEST_F(FlavorFile, BadLines)
{
    // The shared text holds only the version line, so cases that need a record open it themselves,
    // and "D:Red" shows what happens without one. A third number that is present but unreadable or
    // empty is an error. With a count of 6, records 1 to 5 are usable and 6 is already too many.
    const line_code_case cases[] = {
        {"N:1", data_error_syntax},
        {"N:x:75", data_error_syntax},
        {"N:1:75:x", data_error_syntax},  // never a free flavor by mistake
        {"N:1:75:", data_error_syntax},
        {"N:1:75:256", data_error_out_of_range},
        {"N:1:75\nN:1:75", data_error_record_order},
        {"N:6:75", data_error_too_many_entries},  // flavor count 6
        {"D:Red", data_error_no_record},
        {"N:1:75\nD:", data_error_syntax},
        {"N:1:75\nG:!:purple", data_error_syntax},
        {"N:1:75\nG:!:q", data_error_syntax},
        {"N:1:75\nF:RED", data_error_undefined_line},
        {"N:1:75\nI:1:2:3", data_error_undefined_line},
    };
    expect_line_codes(flavor_file, "V:3.0.1\n", cases);
}

}  // namespace
