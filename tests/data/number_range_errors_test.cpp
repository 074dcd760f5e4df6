// A number one past what its record field holds is error 8 in every file,
// never a value wrapped into the field; the number at the edge still fits.

#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

limits_def every_file_limits()
{
    limits_def limits = character_test_limits();
    limits.artifact_count = 6;
    limits.ego_count = 6;
    limits.spell_count = 6;
    return limits;
}

struct range_case {
    const data_file_descriptor* file;
    const char* record;  // the record header the line belongs to
    const char* past;    // one past the field's width: error 8
    const char* edge;    // the last value that fits: accepted
};

const range_case cases[] = {
    // u8 rarity, i32 experience, u8 dice sides, u16 sleep
    {&monster_file, "N:1:dog", "W:2:256:7:30", "W:2:255:7:30"},
    {&monster_file, "N:1:dog", "W:2:1:7:2147483648", "W:2:1:7:2147483647"},
    {&monster_file, "N:1:dog", "W:2:1:7:-2147483649", "W:2:1:7:-2147483648"},
    {&monster_file, "N:1:dog", "B:BITE:HURT:1d256", "B:BITE:HURT:1d255"},
    {&monster_file, "N:1:dog", "B:BITE:HURT:18446744073709551616d1", "B:BITE:HURT:255d1"},
    {&monster_file, "N:1:dog", "I:120:5d5:30:20:65536", "I:120:5d5:30:20:65535"},
    // i16 armour and to-hit, i32 cost, i16 pval
    {&object_file, "N:1:dagger", "P:32768:1d4:2:3:4", "P:32767:1d4:2:3:4"},
    {&object_file, "N:1:dagger", "P:1:1d4:-32769:3:4", "P:1:1d4:-32768:3:4"},
    {&object_file, "N:1:dagger", "W:5:2:12:2147483648", "W:5:2:12:2147483647"},
    {&object_file, "N:1:dagger", "I:23:4:32768", "I:23:4:32767"},
    {&artifact_file, "N:1:blade", "W:5:256:10:10000", "W:5:255:10:10000"},
    {&ego_item_file, "N:1:of fire", "X:30:256:4", "X:30:255:4"},
    // u16 rarity
    {&terrain_file, "N:1:floor", "W:0:65536:5:0", "W:0:65535:5:0"},
    {&p_class_file, "N:0:Warrior", "C:32768:18:18:1:14:2:70:55", "C:32767:18:18:1:14:2:70:55"},
    {&p_race_file, "N:0:Human", "X:256:100:3", "X:255:100:3"},
    {&shop_own_file, "N:0:0:Keeper", "I:1:65536:170:108:5:15", "I:1:65535:170:108:5:15"},
    {&vault_file, "N:1:cell", "X:0:256:0:0", "X:0:255:0:0"},
    {&spell_file, "N:1:bolt", "C:1:1:65536:22:4", "C:1:1:65535:22:4"},
    {&store_file, "N:0:General", "O:256:35:10", "O:255:35:10"},
};

class NumberRangeErrors : public data_parser_test<every_file_limits> {};

TEST_F(NumberRangeErrors, OnePastTheFieldIsErrorEightTheEdgeFits)
{
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.past);
        std::string head = std::string("V:3.0.1\n") + c.record + "\n";
        auto past = parse_data_text(*c.file, head + c.past + "\n");
        EXPECT_EQ(past->code, data_error_out_of_range) << past->line;
        EXPECT_EQ(data_line_number, 3);
        auto edge = parse_data_text(*c.file, head + c.edge + "\n");
        EXPECT_EQ(edge->code, 0) << edge->line;
    }
}

}  // namespace
