/*
 * Checks the limits file, which gives the table counts and pool sizes that the other data files
 * are checked against. It is therefore parsed with no limits in place and yields a single record,
 * filled one value per line by a letter code. The fixture test covers the resulting fields, and
 * the second test covers unknown codes and the edges of each width.
 */
#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

class LimitsFile : public ::testing::Test {
protected:
    // limits_record is global and may still be set by earlier tests in the same program. Clearing
    // it makes each test start without known limits.
    void SetUp() override { limits_record = nullptr; }
};

TEST_F(LimitsFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(limits_file);
    ASSERT_EQ(parsed->code, 0);
    EXPECT_EQ(parsed->header.record_count, 1);
    EXPECT_EQ(parsed->header.name_pool, nullptr);  // read before any pool size is known
    const limits_def& limits = parsed->record<limits_def>(0);
    EXPECT_EQ(limits.text_pool_size, 5000u);
    EXPECT_EQ(limits.name_pool_size, 3000u);
    // When a code is repeated, the later value replaces the earlier one without an error.
    EXPECT_EQ(limits.room_count, 12);  // the later D line
    EXPECT_EQ(limits.terrain_count, 10);
    EXPECT_EQ(limits.kind_count, 20);
    EXPECT_EQ(limits.artifact_count, 255);
    EXPECT_EQ(limits.ego_count, 21);
    EXPECT_EQ(limits.flavor_count, 22);
    EXPECT_EQ(limits.reserved, 0);
    EXPECT_EQ(limits.race_count, 30);
    EXPECT_EQ(limits.vault_count, 6);
    EXPECT_EQ(limits.player_race_count, 5);
    EXPECT_EQ(limits.history_count, 23);
    EXPECT_EQ(limits.dungeon_count, 4);
    EXPECT_EQ(limits.store_count, 9);
    EXPECT_EQ(limits.owners_per_store, 2);
    EXPECT_EQ(limits.class_count, 7);
    EXPECT_EQ(limits.spell_count, 24);
    EXPECT_EQ(limits.rune_count, 25);
    EXPECT_EQ(limits.style_count, 26);
    EXPECT_EQ(limits.item_list_size, 400);
    EXPECT_EQ(limits.monster_list_size, 300);
}

TEST_F(LimitsFile, BadLines)
{
    // Code 0 means accepted, so the last two rows are the largest values that fit: 65535 for a
    // 16-bit count and 4294967295 for a 32-bit size. One more fails in both cases. A letter that
    // is unknown or lacks its colon is an undefined line, while a known letter with a missing or
    // unreadable number is a syntax error.
    const line_code_case cases[] = {
        {"N:1:name", data_error_undefined_line},
        {"M:", data_error_undefined_line},
        {"M:D5", data_error_undefined_line},
        {"M:Z:5", data_error_undefined_line},
        {"M:D:", data_error_syntax},
        {"M:D:many", data_error_syntax},
        {"M:D:-1", data_error_out_of_range},
        {"M:D:65536", data_error_out_of_range},
        {"M:I:-5", data_error_out_of_range},
        {"M:I:4294967296", data_error_out_of_range},
        // Artifact numbers are single bytes elsewhere.
        {"M:A:256", data_error_out_of_range},
        {"M:D:65535", 0},
        {"M:I:4294967295", 0},
    };
    expect_line_codes(limits_file, "V:3.0.1\n", cases);
}

}  // namespace
