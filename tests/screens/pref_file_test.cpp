// Preference files: the field splitter, every line letter, and reading whole
// files with conditions, includes, both directories and rule mode.

#include "screens/pref_file.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "screens/pref_conditions.h"
#include "support/interned_strings.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace fs = std::filesystem;

namespace {

// Ends in a slash, so a directory or file name can be appended directly.
const std::string fixture_dir = std::string(TEST_SOURCE_DIR) + "/tests/screens/fixtures/";

// Splits a copy held in a buffer of exactly its size, so the sanitizer
// catches a step past the terminator.
std::vector<std::string> split(const std::string& text, int n, std::string* cut = nullptr)
{
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    // Room for eight pointers, so n must not exceed 8; the cases below ask for three at most.
    char* fields[8] = {};
    int count = split_pref_fields(buffer.get(), n, fields);
    std::vector<std::string> out;
    // The fields point into the buffer, so they are copied out before it is released.
    for (int i = 0; i < count; i++) out.emplace_back(fields[i]);
    // Takes the full original length, embedded terminators included, so a caller can see which
    // bytes the splitter overwrote.
    if (cut) *cut = std::string(buffer.get(), text.size());
    return out;
}

using fields = std::vector<std::string>;

// The splitter works in place: a separator is replaced by a terminator and the field pointers
// refer to the same buffer. The returned count can be lower than n, as "a:b" with n = 3 gives two
// fields, and it is zero for an empty text or n = 0.
TEST(PrefFieldsTest, CutsAtColonsAndSlashesUpToTheFieldCount)
{
    struct split_case {
        const char* text;
        int n;
        fields expected;
    };
    const split_case cases[] = {
        {"a:b:c", 3, {"a", "b", "c"}},
        {"a/b:c", 3, {"a", "b", "c"}},
        {"a:b", 3, {"a", "b"}},
        {"a::", 3, {"a", "", ""}},
        // The last field keeps the separators in the rest of the text.
        {"a:b:c:d/e", 3, {"a", "b", "c:d/e"}},
        {"a:b:c", 1, {"a:b:c"}},
        {"", 3, {}},
        {"a:b", 0, {}},
        // A backslash protects the next byte.
        {"\\:a:b", 2, {"\\:a", "b"}},
        {"a\\/b/c", 2, {"a\\/b", "c"}},
        // A quoted byte is no separator, nor is a quoted backslash pair.
        {"':':b", 2, {"':'", "b"}},
        {"'/'/x", 2, {"'/'", "x"}},
        {"'\\:':b", 2, {"'\\:'", "b"}},
        // Bytes only: a Shift-JIS trail byte 0x5C protects the byte after it.
        {"\x95\\:a:b", 2, {"\x95\\:a", "b"}},
        // Nothing is read or written past the end of the text.
        {"ab\\", 3, {"ab\\"}},
        {"ab'", 3, {"ab'"}},
        {"ab'\\", 3, {"ab'\\"}},
        {"ab'c", 3, {"ab'c"}},
        {"a:\\", 3, {"a", "\\"}},
    };
    for (const split_case& c : cases) EXPECT_EQ(split(c.text, c.n), c.expected) << c.text;
}

TEST(PrefFieldsTest, ForcesTheClosingQuoteOfALiteral)
{
    std::string cut;
    // In "'ab:c" the quote opens a literal of one byte, 'a', so the byte after it, 'b', is
    // overwritten with the closing quote. The colon that follows then separates as usual.
    EXPECT_EQ(split("'ab:c", 2, &cut), (fields{"'a'", "c"}));
    // The length is given because the expected bytes contain a terminator; without it the string
    // would end after three bytes.
    EXPECT_EQ(cut, std::string("'a'\0c", 5));
    // The closing quote's place is the terminator: it stays one.
    EXPECT_EQ(split("x:'a", 2, &cut), (fields{"x", "'a"}));
}

// Four monster races, kinds and terrains, two flavors and ego items, each
// with a recognisable glyph.
class PrefLineTest : public ::testing::Test {
protected:
    // The globals set in SetUp point into these members, so the vectors must not be resized during
    // a test.
    limits_def limits{};
    std::vector<monster_def> monsters = std::vector<monster_def>(3);
    std::vector<object_def> kinds = std::vector<object_def>(4);
    std::vector<terrain_def> terrains = std::vector<terrain_def>(3);
    std::vector<flavor_def> flavors = std::vector<flavor_def>(2);
    std::vector<ego_item_def> egos = std::vector<ego_item_def>(2);

