// The knowledge menu and browsers: what each lists, the columns' keys, the
// glyph editor and clipboard, the inscription keys and the home's listing.

#include "screens/knowledge_browsers.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/terrain_flags.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_names.h"
#include "objects/name_world.h"
#include "objects/store_record.h"
#include "player/sub_windows.h"
#include "screens/glyph_editor.h"
#include "screens/knowledge_menu.h"
#include "support/interned_strings.h"
#include "support/key_codes.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

constexpr char ESC = '\x1b';
constexpr int TV_SWORD = 23;
constexpr int TV_POTION = 75;

// Builds a small world, runs a browser on scripted keys and reads the pictures recorded as each
// key was typed. Picture n therefore shows the effect of the keys before key n, and the one
// recorded at the closing ESC shows the final state. The world is reached through globals, which
// SetUp points at the fixture's own data.
class KnowledgeBrowsersTest : public ::testing::Test {
protected:
    recording_terminal screen;
    name_world world;
    terrain_def terrains[5]{};

    void SetUp() override
    {
        world.set_up();
        allocate_lore_table(name_world::race_slots);
        // The clipboard is global and would otherwise carry a glyph over from an earlier test.
        glyph_clipboard_colour = glyph_clipboard_character = 0;
        world.objects.limits.terrain_count = 5;
        terrain_defs = terrains;
        // This is a pointer into the text pool; a test that adds names afterwards must set it
        // again, as the terrain test does.
        terrain_names = world.pool.data();
    }

    void TearDown() override
    {
        // These globals point into the fixture and must not outlive it.
        terrain_defs = nullptr;
        terrain_names = nullptr;
        free_lore_table();
        world.tear_down();
    }

    // The screen as it stood when the n-th scripted key was typed.
    std::string screen_at_key(std::size_t n) const
    {
        // A missing picture becomes an empty string, so the check on its text fails instead of
        // reading past the vector.
        return n < screen.grid_screens_at_keys.size() ? screen.grid_screens_at_keys[n] : "";
    }

    // Adds a race that counts as seen. The browser groups races by default_symbol, while symbol is
    // the glyph the player may change, so both start out the same.
    int seen_race(const char* name, char symbol, bool unique = false)
    {
        int race = world.add_race(name, unique);
        world.races[race].default_symbol = world.races[race].symbol =
            static_cast<std::uint8_t>(symbol);
        world.races[race].colour = 1;
        // One sighting is enough to have the race listed.
        lore_of(race)->sightings = 1;
        return race;
    }

    // Adds a kind the player already recognises; f3 goes into its third flag word, which is how a
    // test marks an artifact-only kind.
    int aware_kind(int tval, int sval, const char* name, std::uint32_t f3 = 0)
    {
        int kind = world.add_kind(tval, sval, name, 0, 0, f3);
        world.objects.kinds[kind].aware = 1;
        world.objects.kinds[kind].symbol = '!';
        return kind;
    }

    // Where a text starts on a screen row, or npos.
    static std::size_t find_on_row(const std::string& screen_text, int row, const char* text)
    {
        return screen_row(screen_text, row).find(text);
    }
};

