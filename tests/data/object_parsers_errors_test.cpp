// One bad line for every error code the object files raise, through the whole
// report: its messages, their line and record numbers, and the quit text.

#include <gtest/gtest.h>

#include "data/object_parsers.h"
#include "data_file_harness.h"

namespace {

// clang-format off
const data_error_case error_cases[] = {
    {&object_file, 0, 0, "# kinds\nV:3.0.1\n\nN:1:dagger\nI:23:4\n", 1, 5, 1, "I:23:4", nullptr},
    {&flavor_file, 0, 0, "# no version\nN:1:75\n", 2, 2, -1, "N:1:75", nullptr},
    {&ego_item_file, 0, 0, "V:3.0.1\nT:1:0:9\n", 3, 2, -1, "T:1:0:9", nullptr},
    {&artifact_file, 0, 0, "V:3.0.1\nN:2:a\n#\nN:1:b\n", 4, 4, 2, "N:1:b", nullptr},
    {&ego_item_file, 0, 0, "V:3.0.1\nN:1:x\nO:RES_ACID | SHINY\n", 5, 3, 1,
     "O:RES_ACID | SHINY", "Unknown ego-item flag 'SHINY'."},
    {&artifact_file, 0, 0, "V:3.0.1\nN:1:Sting\nD:An elven blade.\n", 6, 3, 1,
     "D:An elven blade.", nullptr},
    // "power ring" needs 10 + 8 bytes of the 20; the second name does not fit.
    {&flavor_file, 20, 0, "V:3.0.1\nN:1:45\nJ:power ring\nN:2:45\nJ:power ring\n", 7, 5, 2,
     "J:power ring", nullptr},
    {&ego_item_file, 0, 0, "V:3.0.1\nN:3:x\nW:128:1:0:0\n", 8, 3, 3, "W:128:1:0:0", nullptr},
    {&object_file, 0, 0, "V:3.0.1\nN:4:x\nA:1/1:2/1:3/1:4/1:5/1\n", 11, 3, 4,
     "A:1/1:2/1:3/1:4/1:5/1", nullptr},
    {&flavor_file, 0, 0, "V:3.0.1\nN:6:75\n", 14, 2, -1, "N:6:75", nullptr},
};
// clang-format on

TEST(ObjectFileErrorTable, CodeLineAndRecordOfEachBadLine)
{
    expect_error_codes(error_cases, object_test_limits());
}

TEST(ObjectFileErrorTableDeathTest, ReportOfEachBadLine)
{
    expect_error_reports(error_cases, object_test_limits());
}

}  // namespace
