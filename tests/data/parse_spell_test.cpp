/*
 * Checks the spell parser by feeding it text and reading back the records, the result code and the
 * logged message. One test parses the fixture file; the others build short texts on a two-line
 * head that opens record 1, so that the outcome depends on the lines under test. A record can
 * still be read after a failed parse, and several tests use this to show that a refused line left
 * its field at zero. The dice reader is also called directly, without a data file around it.
 */
#include <gtest/gtest.h>

#include "data/spell_parsers.h"
#include "data_file_harness.h"

namespace {

// Narrows just the spell count and keeps the other limits. The range tests lean on those: with 30
// races the value 29, which record 4 of the fixture uses, is accepted, while 30 is refused.
limits_def spell_test_limits()
{
    limits_def limits = roomy_test_limits();  // terrain 10, kinds 20, races 30
    limits.spell_count = 6;
    return limits;
}

class SpellFile : public data_parser_test<spell_test_limits> {
protected:
    // Puts the version line and the header of record 1 in front, so the given lines have a record
    // to fill. Each of them must bring its own newline.
    static std::unique_ptr<parsed_data_file> parse_spell(const std::string& lines)
    {
        return parse_data_text(spell_file, "V:3.0.1\nN:1:x\n" + lines);
    }
};

TEST_F(SpellFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(spell_file);
    ASSERT_EQ(parsed->code, 0);

    const spell_def& missile = parsed->record<spell_def>(1);
    EXPECT_EQ(parsed->name(missile.name), "Magic Missile");
    EXPECT_EQ(parsed->name(missile.display_name), "magic missile");
    EXPECT_EQ(parsed->text(missile.text), "You fire a bolt of force.");
    EXPECT_EQ(missile.carriers[0].tval, 90);
    EXPECT_EQ(missile.carriers[0].sval, 0);
    EXPECT_EQ(missile.carriers[0].place, 1);
    EXPECT_EQ(missile.carriers[1].tval, 93);
    EXPECT_EQ(missile.carriers[1].sval, 2);
    EXPECT_EQ(missile.carriers[1].place, 21);
    // A tval of 0 is how a free carrier entry reads, so this shows that nothing was stored after
    // the second one.
    EXPECT_EQ(missile.carriers[2].tval, 0);
    const spell_caster& mage = missile.casters[0];
    EXPECT_EQ(mage.class_, 1);
    EXPECT_EQ(mage.level, 1);
    EXPECT_EQ(mage.mana, 1);
    EXPECT_EQ(mage.failure, 22);
    EXPECT_EQ(mage.fifth, 4);
    EXPECT_EQ(missile.casters[1].class_, 3);
    EXPECT_EQ(missile.casters[1].mana, 2);
    EXPECT_EQ(missile.casters[2].class_, 0);
    EXPECT_EQ(missile.blows[0].method, 33);  // BOLT
    EXPECT_EQ(missile.blows[0].effect, 3);   // MISSILE
    EXPECT_EQ(missile.blows[0].dice, 3);
    EXPECT_EQ(missile.blows[0].sides, 4);
    EXPECT_EQ(missile.blows[0].bonus, 0);
    EXPECT_EQ(missile.duration_dice, 2);
    EXPECT_EQ(missile.duration_sides, 10);
    EXPECT_EQ(missile.duration_bonus, 5);
    EXPECT_EQ(missile.action, 0);
    // Joining the three words checks them at once, since a single stray bit in any of them would
    // make the result nonzero.
    EXPECT_EQ(missile.flags1 | missile.flags2 | missile.flags3, 0u);

    const spell_def& hero = parsed->record<spell_def>(2);
    // Both fields hold the same offset, so one stored text serves as name and display name.
    EXPECT_EQ(hero.display_name, hero.name);
    EXPECT_EQ(hero.text, 0u);
    EXPECT_EQ(hero.flags2, (1u << 19) | (1u << 21));  // HERO BLESS
    EXPECT_EQ(hero.flags3, (1u << 25) | (1u << 30));  // CURE_FEAR HOLD_SONG
    EXPECT_EQ(hero.blows[0].method, 28);              // SELF, no effect
    EXPECT_EQ(hero.blows[0].effect, 0);
    EXPECT_EQ(hero.blows[1].method, 37);  // BALL
    EXPECT_EQ(hero.blows[1].effect, 18);  // FIRE
    EXPECT_EQ(hero.blows[1].dice, 3);
    EXPECT_EQ(hero.blows[1].sides, 6);
    EXPECT_EQ(hero.blows[1].bonus, 10);
    EXPECT_EQ(hero.action, 36);  // INVEN_BELT
    EXPECT_EQ(hero.action_value, 12);
    EXPECT_EQ(hero.duration_dice, 0);
    EXPECT_EQ(hero.duration_sides, 0);
    EXPECT_EQ(hero.duration_bonus, 25);

    const spell_def& kin = parsed->record<spell_def>(4);
    EXPECT_EQ(kin.action, 11);  // SUMMON_RACE
    EXPECT_EQ(kin.action_value, 29);
}

// Fills the slots of a record to the last with one repeated line, then adds one more. With n
// slots, n copies must pass and the next must fail, so equal lines take a slot each instead of
// being merged.
TEST_F(SpellFile, RepeatedLinesFillTheirSlots)
{
    struct {
        const char* line;
        int slots;
    } cases[] = {
        {"A:91:1:1", spell_carrier_slots},
        {"C:2:10:5:30:0", spell_caster_slots},
        {"B:BOLT:FIRE:1d8", spell_blow_slots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string lines;
        for (int slot = 0; slot < c.slots; slot++) lines += std::string(c.line) + "\n";
        EXPECT_EQ(parse_spell(lines)->code, 0);
        EXPECT_EQ(parse_spell(lines + c.line + "\n")->code, data_error_syntax);
    }
}

// An entry whose first number is 0 still counts as free. A:0:5:0 leaves slot 0 with tval 0, so
// A:90:2:3 goes into slot 0 again and slot 1 stays empty. The C lines do the same with class 0
// followed by class 4.
TEST_F(SpellFile, EmptyEntryIsFilledAgain)
{
    auto parsed = parse_spell("A:0:5:0\nA:90:2:3\nC:0:1:1:1:1\nC:4:7:8:9:1\n");
    ASSERT_EQ(parsed->code, 0);
    const spell_def& spell = parsed->record<spell_def>(1);
    EXPECT_EQ(spell.carriers[0].tval, 90);
    EXPECT_EQ(spell.carriers[0].sval, 2);
    EXPECT_EQ(spell.carriers[1].tval, 0);
    EXPECT_EQ(spell.casters[0].class_, 4);
    EXPECT_EQ(spell.casters[0].level, 7);
    EXPECT_EQ(spell.casters[1].class_, 0);
}

// The letter d is required, while a number left out beside it reads as 0: d20 gives 0, 20, 0.
// Empty text passes as three zeros, but a lone 3 or +5 is refused for want of the d.
TEST_F(SpellFile, DiceText)
{
    struct {
        const char* text;
        bool ok;
        long count, sides, bonus;
    } cases[] = {
        {"3d6", true, 3, 6, 0},  {"3d6+10", true, 3, 6, 10}, {"0d0+25", true, 0, 0, 25},
        {"d20", true, 0, 20, 0}, {"4d", true, 4, 0, 0},      {"3d6+", true, 3, 6, 0},
        {"", true, 0, 0, 0},     {"3", false, 0, 0, 0},      {"+5", false, 0, 0, 0},
        {"xd6", false, 0, 0, 0}, {"3d6+x", false, 0, 0, 0},  {"3d6d2", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Works on a writable copy, as a string literal must not be modified. The longest case,
        // 3d6+10, needs 7 of the 32 bytes.
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.text);
        // Starting from -1 shows that a missing part is stored as 0; an output left untouched
        // would otherwise pass unnoticed.
        long count = -1, sides = -1, bonus = -1;
        ASSERT_EQ(read_spell_dice(text, &count, &sides, &bonus), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(sides, c.sides);
        EXPECT_EQ(bonus, c.bonus);
    }
}

// The range of the value depends on the action. Counts are exclusive bounds, so 9 is the last
// terrain of ten, while EARTHQUAKE goes up to 65535 and SUMMON takes 200 although there are just
// 30 races.
TEST_F(SpellFile, ActionValues)
{
    struct {
        const char* line;
        int code;
        int action;
    } cases[] = {
        {"S:RECHARGE:60", 0, 1},
        {"S:BRAND_WEAPON:14", 0, 4},
        {"S:BRAND_AMMO:15", data_error_out_of_range, 0},  // families 0 to 14
        {"S:WARD_TRAP:9", 0, 9},
        {"S:WARD_TRAP:10", data_error_out_of_range, 0},    // terrain count 10
        {"S:CREATE_RACE:30", data_error_out_of_range, 0},  // race count 30
        {"S:XXX1:19", 0, 16},
        {"S:INVEN_WIELD:20", data_error_out_of_range, 0},  // kind count 20
        {"S:EARTHQUAKE:65535", 0, 14},
        {"S:EARTHQUAKE:65536", data_error_out_of_range, 0},
        {"S:DESTRUCTION:-1", data_error_out_of_range, 0},
        {"S:SUMMON:200", 0, 10},
        {"S:DETECT_DOORS:1", data_error_syntax, 0},  // only the 37 actions
        {"S::1", data_error_syntax, 0},              // never the empty action 0
        {"S:RECHARGE", data_error_syntax, 0},
        {"S:RECHARGE:", data_error_syntax, 0},
        {"S:RECHARGE:5x", data_error_syntax, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parse_spell(std::string(c.line) + "\n");
        EXPECT_EQ(parsed->code, c.code);
        // Compared after failures too: a refused line must leave the action at 0 and not half set.
        EXPECT_EQ(parsed->record<spell_def>(1).action, c.action);
    }
}

// Tval 90 takes place 1 but neither 0 nor 27, whereas tval 93 passes with 45, which comes to 5
// after the modulo. A tval of 0 lifts the check, so place 0 is accepted there.
TEST_F(SpellFile, CarrierPlaces)
{
    // clang-format off
    const line_code_case cases[] = {
        {"A:90:1:1", 0},
        {"A:75:3:26", 0},
        {"A:90:1:0", data_error_out_of_range},   // entry place - 1 of 26
        {"A:90:1:27", data_error_out_of_range},
        {"A:93:1:45", 0},                        // rune stones: place modulo 20
        {"A:0:1:0", 0},                          // an empty entry
    };
    // clang-format on
    expect_line_codes(spell_file, "V:3.0.1\nN:1:x\n", cases);
}

// A flag error names the offending word, even when a known flag such as HERO stands before it.
// Names are matched by case, so hero is unknown. A wrong method or effect name in a B line is a
// syntax error instead.
TEST_F(SpellFile, BadLines)
{
    const bad_line_case cases[] = {
        {"A:90:1", data_error_syntax, nullptr},
        {"C:1:1:1:1", data_error_syntax, nullptr},
        {"F:HERO UNIQUE", data_error_bad_flag, "Unknown spell flag 'UNIQUE'."},
        {"F:hero", data_error_bad_flag, "Unknown spell flag 'hero'."},
        {"B:FLING:FIRE:1d4", data_error_syntax, nullptr},
        {"B:BOLT:BURN:1d4", data_error_syntax, nullptr},
        {"B:BOLT::1d4", data_error_syntax, nullptr},
        {"B::FIRE:1d4", data_error_syntax, nullptr},
        {"B:BOLT:FIRE:12", data_error_syntax, nullptr},
        {"L:20", data_error_syntax, nullptr},
        {"L:2d6+z", data_error_syntax, nullptr},
        {"Y:1:STR", data_error_undefined_line, nullptr},
        {"G:*:w", data_error_undefined_line, nullptr},
    };
    expect_bad_lines(spell_file, "V:3.0.1\nN:1:x\n", cases);
}

// BOLT is a known method, yet the slot keeps method 0 because the effect after it is unknown. A
// blow stored too early would leave a half-filled entry behind.
TEST_F(SpellFile, FailedBlowTakesNoSlot)
{
    auto parsed = parse_spell("B:BOLT:BURN:1d4\n");
    EXPECT_EQ(parsed->code, data_error_syntax);
    EXPECT_EQ(parsed->record<spell_def>(1).blows[0].method, 0);
}

}  // namespace