    void SetUp() override
    {
        // These counts are the bounds that record numbers are checked against, so they have to
        // equal the vector sizes. With four kinds, K:3 is the last one accepted and K:4 is
        // refused.
        limits.race_count = 3;
        limits.kind_count = 4;
        limits.terrain_count = 3;
        limits.flavor_count = 2;
        limits.ego_count = 2;
        limits_record = &limits;
        // Every record starts with colour 1 and a letter of its own table, so a test can tell an
        // untouched record from a changed one.
        for (auto& m : monsters) m.colour = 1, m.symbol = 'm';
        for (auto& k : kinds) k.colour = 1, k.symbol = 'k';
        for (auto& t : terrains) t.colour = 1, t.symbol = 't';
        for (auto& f : flavors) f.colour = 1, f.symbol = 'f';
        monster_defs = monsters.data();
        object_defs = kinds.data();
        terrain_defs = terrains.data();
        flavor_defs = flavors.data();
        ego_item_defs = egos.data();
        // The tables from here on are globals that outlive a test, so they are cleared to keep one
        // test's lines from showing up in the next.
        std::memset(&misc_glyph_table, 0, sizeof misc_glyph_table);
        std::memset(tval_colours, 0, sizeof tval_colours);
        std::memset(colour_table, 0, sizeof colour_table);
        std::memset(pref_action_buffer, 0, sizeof pref_action_buffer);
        std::memset(player_options.options, 0, sizeof player_options.options);
        std::memset(player_options.window_flags, 0, sizeof player_options.window_flags);
        for (std::uint8_t& colour : message_type_colours) colour = 1;
        // Macro and inscription lines store into these tables, so they are set up before a line is
        // applied.
        init_macro_tables();
        init_interned_strings();
        // Reading a rule file leaves this flag set, so it is put back for the tests that expect
        // preference letters.
        pick_rule_mode = false;
    }

    void TearDown() override
    {
        free_macro_tables();
        free_keymap_tables();
        free_interned_strings();
        // The records die with the fixture, so no global may keep pointing at them.
        limits_record = nullptr;
        monster_defs = nullptr;
        object_defs = nullptr;
        terrain_defs = nullptr;
        flavor_defs = nullptr;
        ego_item_defs = nullptr;
    }

