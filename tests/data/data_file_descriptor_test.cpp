/*
 * Checks how a file descriptor and the loaded limits together settle the shape of a data file: its
 * record count, the header built from it and the string pools. Most counts are read from a limits
 * field that the descriptor points to and then scaled by a rule, so the tests fill in limits first
 * and compare exact numbers. The tests share the global limits_record, and two of them leave it
 * null, so a test that needs limits must install its own.
 */
#include "data/data_file_descriptor.h"

#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

TEST(DataFileDescriptor, RecordCountsFromTheLimits)
{
    limits_def limits = roomy_test_limits();
    limits.owners_per_store = 3;
    limits.player_race_count = 5;
    const data_file_descriptor shop_own = {"shop_own",
                                           nullptr,
                                           nullptr,
                                           20,
                                           &limits_def::owners_per_store,
                                           data_count_rule::times_eight};
    const data_file_descriptor cost_adj = {
        "cost_adj", nullptr, nullptr, 1, &limits_def::player_race_count, data_count_rule::squared};
    // The limits file has a fixed count, so it works without limits; the terrain count lives in
    // the limits, so null gives -1. With 3 owners times_eight yields 3 * 8 = 24, and with 5 races
    // squared yields 5 * 5 = 25.
    EXPECT_EQ(data_record_count(limits_file, nullptr), 1);
    EXPECT_EQ(data_record_count(terrain_file, &limits), 10);
    EXPECT_EQ(data_record_count(terrain_file, nullptr), -1);
    EXPECT_EQ(data_record_count(shop_own, &limits), 24);
    EXPECT_EQ(data_record_count(cost_adj, &limits), 25);
}

TEST(DataFileDescriptor, PrepareHeaderForEachWorldFile)
{
    install_test_limits();
    struct {
        const data_file_descriptor* file;
        int count;
        int size;
    } cases[] = {
        {&limits_file, 1, 48}, {&room_file, 8, 36},    {&terrain_file, 10, 84},
        {&vault_file, 6, 12},  {&dungeon_file, 4, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file->file_name);
        data_file_header header{};
        ASSERT_EQ(prepare_data_header(*c.file, &header), 0);
        EXPECT_EQ(header.record_count, c.count);
        EXPECT_EQ(header.record_size, c.size);
        // The total is count times size in bytes, for terrain 10 * 84 = 840.
        EXPECT_EQ(header.records_size, static_cast<std::uint32_t>(c.count * c.size));
        EXPECT_EQ(header.line_parser, c.file->line_parser);
        EXPECT_EQ(header.finish_parser, c.file->finish_parser);
    }
}

TEST(DataFileDescriptor, CountsThatDoNotFitAHeaderAreRefused)
{
    limits_def limits = roomy_test_limits();
    limits.player_race_count = 256;  // 65536 price records
    install_test_limits(limits);
    const data_file_descriptor cost_adj = {
        "cost_adj", nullptr, nullptr, 1, &limits_def::player_race_count, data_count_rule::squared};
    data_file_header header{};
    EXPECT_EQ(prepare_data_header(cost_adj, &header), data_error_out_of_range);
    // With no limits installed the count cannot be found, and the result is -1 rather than the out
    // of range code.
    limits_record = nullptr;
    EXPECT_EQ(prepare_data_header(terrain_file, &header), -1);
}

TEST(DataFileDescriptor, ParseAllocatesPoolsOnlyOnceLimitsAreLoaded)
{
    install_test_limits();
    auto terrain = parse_data_text(terrain_file, "V:3.0.1\nN:1:floor\n");
    ASSERT_EQ(terrain->code, 0);
    // Both capacities come from the pool sizes in roomy_test_limits.
    EXPECT_EQ(terrain->header.name_capacity, 4096u);
    EXPECT_EQ(terrain->header.text_capacity, 4096u);
    EXPECT_NE(terrain->header.name_pool, nullptr);

    // The limits file is parsed before any limits exist, so there is no pool size to allocate from
    // and both pools stay null.
    limits_record = nullptr;
    auto limits = parse_data_text(limits_file, "V:3.0.1\nM:D:3\n");
    ASSERT_EQ(limits->code, 0);
    EXPECT_EQ(limits->header.name_pool, nullptr);
    EXPECT_EQ(limits->header.text_pool, nullptr);
    EXPECT_EQ(limits->record<limits_def>(0).room_count, 3);
}

}  // namespace
