/*
 * Checks the price table, which is a flat run of one-byte records filled four to a row instead of
 * one record per header line. The current record index therefore moves with each number read, and
 * the tests use it to show how far a row got before it failed. Rows have no number of their own,
 * so their order in the file decides where they land.
 */
#include <gtest/gtest.h>

#include "data/store_parsers.h"
#include "data_file_harness.h"

namespace {

// The character limits give four player races.
class PriceFile : public data_parser_test<character_test_limits> {};

TEST_F(PriceFile, RowsFillTheTableInOrder)
{
    auto parsed = parse_data_fixture(cost_adj_file);
    ASSERT_EQ(parsed->code, 0);
    // Four rows of four bytes. The fixture fills twelve of them, and the last row stays zero.
    ASSERT_EQ(parsed->header.record_count, 16);
    // The fifth number of each row stays unread; missing
    // rows are 0.
    const int expected[16] = {100, 105, 110, 115, 110, 100, 105, 255, 44, 120, 100, 90, 0, 0, 0, 0};
    for (int index = 0; index < 16; index++) {
        EXPECT_EQ(parsed->record<std::uint8_t>(index), expected[index]) << index;
    }
    EXPECT_EQ(parsed->header.name_bytes, 0u);
}

TEST_F(PriceFile, OneRowTooManyFailsOnItsFirstNumber)
{
    std::string text = "V:3.0.1\n";
    for (int row = 0; row < 4; row++) text += "A:1:2:3:4\n";
    ASSERT_EQ(parse_data_text(cost_adj_file, text)->code, 0);
    auto parsed = parse_data_text(cost_adj_file, text + "A:1:2:3:4\n");
    EXPECT_EQ(parsed->code, data_error_too_many_entries);
    // The four full rows use indexes 0 to 15. The extra number is refused before the index moves,
    // so it still names the last valid slot.
    EXPECT_EQ(data_record_index, 15);
}

TEST_F(PriceFile, BadLines)
{
    // A missing or unreadable number leaves the index on the last one stored: three good numbers
    // end at 2. A number out of range has already moved it: 256 in second place reports 1, and -1
    // in first place reports 0. With nothing read it stays at -1.
    struct {
        const char* line;
        int code;
        int record;
    } cases[] = {
        {"A:100:100:100", data_error_syntax, 2},
        {"A:100:100::100", data_error_syntax, 1},
        {"A:100:x:100:100", data_error_syntax, 0},
        {"A:100:256:100:100", data_error_out_of_range, 1},
        {"A:-1:100:100:100", data_error_out_of_range, 0},
        {"B:100:100:100:100", data_error_undefined_line, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parse_data_text(cost_adj_file, std::string("V:3.0.1\n") + c.line + "\n");
        EXPECT_EQ(parsed->code, c.code);
        EXPECT_EQ(data_record_index, c.record);
    }
}

}  // namespace