    // The colour and character in use of record index of the line's letter.
    std::pair<int, int> glyph(char letter, int index) const
    {
        // Terrains answer to 'F', and the default branch serves the flavors, whose line letter is
        // 'L'.
        switch (letter) {
        case 'R':
            return {monsters[index].colour, monsters[index].symbol};
        case 'K':
            return {kinds[index].colour, kinds[index].symbol};
        case 'F':
            return {terrains[index].colour, terrains[index].symbol};
        default:
            return {flavors[index].colour, flavors[index].symbol};
        }
    }
};

TEST_F(PrefLineTest, IgnoresBlankAndCommentLinesAndRejectsUnknownLetters)
{
    struct line_case {
        const char* line;
        int result;
    };
    // K:99 would be an error with four kinds, so a result of 0 for the indented and commented
    // lines shows that they were skipped before being parsed. Letters are case-sensitive and must
    // be followed by a colon.
    const line_case cases[] = {
        {"", 0},
        {" K:99:1:1", 0},
        {"\tK:99:1:1", 0},
        {"#K:99:1:1", 0},
        {"K", 1},
        {"K;1:2:3", 1},
        {"Q:1:2:3", 1},
        {"k:1:2:3", 1},
        // Conditions and includes belong to files, not to single lines.
        {"?:1", 1},
        {"%:pref.prf", 1},
    };
    for (const line_case& c : cases) EXPECT_EQ(apply_pref_line(c.line), c.result) << c.line;
}

// The rows run in order on the same records, and a rejected line is expected to show what an
// earlier row left. R:1:5 still finds colour 4 and 'A' from the first row, so rows cannot be
// reordered freely.
TEST_F(PrefLineTest, SetsTheGlyphsOfRacesKindsTerrainsAndFlavors)
{
    struct glyph_case {
        const char* line;
        int result;
        int index;  // the record looked at afterwards
        int colour;
        int symbol;
    };
    // clang-format off
    const glyph_case cases[] = {
        {"R:1:4:0x41", 0, 1, 4, 'A'},
        {"R:2:0:0", 0, 2, 1, 'm'},  // zero changes nothing and is no error
        {"R:0:0:66", 0, 0, 1, 'B'},
        {"R:3:4:65", 1, 2, 1, 'm'},
        {"R:-1:4:65", 1, 0, 1, 'B'},
        {"R:1:5", 1, 1, 4, 'A'},
        {"K:0:010:0x7e", 0, 0, 8, '~'},  // octal and hexadecimal
        {"K:3:012:9", 0, 3, 10, 9},
        {"K:0x3:0:65", 0, 3, 10, 'A'},
        {"K:4:2:2", 1, 3, 10, 'A'},
        {"K:1:256:0", 1, 1, 1, 'k'},     // a colour past a byte is no colour
        {"K:1:6:-1", 1, 1, 1, 'k'},
        {"R:1:4:99999999999999999999", 1, 1, 4, 'A'},
        {"K:1:6:67:extra", 0, 1, 6, 'C'},
        {"F:2:6:67:y", 0, 2, 6, 'C'},
        {"F:2:7:68", 1, 2, 6, 'C'},      // the light flag is required
        {"F:3:7:68:y", 1, 2, 6, 'C'},
        {"L:1:5:66", 0, 1, 5, 'B'},
        {"L:2:5:66", 1, 1, 5, 'B'},
    };
    // clang-format on
    for (const glyph_case& c : cases) {
        EXPECT_EQ(apply_pref_line(c.line), c.result) << c.line;
        // The first byte of the line picks the table to look in, so the same row format serves all
        // four letters.
        EXPECT_EQ(glyph(c.line[0], c.index), std::make_pair(c.colour, c.symbol)) << c.line;
    }
}

TEST_F(PrefLineTest, TerrainLightFlagIsClearedOnlyByEmptyOrN)
{
    struct light_case {
        const char* line;
        bool lit;
    };
    // clang-format off
    const light_case cases[] = {
        {"F:1:0:0:", false}, {"F:1:0:0:y", true},  {"F:1:0:0:N", false},
        {"F:1:0:0:1", true}, {"F:1:0:0:no", false}, {"F:1:0:0:0", true},
        {"F:1:0:0:n", false}, {"F:1:0:0:Yes", true},
    };
    // clang-format on
    terrains[1].flags2 = 0x81;
    // The rows alternate between dark and lit, so from the second row on each line has to change
    // the flag to pass. Zero colour and symbol leave the glyph alone and let the line act on the
    // flag only.
    for (const light_case& c : cases) {
        ASSERT_EQ(apply_pref_line(c.line), 0) << c.line;
        EXPECT_EQ((terrains[1].flags2 & terrain_attr_lite_bit) != 0, c.lit) << c.line;
        // The light bit shares its field with other flags, and these two must survive both setting
        // and clearing.
        EXPECT_EQ(terrains[1].flags2 & 0x81u, 0x81u) << c.line;
    }
}

TEST_F(PrefLineTest, FillsTheMiscGlyphsItemClassColoursAndColourTable)
{
    // Starts from a visible symbol, because here a zero is stored, unlike in the record lines
    // where it means no change.
    misc_glyph_table.symbols[0x30] = '*';
    EXPECT_EQ(apply_pref_line("S:0x30:7:0"), 0);
    EXPECT_EQ(misc_glyph_table.colours[0x30], 7);
    EXPECT_EQ(misc_glyph_table.symbols[0x30], 0);  // zero included
    EXPECT_EQ(apply_pref_line("S:255:2:42"), 0);
    EXPECT_EQ(misc_glyph_table.colours[255], 2);
    EXPECT_EQ(apply_pref_line("S:1:2"), 1);

    EXPECT_EQ(apply_pref_line("E:5:3"), 0);
    EXPECT_EQ(tval_colours[5], 3);
    EXPECT_EQ(apply_pref_line("E:5:0"), 0);
    // For item classes a zero colour is accepted but leaves the old value.
    EXPECT_EQ(tval_colours[5], 3);
    EXPECT_EQ(apply_pref_line("E:5"), 1);

    // The fields are the table index, then palette index, red, green and blue.
    EXPECT_EQ(apply_pref_line("V:1:0x10:1:2:0xFF"), 0);
    EXPECT_EQ(colour_table[1].palette_index, 0x10);
    EXPECT_EQ(colour_table[1].red, 1);
    EXPECT_EQ(colour_table[1].green, 2);
    EXPECT_EQ(colour_table[1].blue, 0xFF);
    // With one field too few the line is refused as a whole, and entry 2 keeps its zero.
    EXPECT_EQ(apply_pref_line("V:2:1:2:3"), 1);
    EXPECT_EQ(colour_table[2].palette_index, 0);
}

TEST_F(PrefLineTest, NumbersThatDoNotFitTheirFieldAreErrorsNotWrapped)
{
    // Values other than zero and other than those in the lines, so both a stray write and a reset
    // would show.
    misc_glyph_table.colours[0x30] = 9;
    tval_colours[5] = 9;
    colour_table[1] = {1, 2, 3, 4};
    // clang-format off
    const char* const lines[] = {
        "S:0x130:7:0", "S:-1:2:42",  "S:1:256:0",  "S:1:0:-1",  "E:0x85:3",  "E:-1:3",
        "E:5:256",     "V:-255:0:0:0:0", "V:0x101:0:0:0:0", "V:1:256:0:0:0", "V:1:0:0:0:-1",
        "V:1:0:0:0:99999999999999999999",
    };
    // clang-format on
    for (const char* line : lines) EXPECT_EQ(apply_pref_line(line), 1) << line;
    // Cut to a byte, 0x130 becomes 0x30, so a wrapping parser would have stored colour 7 here.
    EXPECT_EQ(misc_glyph_table.colours[0x30], 9);
    // An index of -1 would wrap to 255 and leave colour 2 behind.
    EXPECT_EQ(misc_glyph_table.colours[255], 0);
    // 0x85 shares its low seven bits with 5, and a colour of 256 would wrap to 0; neither may
    // reach this entry.
    EXPECT_EQ(tval_colours[5], 9);
    // Both -255 and 0x101 wrap to 1 in a byte. Some of the lines fail only in their last field, so
    // an unchanged entry also shows that nothing is stored before the whole line has been checked.
    EXPECT_EQ(colour_table[1].palette_index, 1);
    EXPECT_EQ(colour_table[1].red, 2);
    EXPECT_EQ(colour_table[1].blue, 4);
}

// An A line decodes its text into pref_action_buffer, and later P and C lines bind whatever the
// buffer holds at that moment. The order of the lines therefore matters.
TEST_F(PrefLineTest, BindsTheActionBufferToMacrosAndKeymaps)
{
    ASSERT_EQ(apply_pref_line("A:\\e\\eK"), 0);
    EXPECT_STREQ(pref_action_buffer, "\x1b\x1bK");

    // ^_ is the control byte 0x1F, so the trigger is two bytes long.
    ASSERT_EQ(apply_pref_line("P:^_x"), 0);
    int macro = lookup_macro_equal("\x1fx");
    // The index is used on the next line, so a failed lookup has to end the test here.
    ASSERT_GE(macro, 0);
    EXPECT_STREQ(macro_table.actions[macro], "\x1b\x1bK");

    ASSERT_EQ(apply_pref_line("C:1:\\e"), 0);
    // \e in the line is the single key 27.
    EXPECT_STREQ(get_keymap_action(KEY_SET_ROGUELIKE, 27), "\x1b\x1bK");
    // The key is the last field, so it may be a separator.
    ASSERT_EQ(apply_pref_line("C:0::"), 0);
    ASSERT_EQ(apply_pref_line("C:0:/"), 0);
    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, ':'), "\x1b\x1bK");
    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, '/'), "\x1b\x1bK");

    // Each binding keeps its own copy of the action.
    ASSERT_EQ(apply_pref_line("A:g"), 0);
    ASSERT_EQ(apply_pref_line("C:0:\\x82"), 0);
    // The key is looked up as 0x82, a positive number, so a byte with the high bit set must not
    // turn negative on its way into the table.
    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, 0x82), "g");
    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, ':'), "\x1b\x1bK");

    // The key set must be 0 or 1, and the key must decode to exactly one byte: two, none or a
    // missing field is an error.
    for (const char* faulty : {"C:2:a", "C:-1:a", "C:0:ab", "C:0:\\e\\e", "C:0:", "C:0"})
        EXPECT_EQ(apply_pref_line(faulty), 1) << faulty;
    // Lines naming a wrong key set, or 'a' followed by a second byte, must not have bound 'a'
    // after all.
    EXPECT_EQ(get_keymap_action(KEY_SET_ORIGINAL, 'a'), nullptr);
}

