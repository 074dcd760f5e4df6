/*
 * Checks the terrain parser against the fixture file and against short texts aimed at single
 * rules. The record line first points the terrain at itself, and later lines override that.
 * Transitions go into a fixed row of slots, where terrain_free_change marks an unused one. The
 * range cases rely on the harness's default limits of ten terrains and twenty kinds.
 */
#include <gtest/gtest.h>

#include "data/world_parsers.h"
#include "data_file_harness.h"

namespace {

class TerrainFile : public data_parser_test<> {};

TEST_F(TerrainFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(terrain_file);
    ASSERT_EQ(parsed->code, 0);

    const terrain_def& floor = parsed->record<terrain_def>(1);
    EXPECT_EQ(parsed->name(floor.name), "floor");
    EXPECT_EQ(parsed->name(floor.display_name), "open floor");
    EXPECT_EQ(parsed->text(floor.text), "A plain floor of stone.");
    EXPECT_EQ(floor.default_symbol, '.');
    EXPECT_EQ(floor.default_colour, 1);
    EXPECT_EQ(floor.colour, 0);  // the glyph in use is filled later
    EXPECT_EQ(floor.flags1, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 25));
    EXPECT_EQ(floor.level, 0);
    EXPECT_EQ(floor.rarity, 1);
    EXPECT_EQ(floor.priority, 5);
    EXPECT_EQ(floor.edge, 0);

    const terrain_def& door = parsed->record<terrain_def>(2);
    EXPECT_EQ(door.display_name, door.name);
    EXPECT_EQ(door.mimic, 1);
    EXPECT_EQ(door.unseen, 3);
    EXPECT_EQ(door.item_kind, 12);
    EXPECT_EQ(door.flags1, (1u << 26) | (1u << 5));
    EXPECT_EQ(door.power, 3);
    EXPECT_EQ(door.level, 10);
    EXPECT_EQ(door.rarity, 2);
    EXPECT_EQ(door.priority, 7);
    EXPECT_EQ(door.edge, 1);
    EXPECT_EQ(door.default_change, 1);
    EXPECT_EQ(door.changes[0].action, 8);  // "OPEN"
    EXPECT_EQ(door.changes[0].result, 3);
    EXPECT_EQ(door.changes[1].action, 14);  // "TUNNEL"
    EXPECT_EQ(door.changes[1].result, 1);
    // The remaining slots must hold the free mark and not 0: REMEMBER, the eighth action in
    // EightTransitionSlots, has number 7, so small numbers are real actions.
    for (int slot = 2; slot < terrain_change_slots; slot++) {
        EXPECT_EQ(door.changes[slot].action, terrain_free_change);
    }

    const terrain_def& pit = parsed->record<terrain_def>(3);
    EXPECT_EQ(pit.flags1, (1u << 19) | (1u << 31));
    EXPECT_EQ(pit.flags3, 1u << 31);
    EXPECT_EQ(pit.trap_method, 25);
    EXPECT_EQ(pit.trap_effect, 69);  // "FALL"
    EXPECT_EQ(pit.trap_dice, 2);
    EXPECT_EQ(pit.trap_sides, 6);
    // The sum shows how the number is made up: a base of 96, two groups of 32 and position 4 give
    // 164.
    EXPECT_EQ(pit.spell, 96 + 2 * 32 + 4);  // "BLINK"
    // Zero means no trap and no spell, which is why BadLines expects the empty names in T::2d6 and
    // S: to be refused.
    EXPECT_EQ(door.trap_method, 0);
    EXPECT_EQ(door.spell, 0);
}

// Record 2 is left out because its own lines override these fields. In the others mimic, unseen
// and default_change must equal the record's index, so a terrain that names no other stands for
// itself.
TEST_F(TerrainFile, RecordLineDefaultsToItself)
{
    auto parsed = parse_data_fixture(terrain_file);
    ASSERT_EQ(parsed->code, 0);
    for (int index : {0, 1, 3}) {
        SCOPED_TRACE(index);
        const terrain_def& terrain = parsed->record<terrain_def>(index);
        EXPECT_EQ(terrain.mimic, index);
        EXPECT_EQ(terrain.unseen, index);
        EXPECT_EQ(terrain.default_change, index);
        if (index != 1) {  // the floor has a J line
            EXPECT_EQ(terrain.display_name, terrain.name);
        }
        for (const terrain_change& change : terrain.changes) {
            EXPECT_EQ(change.action, terrain_free_change);
        }
        // Every terrain is lit by its colour, named or not.
        EXPECT_EQ(terrain.flags2, terrain_attr_lite_bit);
    }
}