TEST_F(KnowledgeBrowsersTest, MonsterListShowsOnlySeenRacesWithUniqueStateAndKills)
{
    int dead = seen_race("ボス", 'o', true);
    int alive = seen_race("王", 'p', true);
    // Being allowed one living copy is what makes this unique show as alive; the other one is left
    // without it and shows as dead.
    world.races[alive].max_alive = 1;
    int soldier = seen_race("オーク兵", 'o');
    lore_of(soldier)->kills_this_life = 7;
    int unseen = world.add_race("見えない", false);
    // Given the orc letter but no sighting, so only the cheat option can bring it into the list.
    world.races[unseen].default_symbol = 'o';
    (void)dead;

    // The first screen, then the orc group (the second group).
    screen.script_keys(std::string("2") + ESC);
    browse_known_monsters();
    std::string uniques = screen_at_key(0);
    EXPECT_EQ(screen_row(uniques, 2), "知識 - モンスター");
    // Groups with a seen race only, in table order.
    EXPECT_EQ(screen_row(uniques, 6).substr(0, 8), "ユニーク");
    EXPECT_EQ(screen_row(uniques, 7).substr(0, 6), "オーク");
    EXPECT_EQ(screen_row(uniques, 8).substr(0, 4), "人間");
    // The fourth group row is blank, so groups without a seen race are left out and not shown
    // empty.
    EXPECT_EQ(screen_row(uniques, 9), "         |");
    // Names as bytes: "ボス" (0x83) before "王" (0x89).
    EXPECT_NE(find_on_row(uniques, 6, "ボス"), std::string::npos);
    EXPECT_EQ(screen_row(uniques, 6).substr(73), " 死亡");
    EXPECT_NE(find_on_row(uniques, 7, "王"), std::string::npos);
    EXPECT_EQ(screen_row(uniques, 7).substr(73), " 生存");

    std::string orcs = screen_at_key(1);
    EXPECT_NE(find_on_row(orcs, 6, "オーク兵"), std::string::npos);
    // The glyph and then the kill count of 7 stand where the uniques show their state.
    EXPECT_EQ(screen_row(orcs, 6).substr(70), "o      7");
    // A unique is listed twice, among the uniques and again in the group of its letter.
    EXPECT_NE(find_on_row(orcs, 7, "ボス"), std::string::npos);
    EXPECT_EQ(orcs.find("見えない"), std::string::npos);
    // The race under the cursor is the tracked one.
    EXPECT_EQ(player.recall_race, soldier);

    // With cheat_know the unseen race is listed as well.
    player_options.options[OPT_cheat_know] = 1;
    // Drops the earlier pictures, so that indices start at 0 again for the second run.
    screen.reset();
    screen.script_keys(std::string("2") + ESC);
    browse_known_monsters();
    EXPECT_NE(screen_at_key(1).find("見えない"), std::string::npos);
}

TEST_F(KnowledgeBrowsersTest, UnidentifiedArtifactOnTheFloorStaysUnlistedUntilKnown)
{
    // The artifact's base kind has to exist, as both the floor item and the list entry rest on it.
    int sword = aware_kind(TV_SWORD, 1, "& 長剣~");
    (void)sword;
    int lying = world.add_artifact(TV_SWORD, 1, "『光』");
    int elsewhere = world.add_artifact(TV_SWORD, 1, "『影』");
    int never_made = world.add_artifact(TV_SWORD, 1, "『無』");
    // Created but not yet identified on the floor is the case under test. The second artifact is
    // created with no item lying about, and the third is never created at all.
    world.objects.artifacts[lying].created = 1;
    world.objects.artifacts[elsewhere].created = 1;
    (void)never_made;
    int floor = world.objects.drop(sword);
    // The item lacks IDENT_KNOWN at this point, so listing the artifact would give away what the
    // player has not found out.
    item_list[floor].name1 = static_cast<std::uint8_t>(lying);

    auto listing = [&]() {
        screen.reset();
        screen.script_keys(std::string(1, ESC));
        browse_known_artifacts();
        return screen_at_key(0);
    };
    std::string hidden = listing();
    EXPECT_EQ(screen_row(hidden, 6).substr(0, 2), "剣");
    EXPECT_NE(hidden.find("影"), std::string::npos);
    EXPECT_EQ(hidden.find("光"), std::string::npos);
    EXPECT_EQ(hidden.find("無"), std::string::npos);
    // The hidden artifact does not take up a place: the cursor starts on the first one that is
    // shown.
    EXPECT_EQ(recall_object.name1, elsewhere) << "the selected artifact is recalled";

    item_list[floor].ident |= IDENT_KNOWN;
    std::string known = listing();
    EXPECT_NE(known.find("光"), std::string::npos);
    EXPECT_EQ(known.find("無"), std::string::npos);

    // This option lists even an artifact that was never created.
    player_options.options[OPT_cheat_lore] = 1;
    EXPECT_NE(listing().find("無"), std::string::npos);
}

