// One bad line for every error code the object files raise, through the whole
// report: its messages, their line and record numbers, and the quit text.

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "data/object_parsers.h"
#include "object_parsers_harness.h"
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
    {&object_file, 0, "# kinds\nV:3.0.1\n\nN:1:dagger\nI:23:4\n", 1, 5, 1, "I:23:4", nullptr},
    {&flavor_file, 0, "# no version\nN:1:75\n", 2, 2, -1, "N:1:75", nullptr},
    {&ego_item_file, 0, "V:3.0.1\nT:1:0:9\n", 3, 2, -1, "T:1:0:9", nullptr},
    {&artifact_file, 0, "V:3.0.1\nN:2:a\n#\nN:1:b\n", 4, 4, 2, "N:1:b", nullptr},
    {&ego_item_file, 0, "V:3.0.1\nN:1:x\nO:RES_ACID | SHINY\n", 5, 3, 1, "O:RES_ACID | SHINY",
     "Unknown ego-item flag 'SHINY'."},
    {&artifact_file, 0, "V:3.0.1\nN:1:Sting\nD:An elven blade.\n", 6, 3, 1, "D:An elven blade.",
     nullptr},
    // "power ring" needs 10 + 8 bytes of the 20; the second name does not fit.
    {&flavor_file, 20, "V:3.0.1\nN:1:45\nJ:power ring\nN:2:45\nJ:power ring\n", 7, 5, 2,
     "J:power ring", nullptr},
    {&ego_item_file, 0, "V:3.0.1\nN:3:x\nW:128:1:0:0\n", 8, 3, 3, "W:128:1:0:0", nullptr},
    {&object_file, 0, "V:3.0.1\nN:4:x\nA:1/1:2/1:3/1:4/1:5/1\n", 11, 3, 4,
     "A:1/1:2/1:3/1:4/1:5/1", nullptr},
    {&flavor_file, 0, "V:3.0.1\nN:6:75\n", 14, 2, -1, "N:6:75", nullptr},
};

void install_case_limits(const error_case& c)
{
    limits_def limits = object_test_limits();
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

TEST(ObjectFileErrorTable, CodeLineAndRecordOfEachBadLine)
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

TEST(ObjectFileErrorTableDeathTest, ReportOfEachBadLine)
{
    for (const error_case& c : error_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(parse_and_report(c), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
