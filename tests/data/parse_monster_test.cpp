/*
 * Checks how monster text lines become monster_def records and which error code a bad line ends
 * with. The tests parse either a fixture or a short text, and short texts mostly go through
 * parse_race, which supplies the version line and record header that the other lines depend on.
 * The parsed result carries the error code, the records, and the strings that name() and text()
 * look up from values stored in a record. Tests assert a zero code before reading a record, except
 * where they examine what a failed parse leaves behind.
 */
#include <gtest/gtest.h>

#include "data/monster_parsers.h"
#include "data_file_harness.h"

namespace {

// Turns bit numbers into a mask, so bits({0, 2, 18}) is 1 + 4 + 262144 = 0x40005. Bit numbers must
// stay within 0 to 31, because a wider shift of a 32-bit value is undefined. Repeated bits are
// harmless, since they are combined with OR.
constexpr std::uint32_t bits(std::initializer_list<int> list)
{
    std::uint32_t word = 0;
    for (int bit : list) word |= 1u << bit;
    return word;
}

class MonsterFile : public data_parser_test<> {
protected:
    // Puts the given lines inside record 1, so callers read the result with
    // record<monster_def>(1). Each line passed in must bring its own newline, and the caller owns
    // the returned file.
    static std::unique_ptr<parsed_data_file> parse_race(const std::string& lines)
    {
        return parse_data_text(monster_file, "V:3.0.1\nN:1:x\n" + lines);
    }
};

TEST_F(MonsterFile, FixtureFillsEveryField)
{
    auto parsed = parse_data_fixture(monster_file);
    ASSERT_EQ(parsed->code, 0);

    const monster_def& dog = parsed->record<monster_def>(1);
    EXPECT_EQ(parsed->name(dog.name), "Grip, Farmer's dog");
    EXPECT_EQ(parsed->name(dog.display_name), "Grip the dog");
    EXPECT_EQ(parsed->text(dog.text), "A small dog with a loud bark.");
    EXPECT_EQ(dog.default_symbol, 'C');
    EXPECT_EQ(dog.default_colour, 15);
    EXPECT_EQ(dog.speed, 120);
    EXPECT_EQ(dog.hit_dice, 5);
    EXPECT_EQ(dog.hit_sides, 5);
    EXPECT_EQ(dog.vision, 30);
    EXPECT_EQ(dog.ac, 20);
    EXPECT_EQ(dog.sleep, 10);
    EXPECT_EQ(dog.level, 2);
    EXPECT_EQ(dog.rarity, 1);
    EXPECT_EQ(dog.extra, 7);
    EXPECT_EQ(dog.experience, 30);
    EXPECT_EQ(dog.flags1, bits({0, 2, 18}));  // UNIQUE MALE RAND_25
    EXPECT_EQ(dog.flags2, bits({17}));        // BASH_DOOR
    EXPECT_EQ(dog.flags3, bits({7}));         // ANIMAL
    EXPECT_EQ(dog.spells1, bits({0}));        // SHRIEK
    EXPECT_EQ(dog.spells2, bits({18}));       // BO_FIRE
    EXPECT_EQ(dog.spells3, bits({8}));        // TELE_TO
    EXPECT_EQ(dog.innate_frequency, 33);
    EXPECT_EQ(dog.spell_frequency, 33);
    EXPECT_EQ(dog.blows[0].method, 6);   // BITE
    EXPECT_EQ(dog.blows[0].effect, 61);  // HURT
    EXPECT_EQ(dog.blows[0].dice, 1);
    EXPECT_EQ(dog.blows[0].sides, 6);
    EXPECT_EQ(dog.blows[1].method, 5);  // CLAW
    EXPECT_EQ(dog.blows[2].method, 0);
    // A body mask is the union of what the symbol gives and what the blows add. The claw bit is
    // here because the second blow is a CLAW.
    EXPECT_EQ(dog.body_flags, bits({0, 1, 2, 3, 4, 7, 9, 14, 16, 22, 29}) | claw_body_flag);
    EXPECT_EQ(dog.colour, 0);  // run-time fields stay for later
    EXPECT_EQ(dog.max_alive, 0);

    const monster_def& mold = parsed->record<monster_def>(2);
    // Compares the stored references rather than the strings: without a display name of its own, a
    // record shares the entry of its name.
    EXPECT_EQ(mold.display_name, mold.name);
    EXPECT_EQ(mold.flags1, bits({17}));  // NEVER_MOVE
    // Dice and sides are kept separately, so a count of 0 does not clear the 4 sides.
    EXPECT_EQ(mold.blows[1].dice, 0);
    EXPECT_EQ(mold.blows[1].sides, 4);
    EXPECT_EQ(mold.blows[2].method, 22);  // INSULT, effect 0
    EXPECT_EQ(mold.blows[2].effect, 0);
    EXPECT_EQ(mold.blows[3].method, 26);  // SHOOT
    EXPECT_EQ(mold.blows[3].effect, 2);   // ARROW
    EXPECT_EQ(mold.blows[3].dice, 2);
    EXPECT_EQ(mold.blows[3].sides, 0);
    // Bits 16 and 31 are what the symbol 'm' gives in SymbolGivesBodyFlags; the spore and shoot
    // flags come on top from the blows.
    EXPECT_EQ(mold.body_flags, bits({16, 31}) | spore_body_flag | shoot_body_flag);
    EXPECT_EQ(mold.innate_frequency, 0);

    const monster_def& imp = parsed->record<monster_def>(5);
    // The highest level accepted: BadLines shows that 128 is out of range.
    EXPECT_EQ(imp.level, 127);
    EXPECT_EQ(imp.rarity, 0);
    EXPECT_EQ(imp.experience, 100000);
    EXPECT_EQ(imp.spells3, bits({31}));  // S_UNIQUE
    EXPECT_EQ(imp.innate_frequency, 100);
    EXPECT_EQ(imp.spell_frequency, 100);
    // Drawn as "g": the symbol's own flag and body bits, named by no F line.
    EXPECT_EQ(imp.flags3, monster_symbol_flag3);
    EXPECT_EQ(imp.body_flags, bits({4, 5, 6, 7, 19, 20}));

    // Record numbers may have gaps. A number that the file skips keeps a zeroed record, and a name
    // of 0 tells it apart from a filled one.
    EXPECT_EQ(parsed->record<monster_def>(3).name, 0u);
}

// Names and texts must be copied as they are. Treating the second byte of a two-byte character as
// an escape or a separator would cut the strings short, and the plain bar inside the D text has to
// survive as well, although a bar separates flags on F lines.
TEST_F(MonsterFile, JapaneseTextsKeepTheirBytes)
{
    // "ソ" ends in a backslash byte and "ポ" in a bar.
    auto parsed =
        parse_data_text(monster_file, "V:3.0.1\nN:1:ソポ\nJ:ソポの犬\nD:吠える|ソ\nF:UNIQUE\n");
    ASSERT_EQ(parsed->code, 0);
    const monster_def& race = parsed->record<monster_def>(1);
    EXPECT_EQ(parsed->name(race.name), "ソポ");
    EXPECT_EQ(parsed->name(race.display_name), "ソポの犬");
    EXPECT_EQ(parsed->text(race.text), "吠える|ソ");
}

TEST_F(MonsterFile, SymbolGivesBodyFlags)
{
    struct {
        char symbol;
        std::uint32_t body;
        // True where the symbol also sets monster_symbol_flag3 in flags3; for the other symbols
        // the test requires that word to stay 0.
        bool flag3;
    } cases[] = {
        {'A', bits({0, 1, 2, 3, 4, 7, 8, 9, 12, 17, 23, 25}), false},
        {'E', bits({19, 20, 23, 25}), true},
        {'Z', bits({19, 20, 23, 25}), false},
        {'a', bits({3, 7, 11, 16, 22, 29}), false},
        {'g', bits({4, 5, 6, 7, 19, 20}), true},
        {'m', bits({16, 31}), false},
        {'v', bits({19, 20, 23, 25}), true},
        {'x', bits({16}), false},
        {'z', bits({20, 23, 25}), false},
        {'#', 0, false},
        {'@', 0, false},
        {'[', 0, false},
        {'{', 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The std::string comes first because adding a char to a bare literal would move the
        // pointer instead of appending the symbol.
        auto parsed = parse_race(std::string("G:") + c.symbol + ":w\n");
        ASSERT_EQ(parsed->code, 0);
        const monster_def& race = parsed->record<monster_def>(1);
        EXPECT_EQ(race.body_flags, c.body);
        EXPECT_EQ(race.flags3, c.flag3 ? monster_symbol_flag3 : 0u);
    }
}

// The symbol '#' gives no body bits of its own, as SymbolGivesBodyFlags shows, so whatever is in
// the mask here must come from the three blows.
TEST_F(MonsterFile, BlowsAddBodyFlagsWhateverTheSymbol)
{
    auto parsed = parse_race("G:#:w\nB:CLAW:HURT:1d1\nB:SPORE:POISON:1d1\nB:SHOOT:ARROW:1d1\n");
    ASSERT_EQ(parsed->code, 0);
    EXPECT_EQ(parsed->record<monster_def>(1).body_flags,
              claw_body_flag | spore_body_flag | shoot_body_flag);
}

TEST_F(MonsterFile, FourBlowsAtMost)
{
    // The last blow has no dice part, which is allowed: a B line may end after its effect.
    std::string four = "B:HIT:HURT:1d2\nB:KICK:HURT:1d2\nB:BITE:HURT:1d2\nB:TOUCH:TERRIFY\n";
    auto parsed = parse_race(four);
    ASSERT_EQ(parsed->code, 0);
    EXPECT_EQ(parsed->record<monster_def>(1).blows[3].effect, 75);  // TERRIFY
    // The fifth line is well formed and equals the first, so only the number of blows can cause
    // the error.
    EXPECT_EQ(parse_race(four + "B:HIT:HURT:1d2\n")->code, data_error_syntax);
}

// The percentage is 100 divided by the number after 1_IN_, rounded down: 100 / 3 gives 33 and 100
// / 7 gives 14. The divisor must lie in 1 to 100, which keeps the result at 1 or more. A divisor
// that is missing or has trailing letters makes the token an unknown flag instead of a bad
// frequency.
TEST_F(MonsterFile, SpellFrequency)
{
    struct {
        const char* line;
        int code;
        int frequency;
    } cases[] = {
        {"S:1_IN_1", 0, 100},
        {"S:1_IN_3", 0, 33},
        {"S:1_IN_7 | BLINK", 0, 14},
        {"S:1_IN_100", 0, 1},
        {"S:1_IN_0", data_error_bad_spell_frequency, 0},
        {"S:1_IN_101", data_error_bad_spell_frequency, 0},
        {"S:1_IN_-4", data_error_bad_spell_frequency, 0},
        {"S:1_IN_", data_error_bad_flag, 0},
        {"S:1_IN_3x", data_error_bad_flag, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parse_race(std::string(c.line) + "\n");
        // The check does not stop the test, because the failing rows are examined too: a rejected
        // frequency must leave both fields at 0.
        EXPECT_EQ(parsed->code, c.code);
        const monster_def& race = parsed->record<monster_def>(1);
        EXPECT_EQ(race.innate_frequency, c.frequency);
        EXPECT_EQ(race.spell_frequency, c.frequency);
    }
}

// Flags are applied one by one as they are read, with no rollback on error. UNIQUE and EVIL are
// stored, FLYING stops the line, and ORC is never reached. Both words are compared whole, so a
// stray bit in either would fail.
TEST_F(MonsterFile, TokensBeforeABadOneTakeEffect)
{
    auto parsed = parse_race("F:UNIQUE EVIL FLYING ORC\n");
    EXPECT_EQ(parsed->code, data_error_bad_flag);
    const monster_def& race = parsed->record<monster_def>(1);
    EXPECT_EQ(race.flags1, bits({0}));
    EXPECT_EQ(race.flags3, bits({6}));
}

// Each case is one line placed after a valid version and record header; the last column is the
// expected message, or nullptr where none is given. F and S lines accept different sets of flags,
// so BO_FIRE is unknown on an F line and UNIQUE on an S line. Flag names are case-sensitive. The
// range cases sit just outside the limits, such as speed 200 when 199 is the last index.
TEST_F(MonsterFile, BadLines)
{
    // clang-format off
    const bad_line_case cases[] = {
        {"G:C", data_error_syntax, nullptr},
        {"G:C:q", data_error_syntax, nullptr},
        {"I:110:5d5:20:10", data_error_syntax, nullptr},
        {"I:110:5x5:20:10:0:0", data_error_syntax, nullptr},
        {"I:200:5d5:20:10:0", data_error_out_of_range, nullptr},  // energy table 0 to 199
        {"I:-1:5d5:20:10:0", data_error_out_of_range, nullptr},
        {"W:1:1:0", data_error_syntax, nullptr},
        {"W:128:1:0:0", data_error_out_of_range, nullptr},        // allocation levels 0 to 127
        {"W:-1:1:0:0", data_error_out_of_range, nullptr},
        {"B:FLAY:HURT:1d4", data_error_syntax, nullptr},
        {"B:HIT:FLAY:1d4", data_error_syntax, nullptr},           // an effect: not error 5
        {"B::HURT:1d4", data_error_syntax, nullptr},              // never the empty method 0
        {"B:HIT::1d4", data_error_syntax, nullptr},               // nor an empty effect name
        {"B:HIT:HURT:xd4", data_error_syntax, nullptr},
        {"B:HIT:HURT:1d4+2", data_error_syntax, nullptr},
        {"F:UNIQUE | BO_FIRE", data_error_bad_flag, "Unknown monster flag 'BO_FIRE'."},
        {"S:BO_FIRE UNIQUE", data_error_bad_flag, "Unknown monster flag 'UNIQUE'."},
        {"S:bo_fire", data_error_bad_flag, "Unknown monster flag 'bo_fire'."},
        {"Y:1", data_error_undefined_line, nullptr},
        {"A:1", data_error_undefined_line, nullptr},
    };
    // clang-format on
    expect_bad_lines(monster_file, "V:3.0.1\nN:1:x\n", cases);
}

TEST_F(MonsterFile, RecordLinesNeedARecord)
{
    // One line of each kind that fills a record, placed directly after the version line. The
    // missing N line must be reported before anything is stored, since there is no record to write
    // to.
    for (const char* line : {"J:x", "D:x", "G:C:w", "I:110:1d1:1:1:1", "W:1:1:0:0",
                             "B:HIT:HURT:1d1", "F:UNIQUE", "S:BLINK"}) {
        SCOPED_TRACE(line);
        auto parsed = parse_data_text(monster_file, std::string("V:3.0.1\n") + line + "\n");
        EXPECT_EQ(parsed->code, data_error_no_record);
    }
}

}  // namespace