TEST_F(KnowledgeBrowsersTest, EmptyBrowserSaysSoAndWaitsForAKey)
{
    screen.script_keys(std::string(1, ESC));
    browse_known_artifacts();
    EXPECT_EQ(screen_row(screen_at_key(0), 14), "既知の伝説のアイテムはありません。");
    // The single ESC answers the wait after the message, and no browser loop asks for a second
    // key.
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(KnowledgeBrowsersTest, KindsListAwareBeforeUnawareFlavoredAndLeaveOutTheRest)
{
    // Added against the order of their names, so the order on screen can only come from sorting.
    int b_potion = aware_kind(TV_POTION, 1, "ボの薬");
    int a_potion = aware_kind(TV_POTION, 2, "アの薬");
    // Not recognised but with a flavour, so it is listed under the flavour's word. By name it
    // would fall between the other two; its place on row 8 shows that awareness is sorted on
    // first.
    int flavored = world.add_kind(TV_POTION, 3, "イの薬");
    world.give_flavor(flavored, "赤い");
    // Neither recognised nor flavoured, so it is left out; the next one is recognised but can only
    // exist as an artifact.
    int hidden = world.add_kind(TV_POTION, 4, "ウの薬");
    int artifact_kind = aware_kind(TV_POTION, 5, "エの薬", FLAG3_INSTA_ART);
    (void)b_potion, (void)a_potion, (void)hidden, (void)artifact_kind;

    screen.script_keys(std::string(1, ESC));
    browse_known_kinds();
    std::string shown = screen_at_key(0);
    EXPECT_EQ(screen_row(shown, 6).substr(0, 2), "薬");
    EXPECT_NE(find_on_row(shown, 6, "アの薬"), std::string::npos);
    EXPECT_NE(find_on_row(shown, 7, "ボの薬"), std::string::npos);
    EXPECT_NE(find_on_row(shown, 8, "赤い"), std::string::npos);
    EXPECT_EQ(shown.find("ウの薬"), std::string::npos);
    EXPECT_EQ(shown.find("エの薬"), std::string::npos);
    EXPECT_EQ(recall_object.kind, a_potion);
}

TEST_F(KnowledgeBrowsersTest, PageKeysMoveWholePagesAndListsScrollByHalfPages)
{
    // 14 rows leave 6 for the lists: "3" pages down by 6, "9" back up.
    screen.resize(80, 14);
    // An array and not a pointer, because the digit in the second byte is rewritten for each kind.
    char name[] = "A0の薬";
    for (int i = 0; i < 10; i++) {
        name[1] = static_cast<char>('0' + i);
        aware_kind(TV_POTION, i + 1, name);
    }
    // "6" moves from the group column to the entries; the paging keys then act on the list of
    // kinds.
    screen.script_keys(std::string("6339") + ESC);
    browse_known_kinds();
    // After "6" entry 0 is selected at the top; after "3", entry 6 shows
    // in a list moved down by half a page (3): at row 6 + 3.
    std::string first_page = screen_at_key(2);
    EXPECT_NE(find_on_row(first_page, 6, "A3の薬"), std::string::npos);
    EXPECT_NE(find_on_row(first_page, 9, "A6の薬"), std::string::npos);
    // The second "3" stops at the last entry, and the list never scrolls
    // past its last full page (top 4).
    std::string last_page = screen_at_key(3);
    // Ten entries in six rows allow a top entry of 4 at most, which puts entry 9 on the last row,
    // 11.
    EXPECT_NE(find_on_row(last_page, 6, "A4の薬"), std::string::npos);
    EXPECT_NE(find_on_row(last_page, 11, "A9の薬"), std::string::npos);
    // "9" goes back a page, to entry 3, and the list back by half pages.
    std::string back = screen_at_key(4);
    // From entry 9 one page back is entry 3. The list moves up by 3 from top 4 to top 1, so entry
    // 3 stands at row 6 + 2.
    EXPECT_NE(find_on_row(back, 6, "A1の薬"), std::string::npos);
    EXPECT_NE(find_on_row(back, 8, "A3の薬"), std::string::npos);
    EXPECT_EQ(recall_object.kind, 4) << "kind of entry 3";
}

TEST_F(KnowledgeBrowsersTest, ArtifactListAndGroupColumnScrollJustEnough)
{
    // 14 rows leave 6 for the lists.
    screen.resize(80, 14);
    aware_kind(TV_SWORD, 1, "& 長剣~");
    char name[] = "『A0』";
    for (int i = 0; i < 8; i++) {
        // The opening bracket takes two bytes and the letter one, so the digit is byte 3.
        name[3] = static_cast<char>('0' + i);
        world.objects.artifacts[world.add_artifact(TV_SWORD, 1, name)].created = 1;
    }
    // Down six times in the entries: entry 6 on the last row, entry 1 on top.
    screen.script_keys(std::string("6222222") + ESC);
    browse_known_artifacts();
    // Eight keys were scripted; picture 7 is the one at ESC, after all six steps down.
    std::string entries = screen_at_key(7);
    EXPECT_NE(find_on_row(entries, 6, "A1"), std::string::npos) << entries;
    EXPECT_NE(find_on_row(entries, 11, "A6"), std::string::npos);

    // The group column does the same in every browser: seven groups of
    // kinds, down six times puts group 6 on the last row.
    const int tvals[] = {22, 21, 19, 17, 18, 16};
    // With the swords already added this makes seven groups, one more than the six rows can show.
    for (int tval : tvals) aware_kind(tval, 1, "& 品~");
    screen.reset();
    screen.script_keys(std::string("222222") + ESC);
    browse_known_kinds();
    std::string groups = screen_at_key(6);
    // The last row holds group 6, so group 1 is on top and group 0 has scrolled out of view.
    EXPECT_EQ(screen_row(groups, 6).substr(0, 8), "長柄武器");
    EXPECT_EQ(screen_row(groups, 11).substr(0, 12), "スリングの弾");
}

TEST_F(KnowledgeBrowsersTest, GlyphCopiedFromOneRaceIsPastedOnAnother)
{
    int first = seen_race("アリ", 'a');
    int second = seen_race("イアリ", 'a');
    // Only the current glyph is changed. The default letter stays "a", which keeps both races in
    // one group so that a single step down reaches the second.
    world.races[first].colour = 4;
    world.races[first].symbol = 'x';
    screen.script_keys(std::string("6c2p") + ESC);
    browse_known_monsters();
    EXPECT_EQ(world.races[second].colour, 4);
    EXPECT_EQ(world.races[second].symbol, 'x');
    // The picture before "c" offers copying alone; the next one, with the clipboard filled, offers
    // pasting as well.
    EXPECT_NE(screen_row(screen_at_key(1), 23).find(", 'c'でコピー"), std::string::npos);
    EXPECT_NE(screen_row(screen_at_key(2), 23).find(", 'c', 'p'でペースト"), std::string::npos);
    EXPECT_EQ(player.recall_race, second);
}

TEST_F(KnowledgeBrowsersTest, VisualModeEscRestoresTheGlyphAndEnterKeepsIt)
{
    int kind = aware_kind(TV_POTION, 1, "アの薬");
    world.objects.kinds[kind].colour = 3;
    world.objects.kinds[kind].symbol = '!';
    // "v", raise the character and the colour, ESC: back to 3 / '!'.
    screen.script_keys(std::string("6v62") + ESC + "v6\r" + ESC);
    browse_known_kinds();
    // The first ESC only leaves the glyph editor and puts back both values. The second round
    // raises the character by one and Return keeps it, so the colour is still 3.
    EXPECT_EQ(world.objects.kinds[kind].colour, 3);
    EXPECT_EQ(world.objects.kinds[kind].symbol, '!' + 1);
    // In visual mode the row shows the glyph's code and the prompt says so.
    std::string editing = screen_at_key(4);
    // Picture 4 is taken at the first ESC, before anything is restored: colour 3 + 1 and character
    // 0x21 + 1, in hexadecimal.
    EXPECT_NE(find_on_row(editing, 6, "04/22"), std::string::npos);
    EXPECT_NE(screen_row(editing, 23).find(", ENTERで決定"), std::string::npos);
}

// One start glyph, one direction key and the glyph expected after it; name becomes part of the
// test's name and may hold only letters, digits and underscores.
struct visual_key_case {
    const char* name;
    std::uint8_t colour;
    std::uint8_t character;
    int key;
    std::uint8_t want_colour;
    std::uint8_t want_character;
};

class VisualEditKeyTest : public ::testing::TestWithParam<visual_key_case> {};

TEST_P(VisualEditKeyTest, DirectionsStayInsideTheGlyphRange)
{
    const visual_key_case& c = GetParam();
    visual_edit_state state{};
    std::uint8_t colour = c.colour;
    std::uint8_t character = c.character;
    // "v" must come first: it switches editing on and places the palette window around the glyph,
    // here 10 colours high and 40 characters wide.
    ASSERT_TRUE(handle_visual_edit_key('v', state, 10, 40, &colour, &character));
    EXPECT_TRUE(handle_visual_edit_key(c.key, state, 10, 40, &colour, &character));
    EXPECT_EQ(colour, c.want_colour);
    EXPECT_EQ(character, c.want_character);
    // The cursor stays on the palette.
    EXPECT_GE(colour - state.top_colour, 0);
    EXPECT_LT(colour - state.top_colour, 10);
    // Characters run as signed bytes from -128 to 127, so the distance from the left edge has to
    // be taken on the signed value.
    int signed_character = static_cast<std::int8_t>(character);
    EXPECT_GE(signed_character - state.left_character, 0);
    EXPECT_LT(signed_character - state.left_character, 40);
}

// "8" and "2" lower and raise the colour, "4" and "6" the character, and "3" raises both. At an
// end of the range the value stays instead of wrapping: 0x80 is -128, the lowest character, and
// 127 the highest. Character 0 is in the middle, so one step left gives -1, stored as 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Bounds, VisualEditKeyTest,
    ::testing::Values(visual_key_case{"colour_floor", 0, 'a', '8', 0, 'a'},
                      visual_key_case{"colour_ceiling", 255, 'a', '2', 255, 'a'},
                      visual_key_case{"character_ceiling", 5, 127, '6', 5, 127},
                      visual_key_case{"character_floor", 5, 0x80, '4', 5, 0x80},
                      visual_key_case{"zero_to_minus_one", 5, 0, '4', 5, 0xFF},
                      visual_key_case{"diagonal", 5, 'a', '3', 6, 'b'}),
    [](const ::testing::TestParamInfo<visual_key_case>& info) { return info.param.name; });

