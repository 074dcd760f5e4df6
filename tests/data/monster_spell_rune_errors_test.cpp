// One bad line for every error code the monster, spell and rune files raise,
// through the whole report: its messages, their line and record numbers, and
// the quit text.

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "data/monster_parsers.h"
#include "data/spell_parsers.h"
#include "data_file_harness.h"
#include "support/runtime.h"

namespace {

struct error_case {
    const data_file_descriptor* file;
    std::uint32_t name_pool_size;  // 0: the roomy default
    std::uint32_t text_pool_size;  // 0: the roomy default
    const char* text;
    int code;
    int line;
    int record;
    const char* shown;         // the line as the report shows it
    const char* flag_message;  // shown before the report, or null
};

const error_case error_cases[] = {
    {&monster_file, 0, 0, "V:3.0.1\nN:1:dog\nB:HIT:FLAY:1d4\n", 1, 3, 1, "B:HIT:FLAY:1d4", nullptr},
    {&monster_file, 0, 0, "# races\nN:1:dog\n", 2, 2, -1, "N:1:dog", nullptr},
    {&monster_file, 0, 0, "V:3.0.1\n\nI:110:1d1:1:1:1\n", 3, 3, -1, "I:110:1d1:1:1:1", nullptr},
    {&monster_file, 0, 0, "V:3.0.1\nN:3:a\nN:3:b\n", 4, 3, 3, "N:3:b", nullptr},
    {&monster_file, 0, 0, "V:3.0.1\nN:1:dog\nF:UNIQUE | FLYING\n", 5, 3, 1, "F:UNIQUE | FLYING",
     "Unknown monster flag 'FLYING'."},
    {&monster_file, 0, 0, "V:3.0.1\nN:1:dog\nX:1\n", 6, 3, 1, "X:1", nullptr},
    // "dog" needs 3 + 8 bytes of the 20; the display name does not fit.
    {&monster_file, 20, 0, "V:3.0.1\nN:1:dog\nJ:a long display name\n", 7, 3, 1,
     "J:a long display name", nullptr},
    {&monster_file, 0, 0, "V:3.0.1\nN:1:dog\nW:128:1:0:0\n", 8, 3, 1, "W:128:1:0:0", nullptr},
    {&monster_file, 0, 0, "V:3.0.1\nN:1:dog\n# spells\nS:BLINK | 1_IN_0\n", 12, 4, 1,
     "S:BLINK | 1_IN_0", nullptr},
    {&monster_file, 0, 0, "V:3.0.1\nN:30:beyond\n", 14, 2, -1, "N:30:beyond", nullptr},

    {&spell_file, 0, 0, "V:3.0.1\nN:1:bolt\nS:FLY:1\n", 1, 3, 1, "S:FLY:1", nullptr},
    {&spell_file, 0, 0, "V:3.0.1\nN:2:hero\nF:HERO | UNIQUE\n", 5, 3, 2, "F:HERO | UNIQUE",
     "Unknown spell flag 'UNIQUE'."},
    {&spell_file, 0, 0, "V:3.0.1\nN:1:bolt\nY:1:STR\n", 6, 3, 1, "Y:1:STR", nullptr},
    // "bolt" needs 4 + 8 bytes of the 30; the message does not fit.
    {&spell_file, 0, 30, "V:3.0.1\nN:1:bolt\nD:You fire a bolt of pure force.\n", 7, 3, 1,
     "D:You fire a bolt of pure force.", nullptr},
    {&spell_file, 0, 0, "V:3.0.1\nN:1:bolt\nA:90:0:27\n", 8, 3, 1, "A:90:0:27", nullptr},
    {&spell_file, 0, 0, "V:3.0.1\nN:6:beyond\n", 14, 2, -1, "N:6:beyond", nullptr},

    {&rune_file, 0, 0, "V:3.0.1\nN:1:fire\nY:1:STR\nY:2:INT\nY:3:WIS\nY:4:DEX\nY:5:CON\n", 1, 7,
     1, "Y:5:CON", nullptr},
    {&rune_file, 0, 0, "V:3.0.2\nN:1:fire\n", 2, 1, -1, "V:3.0.2", nullptr},
    {&rune_file, 0, 0, "V:3.0.1\nB:BALL:FIRE:1d4\n", 3, 2, -1, "B:BALL:FIRE:1d4", nullptr},
    {&rune_file, 0, 0, "V:3.0.1\nN:1:fire\nY:1:SHINY\n", 5, 3, 1, "Y:1:SHINY",
     "Unknown rune flag 'SHINY'."},
    {&rune_file, 0, 0, "V:3.0.1\nN:1:fire\nA:90:1:1\n", 6, 3, 1, "A:90:1:1", nullptr},
};

void install_case_limits(const error_case& c)
{
    limits_def limits = roomy_test_limits();  // races 30
    limits.spell_count = 6;
    limits.rune_count = 4;
    if (c.name_pool_size != 0) limits.name_pool_size = c.name_pool_size;
    if (c.text_pool_size != 0) limits.text_pool_size = c.text_pool_size;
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

TEST(MonsterSpellRuneErrorTable, CodeLineAndRecordOfEachBadLine)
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

TEST(MonsterSpellRuneErrorTableDeathTest, ReportOfEachBadLine)
{
    for (const error_case& c : error_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(parse_and_report(c), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