TEST_F(PrefLineTest, SwitchesOptionsByNameAndACheatMarksTheScore)
{
    ASSERT_EQ(apply_pref_line("Y:cheat_peek"), 0);
    EXPECT_EQ(player_options.options[OPT_cheat_peek], 1);
    // Turning on a cheat also sets its score option, 64 numbers higher.
    EXPECT_EQ(player_options.options[OPT_score_peek], 1);
    ASSERT_EQ(apply_pref_line("X:cheat_peek"), 0);
    EXPECT_EQ(player_options.options[OPT_cheat_peek], 0);
    // Turning the cheat off again does not clear the score option, so the mark stays for good.
    EXPECT_EQ(player_options.options[OPT_score_peek], 1);

    ASSERT_EQ(apply_pref_line("Y:cheat_auto"), 0);
    // The last cheat, 167, maps to 231, which checks the upper end of the paired range.
    EXPECT_EQ(player_options.options[OPT_score_auto], 1);

    // One option each from the ordinary, variant and birth ranges; none of them depends on being
    // listed on a page.
    ASSERT_EQ(apply_pref_line("Y:ring_bell"), 0);
    ASSERT_EQ(apply_pref_line("Y:variant_drop_body"), 0);
    ASSERT_EQ(apply_pref_line("Y:birth_maximize"), 0);
    EXPECT_EQ(player_options.options[OPT_ring_bell], 1);
    EXPECT_EQ(player_options.options[OPT_variant_drop_body], 1);
    EXPECT_EQ(player_options.options[OPT_birth_maximize], 1);
    ASSERT_EQ(apply_pref_line("X:ring_bell"), 0);
    EXPECT_EQ(player_options.options[OPT_ring_bell], 0);

    // Options above 191 cannot be set by name.
    for (const char* faulty : {"Y:adult_preserve", "Y:score_live", "X:score_peek",
                               "Y:no_such_option", "Y:", "Y:ring_bell ", "X:Ring_bell"})
        EXPECT_EQ(apply_pref_line(faulty), 1) << faulty;
    // A refused name leaves its option alone. Names must match exactly, so a trailing space or a
    // different case is refused too.
    EXPECT_EQ(player_options.options[OPT_adult_preserve], 0);
    EXPECT_EQ(player_options.options[OPT_score_live], 0);
    // The refused X line did not clear the mark set at the start of the test.
    EXPECT_EQ(player_options.options[OPT_score_peek], 1);
}