TEST(VisualEditKey, OutsideVisualModeOnlyVCAndPAreTaken)
{
    visual_edit_state state{};
    glyph_clipboard_colour = glyph_clipboard_character = 0;
    std::uint8_t colour = 7, character = 'q';
    // A false result hands the key back to the caller, so outside the editor the browser can still
    // use it for moving or leaving.
    EXPECT_FALSE(handle_visual_edit_key('6', state, 10, 40, &colour, &character));
    EXPECT_FALSE(handle_visual_edit_key(ESCAPE_KEY, state, 10, 40, &colour, &character));
    // Pasting an empty clipboard changes nothing; a colour-only one only
    // the colour.
    EXPECT_TRUE(handle_visual_edit_key('p', state, 10, 40, &colour, &character));
    EXPECT_EQ(colour, 7);
    EXPECT_EQ(character, 'q');
    // Each half of the clipboard counts by itself, and a zero half means there is nothing to paste
    // for it.
    glyph_clipboard_colour = 9;
    EXPECT_TRUE(handle_visual_edit_key('P', state, 10, 40, &colour, &character));
    EXPECT_EQ(colour, 9);
    EXPECT_EQ(character, 'q');
    EXPECT_FALSE(state.active);
}

// The inscription before and after one key press, as text; the test turns it into string indices.
struct toggle_case {
    const char* name;
    std::string before;
    int key;
    std::string after;
};

