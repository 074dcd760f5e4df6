/*
 * Checks how the artifact file becomes artifact_def records, from a full fixture down to single
 * bad lines. Names are stored as offsets into a pool and read back through the parsed result,
 * while numbers and flag words sit in the record itself. Ignore flags that no line has to ask for
 * are merged with those the file names. The fixture class supplies the object test limits, against
 * which activation numbers are checked.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/object_parsers.h"
#include "data_file_harness.h"

namespace {

class ArtifactFile : public data_parser_test<object_test_limits> {};

TEST_F(ArtifactFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(artifact_file);
    ASSERT_EQ(parsed->code, 0);

    const artifact_def& phial = parsed->record<artifact_def>(1);
    EXPECT_EQ(parsed->name(phial.name), "of Light");
    EXPECT_EQ(parsed->name(phial.display_name), "the Phial");
    EXPECT_EQ(phial.text, 0u);
    EXPECT_EQ(phial.tval, 39);
    EXPECT_EQ(phial.sval, 4);
    EXPECT_EQ(phial.pval, 2);
    EXPECT_EQ(phial.level, 5);
    EXPECT_EQ(phial.rarity, 10);
    EXPECT_EQ(phial.weight, 10);
    EXPECT_EQ(phial.cost, 10000);
    EXPECT_EQ(phial.dice_count, 1);
    EXPECT_EQ(phial.dice_sides, 1);
    EXPECT_EQ(phial.flags3, (1u << 2) | (1u << 22));             // "LITE", "ACTIVATE"
    // The word holds the built-in ignore bits together with the flag from the file, so reading
    // flags must add to the word and not replace it.
    EXPECT_EQ(phial.flags2, artifact_ignore_bits | (1u << 22));  // "RES_LITE"
    EXPECT_EQ(phial.activation, 12);
    EXPECT_EQ(phial.recharge_time, 10);
    EXPECT_EQ(phial.recharge_random, 5);

    const artifact_def& sting = parsed->record<artifact_def>(2);
    // Equal offsets mean that both names point at the same pool bytes, with no second copy stored.
    EXPECT_EQ(sting.display_name, sting.name);
    EXPECT_EQ(sting.pval, -1);
    EXPECT_EQ(sting.ac, 1);
    EXPECT_EQ(sting.dice_sides, 7);
    EXPECT_EQ(sting.to_h, 7);
    EXPECT_EQ(sting.to_d, 8);
    EXPECT_EQ(sting.to_a, 9);
    EXPECT_EQ(sting.activation, 0);
    for (int index : {1, 2}) {
        const artifact_def& artifact = parsed->record<artifact_def>(index);
        // No line of the file sets these two, so they must come out of the parser as zero.
        EXPECT_EQ(artifact.created, 0);
        EXPECT_EQ(artifact.uses, 0);
    }
}

TEST_F(ArtifactFile, EveryArtifactIgnoresTheElementsAndThieves)
{
    auto parsed = parse_data_fixture(artifact_file);
    ASSERT_EQ(parsed->code, 0);
    // Bits 6 to 11: "IGNORE_ACID" to "IGNORE_THEFT"; Sting has no F line.
    EXPECT_EQ(artifact_ignore_bits, 0xFC0u);
    EXPECT_EQ(parsed->record<artifact_def>(2).flags2, 0xFC0u);
    // The ignore bits are given when a record is started, not to the whole table, so an unused
    // slot stays all zero here.
    EXPECT_EQ(parsed->record<artifact_def>(3).flags2, 0u);  // no record line
}

TEST_F(ArtifactFile, BadLines)
{
    // The text before each case opens record 1, so a failure comes from the line itself and not
    // from a missing record. The third value is the message expected for an unknown flag, null
    // elsewhere. Activation must lie in 0 to 19: 20 equals the count and is refused.
    const bad_line_case cases[] = {
        {"D:A glowing phial.", data_error_undefined_line, nullptr},
        {"G:~:y", data_error_undefined_line, nullptr},
        {"I:39:4", data_error_syntax, nullptr},
        {"I:200:4:0", data_error_out_of_range, nullptr},
        {"W:5:10:10", data_error_syntax, nullptr},
        {"P:0:1:0:0:0", data_error_syntax, nullptr},
        {"F:LITE GLOWS", data_error_bad_flag, "Unknown artifact flag 'GLOWS'."},
        {"A:12:10", data_error_syntax, nullptr},
        {"A:20:10:5", data_error_out_of_range, nullptr},  // spell count 20
        {"A:-1:10:5", data_error_out_of_range, nullptr},
    };
    expect_bad_lines(artifact_file, "V:3.0.1\nN:1:x\n", cases);
}

}  // namespace
