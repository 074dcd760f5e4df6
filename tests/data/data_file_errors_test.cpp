// One bad line for every error code the world files raise, through the whole
// report: its three messages, their line and record numbers, and the quit text.

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"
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
    {&terrain_file, 0, "# terrain\nV:3.0.1\n\nN:1:floor\nG:.:q\n", 1, 5, 1, "G:.:q", nullptr},
    {&terrain_file, 0, "# no version\nN:1:floor\n", 2, 2, -1, "N:1:floor", nullptr},
    {&vault_file, 0, "V:3.0.1\nD:###\n", 3, 2, -1, "D:###", nullptr},
    {&dungeon_file, 0, "V:3.0.1\nN:2:a\n#\nN:2:b\n", 4, 4, 2, "N:2:b", nullptr},
    {&terrain_file, 0, "V:3.0.1\nN:2:wall\nF:WALL | SHINY\n", 5, 3, 2, "F:WALL | SHINY",
     "Unknown feature flag 'SHINY'."},
    {&dungeon_file, 0, "V:3.0.1\nN:1:town\nQ:1\n", 6, 3, 1, "Q:1", nullptr},
    // "abc" needs 3 + 8 bytes of the 20; the display name does not fit.
    {&terrain_file, 20, "V:3.0.1\nN:1:abc\nJ:a long display name\n", 7, 3, 1,
     "J:a long display name", nullptr},
    {&room_file, 0, "V:3.0.1\nN:1:0:100:0\nJ:15:a text\n", 8, 3, 0, "J:15:a text", nullptr},
    {&terrain_file, 0, "V:3.0.1\nN:10:beyond\n", 14, 2, -1, "N:10:beyond", nullptr},
    {&vault_file, 0, "V:3.0.1\nN:1:big\nX:7:0:23:33\n", 15, 3, 1, "X:7:0:23:33", nullptr},
};

void install_case_limits(const error_case& c)
{
    limits_def limits = roomy_test_limits();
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

TEST(DataFileErrorTable, CodeLineAndRecordOfEachBadLine)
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

TEST(DataFileErrorTableDeathTest, ReportOfEachBadLine)
{
    for (const error_case& c : error_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(parse_and_report(c), ::testing::ExitedWithCode(0), "");
    }
}

TEST(DataFileErrorTable, MapTooLargeIsReportedAsUnknown)
{
    EXPECT_STREQ(data_file_error_text(data_error_map_too_large), "未知");
}

}  // namespace