class ToggleInscriptionTest : public ::testing::TestWithParam<toggle_case> {
protected:
    // This fixture has no game world, so it sets up and frees the string table by itself.
    void SetUp() override { init_interned_strings(); }
    void TearDown() override { free_interned_strings(); }
};

TEST_P(ToggleInscriptionTest, AddsOrRemovesTheKeyPair)
{
    const toggle_case& c = GetParam();
    // No inscription is index 0, so an empty text is not interned.
    int before = c.before.empty() ? 0 : intern_string(c.before.c_str());
    int after = toggle_inscription_letter(before, c.key);
    EXPECT_EQ(get_interned_string(after), c.after);
    // Taking out the only pair must give index 0 again and not the index of an interned empty
    // text.
    if (c.after.empty()) {
        EXPECT_EQ(after, 0);
    }
}

// A letter already present as "=g" loses its first such pair; otherwise the pair is appended.
// Results are held to 79 bytes: 78 letters leave room for "=" but not for "g". With a double-byte
// character after the 78 letters the text is 80 bytes, so that character is dropped whole and "="
// takes byte 79.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleInscriptionTest,
    ::testing::Values(
        toggle_case{"add", "", 'g', "=g"}, toggle_case{"remove", "=g", 'g', ""},
        toggle_case{"first_pair_only", "@r1=g=k=g", 'g', "@r1=k=g"},
        toggle_case{"append", "=k", 'g', "=k=g"},
        // "ア" holds 0x83 0x41: its trail byte is no "A" to take out.
        toggle_case{"trail_byte", "=アA", 'A', "=アA=A"},
        toggle_case{"cut_at_79", std::string(78, 'a'), 'g', std::string(78, 'a') + "="},
        // 78 letters and a double-byte character: the cut keeps the letters.
        toggle_case{"cut_on_boundary", std::string(78, 'a') + "ア", 'g',
                    std::string(78, 'a') + "="}),
    [](const ::testing::TestParamInfo<toggle_case>& info) { return info.param.name; });

