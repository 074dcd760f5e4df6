/*
 * Checks how class text lines become p_class_def records, including the lists of titles and
 * starting items that grow by one entry per line. The fixture test covers two records in a row to
 * show that list positions restart with a new record. The other tests fill the lists to their
 * limits and then go one entry further, or try single bad lines after a valid header.
 */
#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data_file_harness.h"

namespace {

class PlayerClassFile : public data_parser_test<character_test_limits> {};

TEST_F(PlayerClassFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(p_class_file);
    ASSERT_EQ(parsed->code, 0);

    // Class numbers start at 0, so record 0 is a real entry here.
    const p_class_def& warrior = parsed->record<p_class_def>(0);
    EXPECT_EQ(parsed->name(warrior.name), "Warrior");
    EXPECT_EQ(warrior.display_name, warrior.name);
    const std::int16_t stats[stat_count] = {3, -2, -2, 2, 2, -1};
    const std::int16_t skills[skill_count] = {25, 18, 18, 1, 14, 2, 70, 55};
    const std::int16_t gains[skill_count] = {10, 7, 10, 0, 0, 0, 45, 45};
    // The index is added to the failure message, as the values alone would not tell which element
    // is wrong.
    for (int i = 0; i < stat_count; i++) EXPECT_EQ(warrior.stat_adjust[i], stats[i]) << i;
    for (int i = 0; i < skill_count; i++) {
        EXPECT_EQ(warrior.skills[i], skills[i]) << i;
        EXPECT_EQ(warrior.skill_gains[i], gains[i]) << i;
    }
    EXPECT_EQ(warrior.hit_die, 9);
    EXPECT_EQ(warrior.exp_factor, 0);
    EXPECT_EQ(warrior.sense_base, 9000);
    EXPECT_EQ(warrior.sense_divisor, 40);
    EXPECT_EQ(warrior.sense_heavy, 1);
    EXPECT_EQ(warrior.sense_squared, 0);
    EXPECT_EQ(warrior.max_blows, 6);
    EXPECT_EQ(warrior.min_weight, 30);
    EXPECT_EQ(warrior.blow_multiplier, 5);
    EXPECT_EQ(warrior.spell_first, 99);
    EXPECT_EQ(parsed->text(warrior.titles[0]), "Rookie");
    EXPECT_EQ(parsed->text(warrior.titles[1]), "Soldier");
    // Slots that no T line filled stay 0. In the same way, a tval of 0 marks the first unused
    // starting item.
    EXPECT_EQ(warrior.titles[2], 0u);
    EXPECT_EQ(warrior.start_items[0].tval, 23);
    EXPECT_EQ(warrior.start_items[0].sval, 3);
    EXPECT_EQ(warrior.start_items[1].tval, 80);
    EXPECT_EQ(warrior.start_items[1].sval, 35);
    EXPECT_EQ(warrior.start_items[1].min_count, 2);
    EXPECT_EQ(warrior.start_items[1].max_count, 5);
    EXPECT_EQ(warrior.start_items[2].tval, 0);

    // A new record starts its titles and items again.
    const p_class_def& mage = parsed->record<p_class_def>(1);
    EXPECT_EQ(parsed->name(mage.display_name), "Apprentice mage");
    // This value does not fit in 16 bits, so the field must stay wider than the stats and skills.
    EXPECT_EQ(mage.sense_base, 200000);
    EXPECT_EQ(mage.sense_squared, 1);
    EXPECT_EQ(mage.book_tval, 90);
    EXPECT_EQ(mage.spell_stat, 1);
    EXPECT_EQ(mage.spell_first, 1);
    EXPECT_EQ(mage.magic_spare, 300);
    EXPECT_EQ(mage.magic_primary, 1);
    // The warrior used two titles and two items. If the positions carried over, the mage's first
    // entries would land in slot 2 and these checks on slot 0 would fail.
    EXPECT_EQ(parsed->text(mage.titles[0]), "Novice");
    EXPECT_EQ(mage.start_items[0].tval, 90);
    EXPECT_EQ(mage.start_items[0].min_count, 1);
}

// The texts are built from the array sizes and then extended by one line. Reading titles[9] and
// start_items[3] ties those sizes to ten and four, and shows that the last slot can be used.
TEST_F(PlayerClassFile, TenTitlesAndFourStartItemsAtMost)
{
    std::string titles = "V:3.0.1\nN:0:x\n";
    for (int title = 0; title < class_title_count; title++) {
        titles += "T:t" + std::to_string(title) + "\n";
    }
    auto ten = parse_data_text(p_class_file, titles);
    ASSERT_EQ(ten->code, 0);
    EXPECT_EQ(ten->text(ten->record<p_class_def>(0).titles[9]), "t9");
    // A surplus title and a surplus item have different codes: too many arguments here, a plain
    // syntax error for the item below.
    EXPECT_EQ(parse_data_text(p_class_file, titles + "T:eleventh\n")->code,
              data_error_too_many_arguments);

    std::string items = "V:3.0.1\nN:0:x\n";
    for (int item = 0; item < class_start_item_slots; item++) {
        // Uses the widest count range allowed, 0 to 99; BadLines shows that -1 and 100 are
        // refused.
        items += "E:1:" + std::to_string(item) + ":0:99\n";
    }
    auto four = parse_data_text(p_class_file, items);
    ASSERT_EQ(four->code, 0);
    EXPECT_EQ(four->record<p_class_def>(0).start_items[3].sval, 3);
    EXPECT_EQ(four->record<p_class_def>(0).start_items[3].max_count, 99);
    EXPECT_EQ(parse_data_text(p_class_file, items + "E:1:4:1:1\n")->code, data_error_syntax);
}

// Covers lines with too few fields, then values out of range. The spell stat is an index, so 0 to
// 5 are valid and 6 is not. An item count needs 0 <= minimum <= maximum <= 99. Record numbers must
// rise, so a second N:0 is an order error, while 3 is already past the last class.
TEST_F(PlayerClassFile, BadLines)
{
    const line_code_case cases[] = {
        {"S:1:2:3:4:5", data_error_syntax},
        {"C:1:2:3:4:5:6:7", data_error_syntax},
        {"X:1:2:3:4:5:6:7", data_error_syntax},
        {"I:1:2:3:4:5", data_error_syntax},
        {"A:1:2", data_error_syntax},
        {"M:1:2:3:4", data_error_syntax},
        {"M:90:6:1:0:1", data_error_out_of_range},  // six stats
        {"M:90:-1:1:0:1", data_error_out_of_range},
        {"E:1:2:3", data_error_syntax},
        {"E:1:2:1:100", data_error_bad_item_count},
        {"E:1:2:-1:5", data_error_bad_item_count},
        {"E:1:2:5:3", data_error_bad_item_count},  // the count's range would be negative
        {"N:0:again", data_error_record_order},
        {"N:3:beyond", data_error_too_many_entries},
        {"F:STR", data_error_undefined_line},
    };
    expect_line_codes(p_class_file, "V:3.0.1\nN:0:x\n", cases);
    // Needs a text of its own, because the shared header above would open a record first.
    EXPECT_EQ(parse_data_text(p_class_file, "V:3.0.1\nT:title\n")->code, data_error_no_record);
}

}  // namespace
