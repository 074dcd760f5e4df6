// One bad line for every error code the character and store files raise,
// through the whole report: its messages, their line and record numbers, and
// the quit text.

#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data/store_parsers.h"
#include "data_file_harness.h"

namespace {

// clang-format off
const data_error_case error_cases[] = {
    {&p_race_file, 0, 0, "# races\nV:3.0.1\n\nN:1:Elf\nS:1:2:3:4:5\n", 1, 5, 1, "S:1:2:3:4:5",
     nullptr},
    {&p_class_file, 0, 0, "# no version\nN:0:Warrior\n", 2, 2, -1, "N:0:Warrior", nullptr},
    {&p_hist_file, 0, 0, "V:3.0.1\nD:An orphan.\n", 3, 2, -1, "D:An orphan.", nullptr},
    {&shop_own_file, 0, 0, "V:3.0.1\nN:1:0:a\n#\nN:0:1:b\n", 4, 4, 2, "N:0:1:b", nullptr},
    {&style_file, 0, 0, "V:3.0.1\nW:0:1\nS:BOW | LANCE\n", 5, 3, 0, "S:BOW | LANCE",
     "Unknown weapon style 'LANCE'."},
    {&store_file, 0, 0, "V:3.0.1\nN:0:General\nD:A shop.\n", 6, 3, 0, "D:A shop.", nullptr},
    // "abc" needs 3 + 8 bytes of the 20; the display name does not fit.
    {&p_race_file, 20, 0, "V:3.0.1\nN:0:abc\nJ:a long display name\n", 7, 3, 0,
     "J:a long display name", nullptr},
    // Four player races: race 4 has no row of prices.
    {&shop_own_file, 0, 0, "V:3.0.1\nN:0:0:Bilbo\nI:4:5000:170:108:5:15\n", 8, 3, 0,
     "I:4:5000:170:108:5:15", nullptr},
    {&p_class_file, 0, 0,
     "V:3.0.1\nN:0:Warrior\nT:1\nT:2\nT:3\nT:4\nT:5\nT:6\nT:7\nT:8\nT:9\nT:10\nT:11\n", 10, 13, 0,
     "T:11", nullptr},
    {&p_class_file, 0, 0, "V:3.0.1\nN:1:Mage\nE:90:0:1:100\n", 13, 3, 1, "E:90:0:1:100",
     nullptr},
    {&cost_adj_file, 0, 0, "V:3.0.1\nA:1:2:3:4\nA:1:2:3:4\nA:1:2:3:4\nA:1:2:3:4\nA:5:6:7:8\n",
     14, 6, 15, "A:5:6:7:8", nullptr},
};
// clang-format on

TEST(CharacterAndStoreErrorTable, CodeLineAndRecordOfEachBadLine)
{
    expect_error_codes(error_cases, character_test_limits());
}

TEST(CharacterAndStoreErrorTableDeathTest, ReportOfEachBadLine)
{
    expect_error_reports(error_cases, character_test_limits());
}

}  // namespace