TEST_F(KnowledgeBrowsersTest, LetterKeyTogglesTheEgoInscription)
{
    int ego = world.add_ego(TV_SWORD, "火炎");
    world.objects.egos[ego].seen = 1;
    screen.script_keys(std::string("6gg") + ESC);
    browse_known_egos();
    EXPECT_EQ(world.objects.egos[ego].inscription, 0);
    std::string with_pair = screen_at_key(2);
    // Picture 2 is taken after the first "g", which adds the pair; the second "g" takes it out
    // again before ESC.
    EXPECT_EQ(screen_row(with_pair, 6).substr(65), "=g");
    EXPECT_NE(screen_row(with_pair, 23).find("'\\'で銘を刻みなおす"), std::string::npos);
    EXPECT_EQ(screen_row(screen_at_key(3), 6).find("=g"), std::string::npos);
}

TEST_F(KnowledgeBrowsersTest, BracesInscribeAndClearTheLevelItemsOfAKind)
{
    int potion = aware_kind(TV_POTION, 1, "アの薬");
    int other = aware_kind(TV_POTION, 2, "イの薬");
    // Four items cover the cases for "{": identified and blank, unidentified, identified with a
    // text of its own, and identified but of another kind.
    int known = world.objects.drop(potion);
    item_list[known].ident |= IDENT_KNOWN;
    int unknown = world.objects.drop(potion);
    int inscribed = world.objects.drop(potion);
    item_list[inscribed].ident |= IDENT_KNOWN;
    item_list[inscribed].inscription = static_cast<std::int16_t>(intern_string("mine"));
    int other_item = world.objects.drop(other);
    item_list[other_item].ident |= IDENT_KNOWN;

    screen.script_keys(std::string("6{abc\r") + ESC);
    browse_known_kinds();
    EXPECT_STREQ(get_interned_string(world.objects.kinds[potion].inscription), "abc");
    EXPECT_STREQ(get_interned_string(item_list[known].inscription), "abc");
    // Only the identified blank item of this kind receives the text. The unidentified one is
    // passed over, and an inscription already present is not overwritten.
    EXPECT_EQ(item_list[unknown].inscription, 0);
    EXPECT_STREQ(get_interned_string(item_list[inscribed].inscription), "mine");
    EXPECT_EQ(item_list[other_item].inscription, 0);

    // "\\" gives the remembered text to the next kind; "}" on the first
    // clears every item of the kind.
    screen.reset();
    // The keys run: entries, paste on the first kind, down, paste on the second, up, clear the
    // first. The remembered text comes from the earlier browser call, so the two runs depend on
    // each other.
    screen.script_keys(std::string("6\\2\\8}") + ESC);
    browse_known_kinds();
    EXPECT_STREQ(get_interned_string(world.objects.kinds[other].inscription), "abc");
    EXPECT_STREQ(get_interned_string(item_list[other_item].inscription), "abc");
    EXPECT_EQ(world.objects.kinds[potion].inscription, 0);
    EXPECT_EQ(item_list[known].inscription, 0);
    // Clearing goes further than inscribing: the item's own "mine" was spared by "{" but is
    // removed by "}".
    EXPECT_EQ(item_list[inscribed].inscription, 0);
}

TEST_F(KnowledgeBrowsersTest, BracesLeaveAnUnawareFlavoredKindAlone)
{
    int potion = world.add_kind(TV_POTION, 1, "アの薬");
    // A flavour without awareness gets the kind into the list, so the cursor can stand on it and
    // "{" really reaches it.
    world.give_flavor(potion, "赤い");
    screen.script_keys(std::string("6{") + ESC);
    browse_known_kinds();
    EXPECT_EQ(world.objects.kinds[potion].inscription, 0);
    EXPECT_EQ(screen.scripted_keys_left(), 0u) << "no inscription prompt took the ESC";
}