TEST_F(PrefLineTest, SetsAndClearsNamedWindowFlagsOfTheSubWindows)
{
    ASSERT_EQ(apply_pref_line("W:1:0:1"), 0);
    // Any nonzero last field switches the flag on, and 2 does not become part of the stored value:
    // only bit 15 is set.
    ASSERT_EQ(apply_pref_line("W:7:15:2"), 0);
    EXPECT_EQ(player_options.window_flags[1], 1u);
    EXPECT_EQ(player_options.window_flags[7], 1u << 15);
    ASSERT_EQ(apply_pref_line("W:1:0:0"), 0);
    EXPECT_EQ(player_options.window_flags[1], 0u);

    // The next line relies on flag 4 having no name, so a table that gains one fails here with a
    // clear cause.
    ASSERT_EQ(window_flag_names[4], nullptr);
    EXPECT_EQ(apply_pref_line("W:2:4:1"), 0);  // no such flag: ignored
    EXPECT_EQ(player_options.window_flags[2], 0u);

    // Windows 1 to 7 and flags 0 to 31 are accepted. Window 0 is refused although the array has an
    // entry for it.
    for (const char* faulty : {"W:0:0:1", "W:8:0:1", "W:-1:0:1", "W:1:32:1", "W:1:-1:1", "W:1:0"})
        EXPECT_EQ(apply_pref_line(faulty), 1) << faulty;
    // Looks at bit 0 of every window, including 0. A shift by 32 acts like a shift by 0 on x86, so
    // an unchecked flag 32 would appear as this bit.
    for (std::uint32_t flags : player_options.window_flags) EXPECT_EQ(flags & 1u, 0u);
}

TEST_F(PrefLineTest, ColoursMessageTypesByLetter)
{
    ASSERT_EQ(apply_pref_line("M:3:R"), 0);
    ASSERT_EQ(apply_pref_line("M:29:g"), 0);
    // The case of the letter counts: 'R' gives 12 and 'g' gives 5.
    EXPECT_EQ(message_type_colours[3], 12);
    EXPECT_EQ(message_type_colours[29], 5);
    // Message types run from 0 to 29, so 30 is the first one refused. An unknown, empty or missing
    // letter is an error too and leaves the colour as it was.
    for (const char* faulty : {"M:30:r", "M:-1:r", "M:3:x", "M:3:", "M:3"})
        EXPECT_EQ(apply_pref_line(faulty), 1) << faulty;
    EXPECT_EQ(message_type_colours[3], 12);
}

