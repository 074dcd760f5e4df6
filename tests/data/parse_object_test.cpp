/*
 * Checks how object text lines become object_def records, from plain numbers to flags, runes and
 * allocation pairs. One test compares a whole fixture field by field, while the others add a
 * single line to a minimal header with record 1 and look at the code or the stored pairs.
 * Allocation pairs get a table of their own because their syntax has optional parts and defaults.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/object_parsers.h"
#include "data_file_harness.h"

namespace {

class ObjectFile : public data_parser_test<object_test_limits> {};

TEST_F(ObjectFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(object_file);
    ASSERT_EQ(parsed->code, 0);

    const object_def& dagger = parsed->record<object_def>(1);
    EXPECT_EQ(parsed->name(dagger.name), "& Dagger~");
    EXPECT_EQ(parsed->name(dagger.display_name), "dagger");
    EXPECT_EQ(parsed->text(dagger.text), "A short blade for stabbing.");
    EXPECT_EQ(dagger.default_symbol, '|');
    EXPECT_EQ(dagger.default_colour, 9);  // "W"
    EXPECT_EQ(dagger.tval, 23);
    EXPECT_EQ(dagger.sval, 4);
    EXPECT_EQ(dagger.pval, 1);
    EXPECT_EQ(dagger.level, 5);
    EXPECT_EQ(dagger.extra, 2);
    EXPECT_EQ(dagger.weight, 12);
    EXPECT_EQ(dagger.cost, 35);
    EXPECT_EQ(dagger.ac, 1);
    EXPECT_EQ(dagger.dice_count, 1);
    EXPECT_EQ(dagger.dice_sides, 4);
    EXPECT_EQ(dagger.to_h, 2);
    EXPECT_EQ(dagger.to_d, 3);
    EXPECT_EQ(dagger.to_a, 4);
    EXPECT_EQ(dagger.alloc_depth[0], 5);
    EXPECT_EQ(dagger.alloc_rarity[0], 1);
    EXPECT_EQ(dagger.alloc_depth[1], 20);
    EXPECT_EQ(dagger.alloc_rarity[1], 2);
    // The rarity marks a pair as unused. The depth cannot do so, because 0 is a valid depth, as
    // the first pair of the ring below shows.
    EXPECT_EQ(dagger.alloc_rarity[2], 0);  // an empty pair
    EXPECT_EQ(dagger.flags1, 0u);
    EXPECT_EQ(dagger.flags2, 1u << 8);                  // "IGNORE_FIRE"
    EXPECT_EQ(dagger.flags3, (1u << 27) | (1u << 28));  // "SHOW_MODS", "THROWING"
    EXPECT_EQ(dagger.rune_type, 0);

    const object_def& ring = parsed->record<object_def>(3);
    // Equal references mean that the display name falls back to the name's own entry, while a
    // missing description is stored as 0.
    EXPECT_EQ(ring.display_name, ring.name);
    EXPECT_EQ(ring.text, 0u);
    EXPECT_EQ(ring.default_colour, 0);
    EXPECT_EQ(ring.pval, -10);
    EXPECT_EQ(ring.cost, 100000);
    EXPECT_EQ(ring.dice_count, 0);
    EXPECT_EQ(ring.to_h, -1);
    EXPECT_EQ(ring.to_d, -2);
    EXPECT_EQ(ring.to_a, -3);
    // The last pair holds the largest values allowed, 127 and 255; AllocationPairs shows that 128
    // and 256 are refused.
    const std::uint8_t depths[] = {0, 10, 50, 127};
    const std::uint8_t rarities[] = {1, 1, 1, 255};  // a rarity of 0 reads as 1
    for (int pair = 0; pair < kind_allocation_slots; pair++) {
        EXPECT_EQ(ring.alloc_depth[pair], depths[pair]) << pair;
        EXPECT_EQ(ring.alloc_rarity[pair], rarities[pair]) << pair;
    }
    EXPECT_EQ(ring.rune_type, 3);
    EXPECT_EQ(ring.rune_count, 2);
    // Flags of one line are spread over several words: bits 12 and 0 make 4097 in flags1, while
    // FREE_ACT lands in flags3.
    EXPECT_EQ(ring.flags1, (1u << 12) | (1u << 0));  // "SPEED", "STR"
    EXPECT_EQ(ring.flags3, 1u << 6);                 // "FREE_ACT"

    // Run-time fields are left for the game to fill.
    for (int index : {1, 3}) {
        const object_def& kind = parsed->record<object_def>(index);
        // These are separate from default_colour and default_symbol, which the parser does fill.
        // Both the first and the last record are checked, so values left over from parsing would
        // show.
        EXPECT_EQ(kind.colour, 0);
        EXPECT_EQ(kind.symbol, 0);
        EXPECT_EQ(kind.flavor, 0);
        EXPECT_EQ(kind.aware, 0);
        EXPECT_EQ(kind.tried, 0);
        EXPECT_EQ(kind.inscription, 0);
        EXPECT_EQ(kind.guess, 0);
        EXPECT_EQ(kind.uses, 0);
    }
    EXPECT_EQ(parsed->record<object_def>(2).name, 0u);  // no record line
}

// Colons separate the pairs and a slash separates depth from rarity. A missing rarity, or one
// below 1, becomes 1, so 7/-3 is stored as depth 7 and rarity 1. One trailing colon is ignored, so
// "A:1:2:3:4:" still has four pairs, but an empty pair before another one, or nothing after a
// slash, is a syntax error.
TEST_F(ObjectFile, AllocationPairs)
{
    struct {
        const char* line;
        int code;
        // Expected pairs in slot order; read only for rows whose code is 0.
        std::vector<std::pair<int, int>> pairs;  // depth, rarity
    } cases[] = {
        {"A:5", 0, {{5, 1}}},
        {"A:5:", 0, {{5, 1}}},
        {"A:", 0, {}},
        {"A:0/1:10/0", 0, {{0, 1}, {10, 1}}},
        {"A:7/-3", 0, {{7, 1}}},
        {"A:1/2:3:5/6", 0, {{1, 2}, {3, 1}, {5, 6}}},
        {"A:1:2:3:4:", 0, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"A:1:2:3:4:5", data_error_too_many_allocations, {}},
        {"A:1/2:3/4:5/6:7/8:9/1", data_error_too_many_allocations, {}},
        {"A:128/1", data_error_out_of_range, {}},
        {"A:-1/1", data_error_out_of_range, {}},
        {"A:5/256", data_error_out_of_range, {}},
        {"A:x/2", data_error_syntax, {}},
        {"A:5/y", data_error_syntax, {}},
        {"A:5/", data_error_syntax, {}},
        {"A::5", data_error_syntax, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parse_data_text(object_file, std::string("V:3.0.1\nN:1:x\n") + c.line + "\n");
        ASSERT_EQ(parsed->code, c.code);
        // Only the code matters for a rejected line, so nothing is claimed about pairs stored
        // before the error.
        if (c.code != 0) continue;
        const object_def& kind = parsed->record<object_def>(1);
        for (int pair = 0; pair < kind_allocation_slots; pair++) {
            // Slots beyond the given pairs must be zero in both fields. For "A:5", slot 0 holds 5
            // and 1, and slots 1 to 3 hold 0 and 0.
            bool given = pair < static_cast<int>(c.pairs.size());
            EXPECT_EQ(kind.alloc_depth[pair], given ? c.pairs[pair].first : 0) << pair;
            EXPECT_EQ(kind.alloc_rarity[pair], given ? c.pairs[pair].second : 0) << pair;
        }
    }
}

TEST_F(ObjectFile, BadLines)
{
    const bad_line_case cases[] = {
        {"I:23:4", data_error_syntax, nullptr},
        {"I:128:0:0", data_error_out_of_range, nullptr},  // item classes 0 to 127
        {"I:70:75:0", data_error_out_of_range, nullptr},  // scroll titles 0 to 74
        {"W:1:2:3", data_error_syntax, nullptr},
        {"P:1:1d4:2:3", data_error_syntax, nullptr},
        {"P:1:1x4:2:3:4", data_error_syntax, nullptr},
        {"G:|:q", data_error_syntax, nullptr},
        {"G:|:lightred", data_error_syntax, nullptr},  // letters only
        {"Y:1", data_error_syntax, nullptr},
        {"Y:8:1", data_error_out_of_range, nullptr},  // rune count 8
        {"F:SPEED|FLYING", data_error_bad_flag, "Unknown object flag 'FLYING'."},
        {"F:speed", data_error_bad_flag, "Unknown object flag 'speed'."},
        {"T:1:2:3", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(object_file, "V:3.0.1\nN:1:x\n", cases);
}

}  // namespace
