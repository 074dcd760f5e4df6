/*
 * Checks how character history lines become p_hist_def records. The first number on an N line is a
 * chart, which may repeat, so records are numbered by their position in the file instead.
 */
#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data_file_harness.h"

namespace {

class HistoryFile : public data_parser_test<character_test_limits> {};

TEST_F(HistoryFile, RecordsAreNumberedInFileOrder)
{
    auto parsed = parse_data_fixture(p_hist_file);
    ASSERT_EQ(parsed->code, 0);
    struct {
        int chart, next_chart, roll, social_bonus;
        const char* text;
    } expected[] = {
        {1, 2, 50, 45, "You are the child of a farmer and a weaver."},
        {1, 2, 100, 55, "You are the heir of a merchant."},
        {2, 0, 100, 50, "You have brown eyes."},
    };
    // Charts 1, 1 and 2 end up in records 0, 1 and 2, each with its own text.
    for (int index = 0; index < 3; index++) {
        SCOPED_TRACE(index);
        const p_hist_def& line = parsed->record<p_hist_def>(index);
        EXPECT_EQ(line.unused_name, 0u);
        EXPECT_EQ(line.chart, expected[index].chart);
        EXPECT_EQ(line.next_chart, expected[index].next_chart);
        EXPECT_EQ(line.roll, expected[index].roll);
        EXPECT_EQ(line.social_bonus, expected[index].social_bonus);
        EXPECT_EQ(parsed->text(line.text), expected[index].text);
    }
    // The slot after the last line read is still zeroed.
    EXPECT_EQ(parsed->record<p_hist_def>(3).chart, 0);
}

TEST_F(HistoryFile, BadLines)
{
    struct {
        const char* text;
        int code;
        // Expected data_record_index after the parse. It is -1 while no N line has been seen, and
        // it moves on before the fields are checked, so a malformed first N line gives 0. A fifth
        // record is refused and leaves it at 3.
        int record;
    } cases[] = {
        {"D:no line yet\n", data_error_no_record, -1},
        {"N:1:2:50\n", data_error_syntax, 0},
        {"N:1:2:50:x\n", data_error_syntax, 0},
        {"N:1:0:100:50\nN:1:0:100:50\nN:1:0:100:50\nN:1:0:100:50\nN:1:0:100:50\n",
         data_error_too_many_entries, 3},
        {"N:1:0:100:50\nS:1\n", data_error_undefined_line, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse_data_text(p_hist_file, std::string("V:3.0.1\n") + c.text);
        EXPECT_EQ(parsed->code, c.code);
        // The index is kept outside the parsed result and starts afresh with each parse, so it has
        // to be read before the next one.
        EXPECT_EQ(data_record_index, c.record);
    }
}

}  // namespace