TEST_F(PrefLineTest, InscribesKindsAndEgoItems)
{
    ASSERT_EQ(apply_pref_line("I:K:2:@q1"), 0);
    // The record holds a number into the interned strings, not the text itself.
    EXPECT_STREQ(get_interned_string(kinds[2].inscription), "@q1");
    // The inscription keeps separators and Shift-JIS bytes (0x5C included).
    ASSERT_EQ(apply_pref_line("I:E:1:=g:keep/表示"), 0);
    EXPECT_STREQ(get_interned_string(egos[1].inscription), "=g:keep/表示");
    ASSERT_EQ(apply_pref_line("I:K:3:@q1"), 0);
    // Equal texts are interned once, so both kinds hold the same number.
    EXPECT_EQ(kinds[3].inscription, kinds[2].inscription);

    // With four kinds and two ego items, K:4 and E:2 are one past the end. The table letter must
    // stand alone, which is why KE is refused.
    for (const char* faulty : {"I:K:4:x", "I:K:-1:x", "I:E:2:x", "I:X:1:x", "I:KE:1:x", "I:K:1"})
        EXPECT_EQ(apply_pref_line(faulty), 1) << faulty;
    EXPECT_EQ(kinds[1].inscription, 0);
}

TEST_F(PrefLineTest, RejectsRecordLinesBeforeTheDataIsLoaded)
{
    // Checks the two missing pieces separately: first the limits without a table to go with them,
    // then the limits present but the object records absent. Both must give an error instead of
    // reading through a null pointer.
    limits_record = nullptr;
    EXPECT_EQ(apply_pref_line("K:0:1:1"), 1);
    limits_record = &limits;
    object_defs = nullptr;
    EXPECT_EQ(apply_pref_line("K:0:1:1"), 1);
    EXPECT_EQ(apply_pref_line("I:K:0:x"), 1);
}

// Whole files, read from the fixture tree: "pref" as the pref directory and
// "user" (with "user/autopick") as the user directory.
class PrefFileTest : public PrefLineTest {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        // Has to come first, since it clears the options and would wipe the auto_more setting made
        // below.
        PrefLineTest::SetUp();
        pref_dir = fixture_dir + "pref";
        user_dir = fixture_dir + "user";
        autopick_dir = user_dir + "/autopick";
        system_name = "win";
        player.is_dead = 0;
        player_options.options[OPT_auto_more] = 1;  // no key waits
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        pref_dir.clear();
        user_dir.clear();
        autopick_dir.clear();
        PrefLineTest::TearDown();
    }

    // Age 0 is the newest message, so counting down from the oldest gives them in the order they
    // were logged.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (int age = count_logged_messages() - 1; age >= 0; age--)
            out.emplace_back(get_logged_message_text(age));
        return out;
    }

    static std::vector<std::string> fault_report(const std::string& path, int line, int code,
                                                 const std::string& text)
    {
        return {"ファイル'" + path + "'の" + std::to_string(line) + "行でエラー番号" +
                    std::to_string(code) + "のエラー.",
                "('" + text + "'を解析中)"};
    }

    // A fresh fixture gives {1, 1, 1, 1}, so any other number marks a kind that a line has
    // reached.
    std::vector<int> kind_colours() const
    {
        std::vector<int> out;
        for (const object_def& k : kinds) out.push_back(k.colour);
        return out;
    }
};

TEST_F(PrefFileTest, StopsAtTheFirstFaultyLineAndReportsIt)
{
    EXPECT_EQ(apply_pref_file("fourth_line.prf"), 1);
    // What was applied before the faulty line stays in force; nothing is rolled back.
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 4, 5, 1}));
    EXPECT_EQ(messages(), fault_report(pref_dir + "/fourth_line.prf", 3, 1, "Q:1:2"));
}

TEST_F(PrefFileTest, ConditionsSkipUntilTheNextConditionLine)
{
    EXPECT_EQ(apply_pref_file("platform.prf"), 0);
    // 1 on this platform, 2 after "?:1", not 3 under "mac", 0 under a test
    // of its own after "?:0", not the skipped 15, and 3 since an unclosed
    // condition does not skip.
    EXPECT_EQ(kind_colours(), (std::vector<int>{14, 11, 12, 9}));
    EXPECT_TRUE(messages().empty());

    system_name = "mac";
    // Puts the starting colour back, so that the second reading shows only what it applied itself.
    // Kinds 0 and 1 now stay at 1, while the other two do not depend on the platform.
    for (object_def& k : kinds) k.colour = 1;
    EXPECT_EQ(apply_pref_file("platform.prf"), 0);
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 1, 12, 9}));
}

