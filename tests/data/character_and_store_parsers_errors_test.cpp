// One bad line for every error code the character and store files raise,
// through the whole report: its messages, their line and record numbers, and
// the quit text.

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "character_parsers_test_limits.h"
#include "data/character_parsers.h"
#include "data/store_parsers.h"
#include "support/runtime.h"

namespace {

struct error_case {
    const data_file_descriptor* file;
    std::uint32_t name_pool_size;  // 0: the roomy default
    const char* text;
    int code;
    int line;
    int record;
    const char* shown;         // the line as the report shows it
    const char* flag_message;  // shown before the report, or null
};

const error_case error_cases[] = {
    {&p_race_file, 0, "# races\nV:3.0.1\n\nN:1:Elf\nS:1:2:3:4:5\n", 1, 5, 1, "S:1:2:3:4:5",
     nullptr},
    {&p_class_file, 0, "# no version\nN:0:Warrior\n", 2, 2, -1, "N:0:Warrior", nullptr},
    {&p_hist_file, 0, "V:3.0.1\nD:An orphan.\n", 3, 2, -1, "D:An orphan.", nullptr},
    {&shop_own_file, 0, "V:3.0.1\nN:1:0:a\n#\nN:0:1:b\n", 4, 4, 2, "N:0:1:b", nullptr},
    {&style_file, 0, "V:3.0.1\nW:0:1\nS:BOW | LANCE\n", 5, 3, 0, "S:BOW | LANCE",
     "Unknown weapon style 'LANCE'."},
    {&store_file, 0, "V:3.0.1\nN:0:General\nD:A shop.\n", 6, 3, 0, "D:A shop.", nullptr},
    // "abc" needs 3 + 8 bytes of the 20; the display name does not fit.
    {&p_race_file, 20, "V:3.0.1\nN:0:abc\nJ:a long display name\n", 7, 3, 0,
     "J:a long display name", nullptr},
    // Four player races: race 4 has no row of prices.
    {&shop_own_file, 0, "V:3.0.1\nN:0:0:Bilbo\nI:4:5000:170:108:5:15\n", 8, 3, 0,
     "I:4:5000:170:108:5:15", nullptr},
    {&p_class_file, 0,
     "V:3.0.1\nN:0:Warrior\nT:1\nT:2\nT:3\nT:4\nT:5\nT:6\nT:7\nT:8\nT:9\nT:10\nT:11\n", 10, 13, 0,
     "T:11", nullptr},
    {&p_class_file, 0, "V:3.0.1\nN:1:Mage\nE:90:0:1:100\n", 13, 3, 1, "E:90:0:1:100", nullptr},
    {&cost_adj_file, 0, "V:3.0.1\nA:1:2:3:4\nA:1:2:3:4\nA:1:2:3:4\nA:1:2:3:4\nA:5:6:7:8\n", 14, 6,
     15, "A:5:6:7:8", nullptr},
};

void install_case_limits(const error_case& c)
{
    limits_def limits = character_test_limits();
    if (c.name_pool_size != 0) limits.name_pool_size = c.name_pool_size;
    install_test_limits(limits);
}

std::vector<std::string> expected_report;

void check_report_and_exit(const char* text)
{
    std::vector<std::string> seen = logged_messages();
    seen.emplace_back(text ? text : "");
    if (seen == expected_report) _exit(0);
    for (const std::string& line : seen) std::fprintf(stderr, "[%s]\n", line.c_str());
    _exit(2);
}

void parse_and_report(const error_case& c)
{
    log_messages_quietly();
    install_case_limits(c);
    std::string file = c.file->file_name;
    expected_report.clear();
    if (c.flag_message) expected_report.emplace_back(c.flag_message);
    expected_report.push_back("'" + file + ".txt'ファイルの " + std::to_string(c.line) +
                              " 行目にエラー");
    expected_report.push_back("レコード " + std::to_string(c.record) + " に '" +
                              data_file_error_text(c.code) + "' のエラーがあります。");
    expected_report.push_back(std::string("構文 '") + c.shown + "'。");
    expected_report.push_back("'" + file + ".txt'ファイルにエラー。");
    runtime_hooks.quit_function = check_report_and_exit;

    auto parsed = parse_data_text(*c.file, c.text);
    report_data_file_error(c.file->file_name, parsed->code, parsed->line);
}

TEST(CharacterAndStoreErrorTable, CodeLineAndRecordOfEachBadLine)
{
    for (const error_case& c : error_cases) {
        SCOPED_TRACE(c.text);
        install_case_limits(c);
        auto parsed = parse_data_text(*c.file, c.text);
        EXPECT_EQ(parsed->code, c.code);
        EXPECT_EQ(data_line_number, c.line);
        EXPECT_EQ(data_record_index, c.record);
        EXPECT_STREQ(parsed->line, c.shown);
    }
}

TEST(CharacterAndStoreErrorTableDeathTest, ReportOfEachBadLine)
{
    for (const error_case& c : error_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(parse_and_report(c), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
