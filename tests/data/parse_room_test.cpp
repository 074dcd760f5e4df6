/*
 * Checks how room lines become room_def records, which are numbered by their order in the file
 * while the chain numbers are ordinary data. The fixture test covers the two texts of a room and
 * the packed monster flag; the other tests cover the limit on the number of rooms and single bad
 * lines.
 */
#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

class RoomFile : public data_parser_test<> {};

TEST_F(RoomFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(room_file);
    ASSERT_EQ(parsed->code, 0);

    const room_def& cellar = parsed->record<room_def>(0);
    EXPECT_EQ(cellar.chain, 1);
    EXPECT_EQ(cellar.next_chain, 2);
    EXPECT_EQ(cellar.chance, 100);
    EXPECT_EQ(cellar.min_depth, 0);
    EXPECT_EQ(parsed->name(cellar.name), "damp");
    EXPECT_EQ(parsed->name(cellar.name2), "cellar");
    // The D line after the J line continues the first text, not the second.
    EXPECT_EQ(parsed->text(cellar.text), "The walls are wet with slime.");
    EXPECT_EQ(parsed->text(cellar.text2), "and something drips");
    // The slot is the number before the second colon of a J line; 0 to 14 are accepted.
    EXPECT_EQ(cellar.text2_slot, 3);
    EXPECT_EQ(cellar.special_flags, (1 << 0) | (1 << 2));
    EXPECT_EQ(cellar.level_flags, (1 << 0) | (1 << 6));
    EXPECT_EQ(cellar.place_monster_symbol, 'r');
    EXPECT_EQ(cellar.place_tval, 80);
    EXPECT_EQ(cellar.place_terrain, 5);
    // Word and bit are packed into one number as 1 + word * 32 + bit, here 1 + 64 + 7 = 72. The
    // added 1 means that no flag is stored as 0.
    EXPECT_EQ(cellar.place_monster_flag, 1 + 2 * 32 + 7);  // "ANIMAL", third flag word

    const room_def& shrine = parsed->record<room_def>(1);
    EXPECT_EQ(shrine.chain, 2);
    EXPECT_EQ(shrine.next_chain, 0);
    EXPECT_EQ(shrine.chance, 40);
    EXPECT_EQ(shrine.min_depth, 10);
    EXPECT_EQ(shrine.special_flags, 1 << 7);
    EXPECT_EQ(shrine.level_flags, 1 << 7);
    // The spell words follow the three flag words, so bit 0 of the first one gives 1 + 96 + 0 =
    // 97.
    EXPECT_EQ(shrine.place_monster_flag, 1 + 3 * 32);  // "SHRIEK", first spell word
    EXPECT_EQ(parsed->record<room_def>(2).chain, 0);
}

TEST_F(RoomFile, RecordsAreNumberedInFileOrderUpToTheCount)
{
    // Only the room count is lowered, to make the limit easy to reach. The limits have to be
    // installed before parsing, as the parser checks against them.
    limits_def limits = roomy_test_limits();
    limits.room_count = 2;
    install_test_limits(limits);
    auto two = parse_data_text(room_file, "V:3.0.1\nN:1:0:100:0\nN:2:0:100:0\n");
    EXPECT_EQ(two->code, 0);
    EXPECT_EQ(two->record<room_def>(1).chain, 2);
    auto three = parse_data_text(room_file, "V:3.0.1\nN:1:0:100:0\nN:2:0:100:0\nN:3:0:1:0\n");
    EXPECT_EQ(three->code, data_error_too_many_entries);
    // The refused third line does not move the index, which still names the last accepted room.
    EXPECT_EQ(data_record_index, 1);
}

// S, L and R lines each have their own set of flags: SEEN is valid on an S line but unknown on an
// L line. R, G, K and F need a value, so an empty one is a syntax error. Terrain numbers run from
// 0 to one below the count, so 10 is the first bad one.
TEST_F(RoomFile, BadLines)
{
    const bad_line_case cases[] = {
        {"N:1:2:3", data_error_syntax, nullptr},
        {"J:3 no second colon", data_error_syntax, nullptr},
        {"J:x:text", data_error_syntax, nullptr},
        {"J:15:text", data_error_out_of_range, nullptr},
        {"J:-1:text", data_error_out_of_range, nullptr},
        {"S:SEEN|GLOWING", data_error_bad_flag, "Unknown room special flag 'GLOWING'."},
        {"L:WATER SEEN", data_error_bad_flag, "Unknown room level flag 'SEEN'."},
        {"R:ANIMALS", data_error_bad_flag, "Unknown room race flag 'ANIMALS'."},
        {"R:", data_error_syntax, nullptr},
        {"G:", data_error_syntax, nullptr},
        {"K:eighty", data_error_syntax, nullptr},
        {"F:", data_error_syntax, nullptr},
        {"F:10", data_error_out_of_range, nullptr},  // terrain count 10
        {"X:1", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(room_file, "V:3.0.1\nN:1:0:100:0\n", cases);
}

}  // namespace