TEST_F(PrefFileTest, ARefusedIncludeIsReportedAndTheLinesAfterItStillApply)
{
    // The include that is refused stands in the file being read, so it counts as that file's own
    // fault and the result is 1.
    EXPECT_EQ(apply_pref_file("self.prf"), 1);
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 7, 8, 1}));
    EXPECT_EQ(messages(), fault_report(pref_dir + "/self.prf", 1, 1, "%:self.prf"));
}

TEST_F(PrefFileTest, ALoopOfIncludesIsCutWhereItCloses)
{
    // The refused include stands in ring_b.prf, not in the file asked for, so the result is 0 and
    // only the log shows that something went wrong.
    EXPECT_EQ(apply_pref_file("ring_a.prf"), 0);
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 10, 8, 9}));
    EXPECT_EQ(messages(), fault_report(pref_dir + "/ring_b.prf", 1, 1, "%:ring_a.prf"));
}

TEST_F(PrefFileTest, AnIncludedFilesFailureDoesNotStopTheIncludingFile)
{
    EXPECT_EQ(apply_pref_file("outer.prf"), 0);
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 7, 8, 1}));
    EXPECT_EQ(messages(), fault_report(pref_dir + "/faulty_inner.prf", 1, 1, "K:99:1:1"));
}

TEST_F(PrefFileTest, LinesTheReaderCannotTakeAreReportedAndReadingGoesOn)
{
    // A line of 1100 bytes and one with a NUL byte, between good lines.
    EXPECT_EQ(apply_pref_file("unreadable.prf"), 1);
    // Colours 7 and 9 come from the lines around the two unreadable ones.
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 7, 1, 9}));
    // There is no text to quote for such a line, so the second message has empty quotes.
    std::vector<std::string> expected = fault_report(pref_dir + "/unreadable.prf", 1, 1, "");
    std::vector<std::string> second = fault_report(pref_dir + "/unreadable.prf", 2, 1, "");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(messages(), expected);
}

// Both directories are read in turn, so where the two copies set the same kind, the later user
// value stands. A copy present in only one directory is enough for success, a fault in either copy
// gives 1, and -1 means that no copy was found.
TEST_F(PrefFileTest, ReadsThePrefDirectoryThenTheUserDirectory)
{
    struct directory_case {
        const char* name;
        int result;
        std::vector<int> colours;
    };
    // clang-format off
    const directory_case cases[] = {
        {"both.prf", 0, {1, 4, 6, 1}},           // the user copy wins
        {"user_only.prf", 0, {1, 7, 1, 1}},
        {"fourth_line.prf", 1, {1, 4, 5, 1}},    // no user copy, faulty line
        {"broken_system.prf", 1, {1, 7, 1, 1}},  // each copy on its own
        {"user_faulty.prf", 1, {1, 7, 8, 1}},
        {"no_such_file.prf", -1, {1, 1, 1, 1}},
    };
    // clang-format on
    for (const directory_case& c : cases) {
        // Without this a colour left by the previous file could pass for one set by the current
        // file.
        for (object_def& k : kinds) k.colour = 1;
        EXPECT_EQ(apply_pref_file(c.name), c.result) << c.name;
        EXPECT_EQ(kind_colours(), c.colours) << c.name;
    }
    // This function takes a full path and searches no directory, but reports a missing file with
    // the same -1.
    EXPECT_EQ(read_pref_file_at((fixture_dir + "no_such_file.prf").c_str()), -1);
}

TEST_F(PrefFileTest, RuleFilesStayInRuleModeThroughIncludes)
{
    EXPECT_EQ(apply_pick_rule_file("rules.prf"), 0);
    // The mode outlasts the call and is not restored on return.
    EXPECT_TRUE(pick_rule_mode);
    // Rule lines never reach the preference letters.
    EXPECT_EQ(kind_colours(), (std::vector<int>{1, 1, 1, 1}));
    // The include was looked up in the autopick directory, and the skipped
    // one was not followed at all.
    EXPECT_EQ(messages(), fault_report(autopick_dir + "/loop_rule.prf", 1, 1, "%:loop_rule.prf"));

    EXPECT_EQ(apply_pick_rule_file("no_such_file.prf"), -1);
    // Reading a preference file switches the mode back by itself, even after a rule file that
    // could not be found.
    EXPECT_EQ(apply_pref_file("both.prf"), 0);
    EXPECT_FALSE(pick_rule_mode);
    // 6 is the colour from the user copy of both.prf, which shows that K lines are being carried
    // out again.
    EXPECT_EQ(kinds[2].colour, 6);
}

