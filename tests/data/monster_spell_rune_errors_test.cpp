// One bad line for every error code the monster, spell and rune files raise,
// through the whole report: its messages, their line and record numbers, and
// the quit text.

#include <gtest/gtest.h>

#include "data/monster_parsers.h"
#include "data/spell_parsers.h"
#include "data_file_harness.h"

namespace {

// clang-format off
const data_error_case error_cases[] = {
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
// clang-format on

limits_def case_limits()
{
    limits_def limits = roomy_test_limits();  // races 30
    limits.spell_count = 6;
    limits.rune_count = 4;
    return limits;
}

TEST(MonsterSpellRuneErrorTable, CodeLineAndRecordOfEachBadLine)
{
    expect_error_codes(error_cases, case_limits());
}

TEST(MonsterSpellRuneErrorTableDeathTest, ReportOfEachBadLine)
{
    expect_error_reports(error_cases, case_limits());
}

}  // namespace
