/*
 * Checks how shop owner lines become shop_own_def records. An N line gives a store and an owner
 * within it, and both together decide the record index, so the tests look at the range of each
 * number as well as at the order of the resulting indexes.
 */
#include <gtest/gtest.h>

#include "data/store_parsers.h"
#include "data_file_harness.h"

namespace {

// The character limits give two owners per store.
class ShopOwnerFile : public data_parser_test<character_test_limits> {};

TEST_F(ShopOwnerFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(shop_own_file);
    ASSERT_EQ(parsed->code, 0);
    // Eight stores with two owners each; the count covers all slots, not just those the fixture
    // fills.
    EXPECT_EQ(parsed->header.record_count, 16);

    const shop_own_def& bilbo = parsed->record<shop_own_def>(0);
    EXPECT_EQ(parsed->name(bilbo.name), "Bilbo");
    EXPECT_EQ(parsed->name(bilbo.display_name), "Bilbo the friendly");
    EXPECT_EQ(bilbo.text, 0u);
    EXPECT_EQ(bilbo.race, 1);
    EXPECT_EQ(bilbo.purse, 5000);
    EXPECT_EQ(bilbo.max_inflation, 170);
    EXPECT_EQ(bilbo.min_inflation, 108);
    EXPECT_EQ(bilbo.haggle, 5);
    EXPECT_EQ(bilbo.insult_limit, 15);

    const shop_own_def& second = parsed->record<shop_own_def>(1);
    EXPECT_EQ(parsed->name(second.name), "Raistlin");
    EXPECT_EQ(second.display_name, second.name);
    EXPECT_EQ(second.race, 3);

    // Store 3, owner 1.
    const shop_own_def& last = parsed->record<shop_own_def>(7);
    EXPECT_EQ(parsed->name(last.name), "Lyar-el");
    EXPECT_EQ(last.purse, 30000);
    // The index is store * 2 + owner, so store 3 has records 6 and 7. Owner 0 of that store is not
    // in the fixture, and its record stays empty.
    EXPECT_EQ(parsed->record<shop_own_def>(6).name, 0u);
}

// The first line gives index 1 * 2 + 0 = 2 and the second 0 * 2 + 1 = 1, which would go backwards.
// The index stays at 2 after the refusal.
TEST_F(ShopOwnerFile, OwnersAreOrderedStoreByStore)
{
    auto parsed = parse_data_text(shop_own_file, "V:3.0.1\nN:1:0:first\nN:0:1:second\n");
    EXPECT_EQ(parsed->code, data_error_record_order);
    EXPECT_EQ(data_record_index, 2);
}

// The owner number is checked by itself, because a bad one could still give a valid index: store 1
// with owner 2 would be 4, the first owner of store 2. A store number too long for a 64-bit
// integer must count as too large instead of wrapping round to a valid one.
TEST_F(ShopOwnerFile, BadLines)
{
    const line_code_case cases[] = {
        {"N:1", data_error_syntax},
        {"N:1:1", data_error_syntax},
        {"N:1:1:", data_error_syntax},
        {"N:x:1:name", data_error_syntax},
        {"N:1:2:name", data_error_too_many_entries},  // two owners per store
        {"N:2:-1:name", data_error_out_of_range},
        {"N:-1:1:name", data_error_record_order},
        {"N:8:0:name", data_error_too_many_entries},
        {"N:99999999999999999999:0:name", data_error_too_many_entries},
        {"I:1:2:3:4:5", data_error_syntax},
        {"I:4:2:3:4:5:6", data_error_out_of_range},  // four player races
        {"I:-1:2:3:4:5:6", data_error_out_of_range},
        {"D:text", data_error_undefined_line},
    };
    expect_line_codes(shop_own_file, "V:3.0.1\nN:1:0:x\n", cases);
    // Uses a text without an N line, so the J line has no owner to name.
    EXPECT_EQ(parse_data_text(shop_own_file, "V:3.0.1\nJ:name\n")->code, data_error_no_record);
}

}  // namespace