// A long chain of distinct files, written afresh in a temporary directory.
class PrefIncludeDepthTest : public PrefFileTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        PrefFileTest::SetUp();
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/pref_depth_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pref_dir = dir.string();
        // This directory is never created, so each file is found once only, in the pref directory.
        user_dir = (dir / "none").string();
    }

    void TearDown() override
    {
        fs::remove_all(dir);
        PrefFileTest::TearDown();
    }
};

TEST_F(PrefIncludeDepthTest, StopsAChainTooDeepAtItsLastInclude)
{
    // Every file counts a kind's colour up and includes the next.
    const int files = PREF_INCLUDE_DEPTH_MAX + 3;
    // File i gives kind i % 2 the colour i + 2 and then includes file i + 1. The few files beyond
    // the limit make sure the chain ends because of its depth and not because a file is missing.
    for (int i = 0; i < files; i++) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the files are read.
        std::ofstream(dir / ("chain" + std::to_string(i) + ".prf"))
            << "K:" << (i % 2) << ":" << (i + 2) << ":0\n%:chain" << (i + 1) << ".prf\n";
    }
    EXPECT_EQ(apply_pref_file("chain0.prf"), 0);
    // The first file counts towards the depth, so files 0 to PREF_INCLUDE_DEPTH_MAX - 1 are read.
    // The last colour is one above the limit and must fit a byte, so a limit over 254 would need
    // another way of counting.
    const int last_read = PREF_INCLUDE_DEPTH_MAX - 1;
    EXPECT_EQ(kinds[last_read % 2].colour, last_read + 2);
    // The file before the last wrote to the other kind, with a colour one lower. Checking both
    // shows where the chain stopped.
    EXPECT_EQ(kinds[(last_read - 1) % 2].colour, last_read + 1);
    EXPECT_EQ(messages(), fault_report(pref_dir + "/chain" + std::to_string(last_read) + ".prf", 1,
                                       1, "%:chain" + std::to_string(last_read + 1) + ".prf"));
}

TEST_F(PrefIncludeDepthTest, CountsEveryLineReadAndReportsTheLineAsWritten)
{
    std::ofstream(dir / "counted.prf")
        << "\n# comment\n   indented\n?:0\nQ:x\n?:1\nK:1:3:0\nI:K:9:a/b:c\n";
    EXPECT_EQ(apply_pref_file("counted.prf"), 1);
    EXPECT_EQ(kinds[1].colour, 3);
    // The quoted line still has its colons and slash, although splitting a line into fields
    // overwrites separators.
    EXPECT_EQ(messages(), fault_report(pref_dir + "/counted.prf", 7, 1, "I:K:9:a/b:c"));
}

TEST_F(PrefIncludeDepthTest, ReadsShiftJisAndEucJpInscriptions)
{
    // "あい表示" in Shift-JIS, then the same text in EUC-JP: both are stored
    // as Shift-JIS.
    std::ofstream(dir / "sjis.prf", std::ios::binary) << "I:K:1:"
                                                      << "あい表示"
                                                      << "\n";
    // Binary mode and escaped bytes keep the encoding fixed, whatever encoding this source is
    // compiled for.
    std::ofstream(dir / "euc.prf", std::ios::binary) << "I:K:2:\xA4\xA2\xA4\xA4\xC9\xBD\xBC\xA8\n";
    EXPECT_EQ(apply_pref_file("sjis.prf"), 0);
    EXPECT_EQ(apply_pref_file("euc.prf"), 0);
    EXPECT_STREQ(get_interned_string(kinds[1].inscription), "あい表示");
    // Equal to the same literal as the first file, which is possible only if the EUC-JP bytes were
    // converted before being stored.
    EXPECT_STREQ(get_interned_string(kinds[2].inscription), "あい表示");
}

// A rule and an empty text both give 0, the result that means no error for preference lines.
TEST(PrefPickRuleTest, DropsRuleLinesQuietly)
{
    EXPECT_EQ(add_pick_rule("!未鑑定の武器:"), 0);
    EXPECT_EQ(add_pick_rule(""), 0);
}

}  // namespace