TEST_F(KnowledgeBrowsersTest, EgoClosingBraceClearsOnlyItemsTheRuleWouldInscribe)
{
    int sword = aware_kind(TV_SWORD, 1, "& 長剣~");
    int ego = world.add_ego(TV_SWORD, "火炎");
    world.objects.egos[ego].seen = 1;
    // The rule is set directly in the record, as if it had been typed earlier; the identified item
    // below carries the same text.
    world.objects.egos[ego].inscription = static_cast<std::uint16_t>(intern_string("@w"));
    int known = world.objects.drop(sword);
    item_list[known].name2 = static_cast<std::uint8_t>(ego);
    item_list[known].ident |= IDENT_KNOWN;
    item_list[known].inscription = static_cast<std::int16_t>(intern_string("@w"));
    int unknown = world.objects.drop(sword);
    item_list[unknown].name2 = static_cast<std::uint8_t>(ego);
    item_list[unknown].inscription = static_cast<std::int16_t>(intern_string("mine"));
    screen.script_keys(std::string("6}") + ESC);
    browse_known_egos();
    EXPECT_EQ(world.objects.egos[ego].inscription, 0);
    EXPECT_EQ(item_list[known].inscription, 0);
    // Unlike the clearing of a kind, this leaves an unidentified item alone, since the rule would
    // not have inscribed it either.
    EXPECT_STREQ(get_interned_string(item_list[unknown].inscription), "mine");
}

TEST_F(KnowledgeBrowsersTest, TerrainListsOnlyItsOwnMimicsAndTogglesLighting)
{
    terrains[1].name = terrains[1].display_name = world.text("床");
    // A terrain whose mimic is its own index stands for itself and is listed. The next one points
    // at index 1 instead and so stays hidden, though it has a name and the floor flag.
    terrains[1].mimic = 1;
    terrains[1].flags1 = terrain_flag_bit(TF_FLOOR);
    terrains[1].colour = 1;
    terrains[1].symbol = '.';
    terrains[2].name = terrains[2].display_name = world.text("隠し床");
    terrains[2].mimic = 1;
    terrains[2].flags1 = terrain_flag_bit(TF_FLOOR);
    terrains[3].name = terrains[3].display_name = world.text("扉");
    terrains[3].mimic = 3;
    // Two flags put the door in two groups, so it appears under floors as well as under doors.
    terrains[3].flags1 = terrain_flag_bit(TF_DOOR) | terrain_flag_bit(TF_FLOOR);
    // Adding the names may have moved the pool's storage, so the pointer taken in SetUp can no
    // longer be relied on.
    terrain_names = world.pool.data();

    screen.script_keys(std::string("a") + ESC);
    browse_known_terrain();
    std::string shown = screen_at_key(0);
    EXPECT_EQ(screen_row(shown, 2), "表示 - 地形");
    EXPECT_EQ(shown.find("隠し床"), std::string::npos);
    // The floor group first, its names from column 4 + 3 by bytes ("床"
    // 0x8F before "扉" 0x94); the door in its own group too.
    EXPECT_EQ(screen_row(shown, 6).substr(0, 2), "床");
    EXPECT_EQ(screen_row(shown, 6).substr(7, 2), "床");
    EXPECT_EQ(screen_row(shown, 7).substr(0, 4), "ドア");
    EXPECT_EQ(screen_row(shown, 7).substr(7, 2), "扉");
    // "a" acts on the selected entry alone, which is the first floor; the door in the same group
    // keeps its flag clear.
    EXPECT_TRUE(terrains[1].flags2 & terrain_attr_lite_bit);
    EXPECT_FALSE(terrains[3].flags2 & terrain_attr_lite_bit);
    // The lit glyph shows its two light variants.
    EXPECT_EQ(screen_row(screen_at_key(1), 6).substr(68), ". (./.)");
}

// Adds what the menu needs beyond the browsers: empty stores, a base name for files, and a private
// TMPDIR in which a test can see whether a temporary file was left behind.
class KnowledgeMenuTest : public KnowledgeBrowsersTest {
protected:
    temp_directory temp{"knowledge_menu"};
    std::string saved_tmpdir;

