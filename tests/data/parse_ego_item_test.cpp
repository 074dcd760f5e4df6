/*
 * Checks how the ego-item file becomes ego_item_def records. Kind ranges are written one per line
 * and go into three parallel arrays, at a slot that advances within a record and restarts with the
 * next one. Flags and obvious flags come from separate lines and fill separate words, using the
 * same flag names. The object test limits bound the rune numbers, and the bad-line cases cover the
 * fixed ranges as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/object_parsers.h"
#include "data_file_harness.h"

namespace {

class EgoItemFile : public data_parser_test<object_test_limits> {};

TEST_F(EgoItemFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(ego_item_file);
    ASSERT_EQ(parsed->code, 0);

    const ego_item_def& resistance = parsed->record<ego_item_def>(1);
    EXPECT_EQ(parsed->name(resistance.name), "of Resistance");
    EXPECT_EQ(parsed->name(resistance.display_name), "(Resistance)");
    EXPECT_EQ(resistance.text, 0u);
    EXPECT_EQ(resistance.slot, 30);
    EXPECT_EQ(resistance.rating, 12);
    EXPECT_EQ(resistance.power_family, 4);
    EXPECT_EQ(resistance.level, 10);
    EXPECT_EQ(resistance.rarity, 2);
    EXPECT_EQ(resistance.cost, 12500);
    // One range line fills the same index of all three arrays: here kind 36 with subkinds 0 to 99
    // in slot 0, then kind 37 with 1 to 2 in slot 1.
    EXPECT_EQ(resistance.kind_tval[0], 36);
    EXPECT_EQ(resistance.kind_min_sval[0], 0);
    EXPECT_EQ(resistance.kind_max_sval[0], 99);
    EXPECT_EQ(resistance.kind_tval[1], 37);
    EXPECT_EQ(resistance.kind_min_sval[1], 1);
    EXPECT_EQ(resistance.kind_max_sval[1], 2);
    // A slot without a range line keeps tval 0.
    EXPECT_EQ(resistance.kind_tval[2], 0);
    EXPECT_EQ(resistance.max_to_h, 0);
    EXPECT_EQ(resistance.max_to_a, 10);
    EXPECT_EQ(resistance.flags2, (1u << 6) | (1u << 16) | (1u << 17));
    // Just one of the three flags above is marked obvious, so the obvious word is not simply a
    // copy of the flags.
    EXPECT_EQ(resistance.obvious2, 1u << 16);  // "RES_ACID"
    EXPECT_EQ(resistance.rune_type, 2);
    EXPECT_EQ(resistance.rune_count, 3);

    // The next record's ranges start again at the first slot.
    const ego_item_def& avenger = parsed->record<ego_item_def>(2);
    EXPECT_EQ(avenger.display_name, avenger.name);
    EXPECT_EQ(avenger.kind_tval[0], 23);
    EXPECT_EQ(avenger.kind_max_sval[0], 5);
    EXPECT_EQ(avenger.kind_tval[1], 0);
    EXPECT_EQ(avenger.level, 30);
    EXPECT_EQ(avenger.rarity, 4);
    EXPECT_EQ(avenger.cost, 20000);  // the third W number is dropped
    EXPECT_EQ(avenger.max_to_h, 6);
    EXPECT_EQ(avenger.max_to_d, 6);
    EXPECT_EQ(avenger.max_to_a, 4);
    EXPECT_EQ(avenger.max_pval, 4);
    EXPECT_EQ(avenger.flags1, 1u << 17);                  // "SLAY_EVIL"
    EXPECT_EQ(avenger.flags3, 1u << 23);                  // "BLESSED"
    // "SEE_INVIS" is obvious here but absent from flags3. The parser stores the two words
    // independently and does not require an obvious flag to be among the item's own flags.
    EXPECT_EQ(avenger.obvious3, (1u << 23) | (1u << 5));  // "BLESSED", "SEE_INVIS"
    EXPECT_EQ(avenger.obvious1, 0u);
    for (int index : {1, 2}) {
        // The file has no line for these, so they must stay zero in both records.
        EXPECT_EQ(parsed->record<ego_item_def>(index).seen, 0);
        EXPECT_EQ(parsed->record<ego_item_def>(index).inscription, 0);
    }
}

TEST_F(EgoItemFile, ThreeKindRangesAtMost)
{
    // Three range lines use slots 0 to 2, the whole of the arrays.
    std::string text = "V:3.0.1\nN:1:x\nT:1:0:9\nT:2:0:9\nT:3:0:9\n";
    auto three = parse_data_text(ego_item_file, text);
    ASSERT_EQ(three->code, 0);
    EXPECT_EQ(three->record<ego_item_def>(1).kind_tval[2], 3);

    auto four = parse_data_text(ego_item_file, text + "T:4:0:9\n");
    EXPECT_EQ(four->code, data_error_syntax);
    EXPECT_EQ(data_line_number, 6);
    // The refused line must leave the third range untouched: the slot is checked before anything
    // is written, since a fourth write would land past the end of the arrays.
    const ego_item_def& ego = four->record<ego_item_def>(1);
    EXPECT_EQ(ego.kind_tval[2], 3);
    EXPECT_EQ(ego.kind_min_sval[2], 0);
    EXPECT_EQ(ego.kind_max_sval[2], 9);
}

TEST_F(EgoItemFile, BadLines)
{
    // Each line follows a valid record 1. Level 128 and family 15 are one past their ranges, and
    // rarity 256 is one past a byte. The flag case has a known name before the unknown one, with
    // no spaces around the bar, and the message must quote only the name that failed.
    const bad_line_case cases[] = {
        {"W:10:2:0", data_error_syntax, nullptr},
        {"W:128:2:0:100", data_error_out_of_range, nullptr},  // allocation levels 0 to 127
        {"W:10:256:0:100", data_error_out_of_range, nullptr},
        {"X:30:12", data_error_syntax, nullptr},
        {"X:30:12:15", data_error_out_of_range, nullptr},  // families 1 to 14
        {"T:36:0", data_error_syntax, nullptr},
        {"C:1:2:3", data_error_syntax, nullptr},
        {"Y:2", data_error_syntax, nullptr},
        {"Y:9:1", data_error_out_of_range, nullptr},  // rune count 8
        {"F:RES_ACID|RES_WIND", data_error_bad_flag, "Unknown ego-item flag 'RES_WIND'."},
        {"O:SHINY", data_error_bad_flag, "Unknown ego-item flag 'SHINY'."},
        {"D:A fine item.", data_error_undefined_line, nullptr},
        {"I:1:2:3", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(ego_item_file, "V:3.0.1\nN:1:x\n", cases);
}

}  // namespace