// In Shift-JIS the first character is the bytes 83 5C and the second 83 7C. Code that looks at
// single bytes could take the trailing one for an escape or for the bar between flags, so the
// names must come back unchanged.
TEST_F(TerrainFile, JapaneseNamesKeepTheirBytes)
{
    // "ソ" ends in a backslash byte and "ポ" in a bar.
    auto parsed = parse_data_text(terrain_file, "V:3.0.1\nN:1:罠\nJ:ソポの床\nD:落とし戸。\n");
    ASSERT_EQ(parsed->code, 0);
    const terrain_def& trap = parsed->record<terrain_def>(1);
    EXPECT_EQ(parsed->name(trap.name), "罠");
    EXPECT_EQ(parsed->name(trap.display_name), "ソポの床");
    EXPECT_EQ(parsed->text(trap.text), "落とし戸。");
}

// Uses up the slots with eight different actions, then shows that a ninth K line is a syntax
// error.
TEST_F(TerrainFile, EightTransitionSlots)
{
    std::string text = "V:3.0.1\nN:1:wall\n";
    for (const char* action :
         {"LOS", "PROJECT", "MOVE", "PLACE", "DROP", "SECRET", "NOTICE", "REMEMBER"}) {
        text += std::string("K:") + action + ":2\n";
    }
    auto eight = parse_data_text(terrain_file, text);
    ASSERT_EQ(eight->code, 0);
    EXPECT_EQ(eight->record<terrain_def>(1).changes[7].action, 7);
    EXPECT_EQ(parse_data_text(terrain_file, text + "K:OPEN:2\n")->code, data_error_syntax);
    // DEFAULT is refused as well once the slots are full, although its result belongs in
    // default_change and not in a slot.
    EXPECT_EQ(parse_data_text(terrain_file, text + "K:DEFAULT:2\n")->code, data_error_syntax);
}

// The parser must know the action before it claims a slot. Otherwise the failed line would leave
// something in slot 0 that later reads as a transition.
TEST_F(TerrainFile, UnknownActionLeavesItsSlotFree)
{
    auto parsed = parse_data_text(terrain_file, "V:3.0.1\nN:1:wall\nK:FLY:2\n");
    EXPECT_EQ(parsed->code, data_error_bad_flag);
    EXPECT_EQ(logged_messages().back(), "Unknown feature action 'FLY'.");
    EXPECT_EQ(parsed->record<terrain_def>(1).changes[0].action, terrain_free_change);
}

// Several values lie one past the end: index 10 of ten terrains, index 20 of twenty kinds, level
// 128. T:FALLING shows that a name must match as a whole and not by its beginning. T:FALL:2d is
// refused here, although the spell dice reader accepts 4d.
TEST_F(TerrainFile, BadLines)
{
    const bad_line_case cases[] = {
        {"M:", data_error_syntax, nullptr},
        {"M:10", data_error_out_of_range, nullptr},  // terrain count 10
        {"U:-1", data_error_out_of_range, nullptr},
        {"O:20", data_error_out_of_range, nullptr},  // kind count 20
        {"G:#:q", data_error_syntax, nullptr},
        {"F:WALL|SHINY", data_error_bad_flag, "Unknown feature flag 'SHINY'."},
        {"F:POWER_x", data_error_bad_flag, "Unknown feature flag 'POWER_x'."},
        {"W:1:2:3", data_error_syntax, nullptr},
        {"W:128:1:1:0", data_error_out_of_range, nullptr},  // allocation levels 0 to 127
        {"W:5:1:1:10", data_error_out_of_range, nullptr},
        {"K:OPEN", data_error_syntax, nullptr},
        {"K:OPEN:x", data_error_syntax, nullptr},
        {"K:OPEN:10", data_error_out_of_range, nullptr},
        {"K::2", data_error_syntax, nullptr},  // no action at all
        {"T:FALL", data_error_syntax, nullptr},
        {"T:FALLING:2d6", data_error_syntax, nullptr},
        {"T::2d6", data_error_syntax, nullptr},  // never the empty effect 0
        {"T:FALL:26", data_error_syntax, nullptr},
        {"T:FALL:2d", data_error_syntax, nullptr},
        {"S:BLINKS", data_error_bad_flag, "Unknown feature spell 'BLINKS'."},
        {"S:", data_error_syntax, nullptr},  // never an empty spell slot
        {"Q:1", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(terrain_file, "V:3.0.1\nN:1:x\n", cases);
}

}  // namespace