    void SetUp() override
    {
        KnowledgeBrowsersTest::SetUp();
        // The stores are global, so stock from another test would show up in the home's listing.
        std::memset(stores, 0, sizeof stores);
        std::strcpy(player_options.base_name, "hero");
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TMPDIR")) saved_tmpdir = old;
        setenv("TMPDIR", temp.sub("tmp").c_str(), 1);
    }
    void TearDown() override
    {
        // An empty saved value stands for a variable that was not set, so it is removed and not
        // set to an empty text.
        if (saved_tmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", saved_tmpdir.c_str(), 1);
        user_dir.clear();
        // The base part goes last, after the environment is restored, in the reverse order of
        // SetUp.
        KnowledgeBrowsersTest::TearDown();
    }
};

TEST_F(KnowledgeMenuTest, HomeContentsAreListedAndTheirFileIsGone)
{
    int sword = aware_kind(TV_SWORD, 1, "& 長剣~");
    int potion = aware_kind(TV_POTION, 1, "アの薬");
    init_item_from_kind(stores[STORE_HOME].stock[0], sword);
    init_item_from_kind(stores[STORE_HOME].stock[1], potion);
    stores[STORE_HOME].stock[1].number = 3;
    stores[STORE_HOME].stock_count = 2;
    char first[ITEM_NAME_SIZE], second[ITEM_NAME_SIZE];
    // The expected lines are built with the item naming function, so the test does not fix the
    // wording of a name, only that it is listed after five spaces.
    build_item_name(first, sizeof first, stores[STORE_HOME].stock[0], true, 3);
    build_item_name(second, sizeof second, stores[STORE_HOME].stock[1], true, 3);

    // "6" opens the home's listing, the first ESC closes it and the second leaves the menu.
    screen.script_keys(std::string("6") + ESC + ESC);
    show_knowledge_menu();
    std::string listing = screen_at_key(1);
    EXPECT_NE(listing.find(std::string("     ") + first), std::string::npos) << listing;
    EXPECT_NE(listing.find(std::string("     ") + second), std::string::npos);
    EXPECT_NE(listing.find("我が家のアイテム"), std::string::npos);
    // An empty directory after the command means the file behind the listing was removed again.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path / "tmp"));
}

TEST_F(KnowledgeMenuTest, InscriptionDumpSpeaksOnlyWhenTheFileWasWritten)
{
    int potion = aware_kind(TV_POTION, 1, "アの薬");
    world.objects.kinds[potion].inscription = static_cast<std::uint16_t>(intern_string("@q1"));
    // This directory is never created, so the file cannot be opened, and the command must then
    // stay silent instead of reporting success.
    user_dir = (temp.path / "missing").string();
    screen.script_keys(std::string("8\r") + ESC);
    show_knowledge_menu();
    EXPECT_EQ(count_logged_messages(), 0);

    user_dir = temp.sub("user");
    screen.reset();
    // Return takes the proposed file name, which comes from the base name "hero" and gives
    // hero.prf in the user directory.
    screen.script_keys(std::string("8\r") + ESC);
    show_knowledge_menu();
    ASSERT_EQ(count_logged_messages(), 1);
    EXPECT_STREQ(get_logged_message_text(0), "自動的に刻む銘を追記しました。");
    EXPECT_TRUE(std::filesystem::exists(temp.path / "user" / "hero.prf"));
}

TEST_F(KnowledgeMenuTest, MenuShowsItsItemsAndRingsOnOtherKeys)
{
    player_options.options[OPT_ring_bell] = 1;
    // "x" is no entry of the menu: it costs one bell and a message, and the menu stays open until
    // ESC.
    screen.script_keys(std::string("x") + ESC);
    show_knowledge_menu();
    std::string menu = screen_at_key(0);
    EXPECT_EQ(screen_row(menu, 2), "現在の知識を確認する");
    EXPECT_EQ(screen_row(menu, 4), "     (1) 既知の 伝説のアイテム       の一覧");
    EXPECT_EQ(screen_row(menu, 12), "     (9) 画面表示の設定");
    EXPECT_EQ(screen.count_requests(request_bell), 1);
    EXPECT_STREQ(get_logged_message_text(0), "無効なキーです！");
}

}  // namespace
