/*
 * Checks how store records take their names and stock from text, and which codes faulty lines
 * give. Stock lines fill the slots of the current record in file order, up to a fixed number of
 * them.
 */
#include <gtest/gtest.h>

#include "data/store_parsers.h"
#include "data_file_harness.h"

namespace {

class StoreFile : public data_parser_test<character_test_limits> {};

TEST_F(StoreFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(store_file);
    ASSERT_EQ(parsed->code, 0);

    const store_def& general = parsed->record<store_def>(0);
    EXPECT_EQ(parsed->name(general.name), "General Store");
    EXPECT_EQ(parsed->name(general.display_name), "The general store");
    EXPECT_EQ(general.stock_tval[0], 80);
    EXPECT_EQ(general.stock_sval[0], 35);
    EXPECT_EQ(general.stock_weight[0], 10);
    EXPECT_EQ(general.stock_tval[1], 39);
    EXPECT_EQ(general.stock_sval[1], 0);
    // A weight too large for eight bits wraps instead of being refused: 300 - 256 leaves 44.
    EXPECT_EQ(general.stock_weight[1], 44);  // 300 modulo 256
    EXPECT_EQ(general.stock_tval[2], 0);

    // A new record starts its stock again.
    const store_def& alchemist = parsed->record<store_def>(2);
    EXPECT_EQ(alchemist.display_name, alchemist.name);
    EXPECT_EQ(alchemist.stock_tval[0], 75);
    EXPECT_EQ(alchemist.stock_sval[0], 1);
    EXPECT_EQ(alchemist.stock_weight[0], 5);
}

// Each entry's number is its sval, so finding 31 in slot 31 shows that file order is kept. The
// next line, O:1:32:1, finds no free slot.
TEST_F(StoreFile, ThirtyTwoStockEntriesAtMost)
{
    std::string text = "V:3.0.1\nN:1:x\n";
    for (int entry = 0; entry < store_stock_slots; entry++) {
        text += "O:1:" + std::to_string(entry) + ":1\n";
    }
    auto full = parse_data_text(store_file, text);
    ASSERT_EQ(full->code, 0);
    EXPECT_EQ(full->record<store_def>(1).stock_sval[31], 31);
    EXPECT_EQ(parse_data_text(store_file, text + "O:1:32:1\n")->code, data_error_syntax);
}

// After N:1 a repeated index breaks the order and N:3 lies beyond the record count. The final
// check drops the N line, since stock needs a record to go into.
TEST_F(StoreFile, BadLines)
{
    const line_code_case cases[] = {
        {"O:1:2", data_error_syntax},
        {"O:1:x:3", data_error_syntax},
        {"N:1:again", data_error_record_order},
        {"N:3:beyond", data_error_too_many_entries},
        {"N:2", data_error_syntax},
        {"D:a text", data_error_undefined_line},
    };
    expect_line_codes(store_file, "V:3.0.1\nN:1:x\n", cases);
    EXPECT_EQ(parse_data_text(store_file, "V:3.0.1\nO:1:2:3\n")->code, data_error_no_record);
}

}  // namespace
