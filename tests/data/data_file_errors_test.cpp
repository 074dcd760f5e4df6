// One bad line for every error code the world files raise, through the whole
// report: its three messages, their line and record numbers, and the quit text.

#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

const data_error_case error_cases[] = {
    {&terrain_file, 0, 0, "# terrain\nV:3.0.1\n\nN:1:floor\nG:.:q\n", 1, 5, 1, "G:.:q", nullptr},
    {&terrain_file, 0, 0, "# no version\nN:1:floor\n", 2, 2, -1, "N:1:floor", nullptr},
    {&vault_file, 0, 0, "V:3.0.1\nD:###\n", 3, 2, -1, "D:###", nullptr},
    {&dungeon_file, 0, 0, "V:3.0.1\nN:2:a\n#\nN:2:b\n", 4, 4, 2, "N:2:b", nullptr},
    {&terrain_file, 0, 0, "V:3.0.1\nN:2:wall\nF:WALL | SHINY\n", 5, 3, 2, "F:WALL | SHINY",
     "Unknown feature flag 'SHINY'."},
    {&dungeon_file, 0, 0, "V:3.0.1\nN:1:town\nQ:1\n", 6, 3, 1, "Q:1", nullptr},
    // "abc" needs 3 + 8 bytes of the 20; the display name does not fit.
    {&terrain_file, 20, 0, "V:3.0.1\nN:1:abc\nJ:a long display name\n", 7, 3, 1,
     "J:a long display name", nullptr},
    {&room_file, 0, 0, "V:3.0.1\nN:1:0:100:0\nJ:15:a text\n", 8, 3, 0, "J:15:a text", nullptr},
    {&terrain_file, 0, 0, "V:3.0.1\nN:10:beyond\n", 14, 2, -1, "N:10:beyond", nullptr},
    {&vault_file, 0, 0, "V:3.0.1\nN:1:big\nX:7:0:23:33\n", 15, 3, 1, "X:7:0:23:33", nullptr},
};

TEST(DataFileErrorTable, CodeLineAndRecordOfEachBadLine)
{
    expect_error_codes(error_cases, roomy_test_limits());
}

TEST(DataFileErrorTableDeathTest, ReportOfEachBadLine)
{
    expect_error_reports(error_cases, roomy_test_limits());
}

TEST(DataFileErrorTable, MapTooLargeIsReportedAsUnknown)
{
    EXPECT_STREQ(data_file_error_text(data_error_map_too_large), "未知");
}

}  // namespace
