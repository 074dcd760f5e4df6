/*
 * Checks how the dungeon file becomes dungeon_def records with names, residents, linked locations,
 * shop terrains and depth zones. Zone lines carry no slot number: each one takes the next free
 * zone of the current record, so their order matters and the position must restart with a new
 * record. Numbers that refer to other tables are checked against the installed limits, which the
 * bad-line cases probe at their edges.
 */
#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

class DungeonFile : public data_parser_test<> {};

TEST_F(DungeonFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(dungeon_file);
    ASSERT_EQ(parsed->code, 0);

    const dungeon_def& town = parsed->record<dungeon_def>(1);
    EXPECT_EQ(parsed->name(town.name), "Lakeside");
    EXPECT_EQ(parsed->name(town.display_name), "Lakeside town");
    EXPECT_EQ(parsed->text(town.text), "A town by the lake.");
    EXPECT_EQ(town.resident_symbol, 'p');
    // The flag is stored as one number counted over the chained flag tables: two tables passed
    // make 64, the entry is 7 in the third, and counting starts from 1, giving 72.
    EXPECT_EQ(town.resident_flag, 1 + 2 * 32 + 7);  // "ANIMAL"
    EXPECT_EQ(town.nearby_location, 2);
    EXPECT_EQ(town.passage_location, 3);
    for (int shop = 0; shop < dungeon_shop_slots; shop++) {
        // The numbers on the shop line go into the slots in the order they are written.
        EXPECT_EQ(town.shop_terrains[shop], shop + 1);
    }
    const level_zone& surface = town.zones[0];
    EXPECT_EQ(surface.first_depth, 0);
    EXPECT_EQ(surface.base_terrain, 0);
    EXPECT_EQ(surface.zone_terrain1, 1);
    EXPECT_EQ(surface.zone_terrain2, 2);
    const level_zone& below = town.zones[1];
    EXPECT_EQ(below.first_depth, 1);
    EXPECT_EQ(below.base_terrain, 4);
    EXPECT_EQ(below.zone_terrain1, 5);
    EXPECT_EQ(below.zone_terrain2, 6);
    EXPECT_EQ(below.guardian, 29);
    EXPECT_EQ(below.zone_map, 5);
    // Only two zones were given, so the third keeps its zeros.
    EXPECT_EQ(town.zones[2].first_depth, 0);

    // A new record starts its zones again.
    const dungeon_def& fort = parsed->record<dungeon_def>(3);
    EXPECT_EQ(fort.display_name, fort.name);
    EXPECT_EQ(fort.zones[0].first_depth, 5);
    EXPECT_EQ(fort.zones[0].base_terrain, 1);
    // The fort has one zone. A value here would mean that the zone position or data of an earlier
    // record had leaked into it.
    EXPECT_EQ(fort.zones[1].base_terrain, 0);
}

TEST_F(DungeonFile, FourZonesAtMost)
{
    std::string text = "V:3.0.1\nN:1:deep\n";
    // Depths 0, 10, 20 and 30 go to zones 0 to 3, so the last slot must read 30. A fifth line has
    // no slot left and is reported as a syntax error, not as too many entries.
    for (int zone = 0; zone < 4; zone++) text += "L:" + std::to_string(zone * 10) + ":1:0:0:0:0\n";
    auto four = parse_data_text(dungeon_file, text);
    ASSERT_EQ(four->code, 0);
    EXPECT_EQ(four->record<dungeon_def>(1).zones[3].first_depth, 30);
    EXPECT_EQ(parse_data_text(dungeon_file, text + "L:40:1:0:0:0:0\n")->code, data_error_syntax);
}

TEST_F(DungeonFile, BadLines)
{
    // Counts are exclusive bounds: with 10 terrains the highest number is 9, so 10 fails both as a
    // base terrain and as the last shop terrain. The depth 40000 would fit 16 unsigned bits but is
    // still refused.
    const bad_line_case cases[] = {
        {"G:", data_error_syntax, nullptr},
        {"R:TOWNSFOLK", data_error_bad_flag, "Unknown town race flag 'TOWNSFOLK'."},
        {"R:", data_error_syntax, nullptr},
        {"X:1", data_error_syntax, nullptr},
        {"X:4:0", data_error_out_of_range, nullptr},  // dungeon count 4
        {"L:0:0:0:0:0", data_error_syntax, nullptr},
        {"L:0:10:0:0:0:0", data_error_out_of_range, nullptr},  // terrain count 10
        {"L:0:0:0:-1:0:0", data_error_out_of_range, nullptr},
        {"L:0:0:0:0:30:0", data_error_out_of_range, nullptr},  // race count 30
        {"L:0:0:0:0:0:6", data_error_out_of_range, nullptr},   // vault count 6
        {"L:40000:0:0:0:0:0", data_error_out_of_range, nullptr},
        {"S:1:2:3:4:5:6:7", data_error_syntax, nullptr},
        {"S:1:2:3:4:5:6:7:10", data_error_out_of_range, nullptr},
        {"F:1", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(dungeon_file, "V:3.0.1\nN:1:x\n", cases);
}

}  // namespace
