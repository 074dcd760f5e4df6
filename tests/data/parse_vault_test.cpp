/*
 * Checks the vault parser, whose D lines build up one map that must agree with the size on the X
 * line. The tests cover the stored fields, the largest map a type allows, and the line at which a
 * wrong map is noticed. That position is read from the globals data_line_number and
 * data_record_index, so it has to be compared before another parse.
 */
#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

class VaultFile : public ::testing::Test {
protected:
    void SetUp() override { install_test_limits(); }
};

TEST_F(VaultFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(vault_file);
    ASSERT_EQ(parsed->code, 0);
    ASSERT_EQ(parsed->header.record_count, 6);

    const vault_def& cell = parsed->record<vault_def>(1);
    EXPECT_EQ(parsed->name(cell.name), "Small cell");
    // Rows are joined without a separator: ####, #..# and #### give 3 * 4 = 12 characters.
    EXPECT_EQ(parsed->text(cell.text), "#####..#####");
    EXPECT_EQ(cell.type, 7);
    EXPECT_EQ(cell.rating, 5);
    EXPECT_EQ(cell.rows, 3);
    EXPECT_EQ(cell.columns, 4);

    const vault_def& hall = parsed->record<vault_def>(3);
    EXPECT_EQ(parsed->name(hall.name), "Great hall");
    EXPECT_EQ(parsed->text(hall.text), "#.####");
    EXPECT_EQ(hall.type, 8);
    EXPECT_EQ(hall.rows, 2);
    EXPECT_EQ(hall.columns, 3);

    const vault_def& square = parsed->record<vault_def>(4);
    EXPECT_EQ(square.type, 0);
    EXPECT_EQ(parsed->text(square.text), "..");

    EXPECT_EQ(parsed->record<vault_def>(2).name, 0u);
}

// Builds a map that agrees with its stated size, so an error must come from the type or the size.
// For 7, 22, 33 it writes X:7:0:22:33 and 22 rows of 33 marks.
std::string vault_with(int type, int rows, int columns)
{
    std::string text = "V:3.0.1\nN:1:map\nX:" + std::to_string(type) +
                       ":0:" + std::to_string(rows) + ":" + std::to_string(columns) + "\n";
    for (int row = 0; row < rows; row++) text += "D:" + std::string(columns, '#') + "\n";
    return text;
}

// Meets a bound exactly, then passes it by one. Type 7 allows 22 by 33 and type 8 twice that each
// way, while types 0 and 3 share 11 rows but differ in width.
TEST_F(VaultFile, EachTypeHasTheSizeOfItsRoomBlocks)
{
    struct {
        int type, rows, columns, code;
    } cases[] = {
        {7, 22, 33, 0},
        {7, 23, 33, data_error_map_too_large},
        {7, 22, 34, data_error_map_too_large},
        {8, 44, 66, 0},
        {8, 45, 66, data_error_map_too_large},
        {8, 44, 67, data_error_map_too_large},
        // Zone maps are laid over the block area of the room type they name.
        {0, 11, 11, 0},
        {0, 11, 12, data_error_map_too_large},
        {3, 11, 33, 0},
        {3, 12, 33, data_error_map_too_large},
        {9, 1, 1, data_error_out_of_range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.rows << "x" << c.columns);
        EXPECT_EQ(parse_data_text(vault_file, vault_with(c.type, c.rows, c.columns))->code, c.code);
    }
}

// Line numbers count the version line as 1. A missing row shows up late, at the next N line or at
// the end of the text. The uneven rows ### and # add up to the 4 cells of a 2 by 2 map and must
// still fail, so the total alone is not enough.
TEST_F(VaultFile, MapMustHoldRowsTimesColumns)
{
    struct {
        const char* what;
        const char* text;
        int code;
        int line;
    } cases[] = {
        {"a row short, found at the next record", "N:1:a\nX:7:0:2:2\nD:##\nN:2:b\n", 8, 5},
        {"a row short, found at the end", "N:1:a\nX:7:0:2:2\nD:##\n", 8, 4},
        {"a row too many", "N:1:a\nX:7:0:1:2\nD:##\nD:##\n", 8, 5},
        {"uneven rows", "N:1:a\nX:7:0:2:2\nD:###\nD:#\n", 8, 5},
        {"rows of the wrong width", "N:1:a\nX:7:0:2:2\nD:###\nD:###\n", 8, 5},
        {"a map without a size", "N:1:a\nD:##\n", 8, 3},
        {"no map and no size", "N:1:a\nN:2:b\nX:7:0:1:1\nD:#\n", 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = parse_data_text(vault_file, std::string("V:3.0.1\n") + c.text);
        EXPECT_EQ(parsed->code, c.code);
        EXPECT_EQ(data_line_number, c.line);
        // The index must name the record with the wrong map, even where the N:2 line brought the
        // fault to light.
        if (c.code != 0) {
            EXPECT_EQ(data_record_index, 1);
        }
    }
}

}  // namespace
