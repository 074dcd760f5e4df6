// The visuals and colour menus: glyph and colour dumps, the editors' keys,
// and the plain kind names and inscription dump of the knowledge lists.

#include "screens/visual_menus.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "screens/inscription_dump.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/interned_strings.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

// Drives the visuals and colour menus with scripted keys and checks what they leave behind:
// changed glyph and colour tables, text in the user's preference file, log messages and recorded
// screens. SetUp points the global tables at small arrays in the fixture and TearDown clears those
// pointers again. Two further tests call the kind name and inscription dump functions directly,
// without a menu.
constexpr char ESC = '\x1b';

// Names in Shift-JIS: offset 1 "ゴブリン", 10 "& 長剣~", 18 "ミ~の薬" (the
// trail byte of "ミ" is 0x7E, the "~" byte), 26 "# の巻物".
const char name_pool[] = "\0ゴブリン\0& 長剣~\0ミ~の薬\0# の巻物";
const char flavor_pool[] = "\0赤い\0";

class VisualMenusTest : public ::testing::Test {
protected:
    temp_directory temp{"visual_menus"};
    recording_terminal screen;
    limits_def limits{};
    monster_def races[3]{};
    object_def kinds[4]{};
    terrain_def terrains[2]{};
    flavor_def flavors[2]{};
    char names[sizeof name_pool];
    char flavor_names_pool[sizeof flavor_pool];

    void SetUp() override
    {
        user_dir = temp.sub("user");
        pref_dir = temp.sub("pref");
        player_options = {};
        std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
        // The base name gives the dumps their default file name, hero.prf, which the scripted
        // return key accepts.
        std::strcpy(player_options.base_name, "hero");
        init_message_log();
        init_interned_strings();
        // The editors remember their last record in this global between visits, so it is reset to
        // make each test start at record 0.
        for (int& index : visual_edit_index) index = 0;

        // Copied by size, because the pools begin with a null byte and hold more between the
        // names; a string copy would stop at once.
        std::memcpy(names, name_pool, sizeof names);
        std::memcpy(flavor_names_pool, flavor_pool, sizeof flavor_names_pool);
        limits.race_count = 3;
        limits.kind_count = 4;
        limits.terrain_count = 2;
        limits.flavor_count = 2;
        limits_record = &limits;
        monster_defs = races;
        object_defs = kinds;
        terrain_defs = terrains;
        flavor_defs = flavors;
        // Kinds, races and terrains share one pool, so the offset 1 used below gives race 1 and
        // terrain 1 the same name, and both appear as such in the dumps.
        monster_names = names;
        object_names = names;
        terrain_names = names;
        flavor_names = flavor_names_pool;
        flavor_texts = flavor_names_pool;

        // Race 1 named; races 0 and 2 nameless.
        races[1] = {};
        races[1].name = races[1].display_name = 1;
        races[1].colour = 4;
        races[1].symbol = 'o';
        kinds[1].name = kinds[1].display_name = 10;
        kinds[1].colour = 0;
        kinds[1].symbol = '|';
        kinds[2].name = kinds[2].display_name = 18;
        kinds[3].name = kinds[3].display_name = 26;
        terrains[1].name = terrains[1].display_name = 1;
        terrains[1].colour = 1;
        terrains[1].symbol = '.';
        // This flag is what the terrain dump writes as the closing YES.
        terrains[1].flags2 = terrain_attr_lite_bit;
        flavors[1].text = flavors[1].display_name = 1;
        flavors[1].colour = 4;
        flavors[1].symbol = '!';
    }

    void TearDown() override
    {
        limits_record = nullptr;
        monster_defs = nullptr;
        object_defs = nullptr;
        terrain_defs = nullptr;
        flavor_defs = nullptr;
        monster_names = object_names = terrain_names = flavor_names = flavor_texts = nullptr;
        free_interned_strings();
        free_message_log();
        user_dir.clear();
        pref_dir.clear();
        player_options = {};
    }

    std::string user_file(const char* name) const
    {
        return read_file_text(temp.path / "user" / name);
    }
};

TEST_F(VisualMenusTest, GlyphDumpsSkipNamelessRecordsButWriteEveryFlavor)
{
    screen.script_keys(std::string("2\r ") + "4\r " + "5\r " + ESC);
    // Keys 2, 4 and 5 dump races, terrains and flavors. After each, return accepts the file name
    // and the space acknowledges the message.
    show_visuals_menu();
    // All three dumps land in hero.prf one after another, so a dump adds to the file and does not
    // replace it. Characters are written as hex codes, 'o' as 0x6F. Flavor 0 has no name, yet its
    // line is there with an empty heading.
    EXPECT_EQ(user_file("hero.prf"),
              "\n\n# モンスターの[色/文字]の設定\n\n# ゴブリン\nR:1:0x04:0x6F\n\n\n\n\n\n"
              "\n\n# 地形の[色/文字]の設定\n\n# ゴブリン\nF:1:0x01:0x2E:YES\n\n\n\n\n\n"
              "\n\n# 外見の[色/文字]の設定\n\n# \nL:0:0x00:0x00\n\n# 赤い\nL:1:0x04:0x21\n\n"
              "\n\n\n\n");
    EXPECT_STREQ(get_logged_message_text(0), "外見の[色/文字]をファイルに書き出しました。");
}

TEST_F(VisualMenusTest, GlyphEditorWrapsBytesAndRecordsAndKeepsItsPlace)
{
    // Kinds: from kind 0, "n" to kind 1, whose colour 0 lowered gives 255;
    // its character raised twice; "N" twice wraps from 1 back to 3.
    screen.script_keys(std::string("7nAccNN") + ESC + ESC);
    show_visuals_menu();
    EXPECT_EQ(kinds[1].colour, 255);
    EXPECT_EQ(kinds[1].symbol, '|' + 2);
    // With four kinds, stepping back twice from 1 goes to 0 and then to 3.
    EXPECT_EQ(visual_edit_index[VISUAL_EDITOR_KINDS], 3);
    // The next visit starts on kind 3; a race editor's index is its own.
    screen.script_keys(std::string("7C") + ESC + "6n" + ESC + ESC);
    show_visuals_menu();
    // The character of kind 3 was 0, so lowering it once wraps to 255, just as colours do.
    EXPECT_EQ(kinds[3].symbol, 255);
    EXPECT_EQ(visual_edit_index[VISUAL_EDITOR_RACES], 1);
}

TEST_F(VisualMenusTest, GlyphEditorShowsTheRecordAndBothGlyphs)
{
    screen.script_keys(std::string("6n") + ESC + ESC);
    show_visuals_menu();
    // The screen at the first escape, after "n" moved to race 1.
    const std::string& shown = screen.grid_screens_at_keys.at(2);
    std::string name_row = screen_row(shown, 17);
    // Only the start of the row is compared, measured in bytes: five blanks and the Shift-JIS
    // text.
    EXPECT_EQ(name_row.substr(0, 5 + std::strlen("モンスター = 1, 名前 = ゴブリン")),
              "     モンスター = 1, 名前 = ゴブリン");
    // The current glyph is shown as decimal numbers and as a character: colour 4 and 111, the code
    // of 'o'.
    EXPECT_EQ(screen_row(shown, 20), "          現在値  色 / 文字 =   4 / 111 << o >>");
    EXPECT_EQ(screen_row(shown, 22), "コマンド (n/N/a/A/c/C):");
}

TEST_F(VisualMenusTest, ColourEditorWrapsEntriesAndDumpsNonZeroEntries)
{
    // The table is global, so it is emptied first; otherwise entries left from elsewhere would
    // show up in the dump.
    for (auto& entry : colour_table) entry = {};
    colour_table[1] = {15, 255, 255, 255};
    // Entry 0 back to 255, its red raised; then "n" wraps to 0.
    screen.script_keys(std::string("3Nrn") + ESC + "2\r " + ESC);
    show_colours_menu();
    EXPECT_EQ(colour_table[255].red, 1);
    EXPECT_EQ(visual_edit_index[VISUAL_EDITOR_COLOURS], 0);
    EXPECT_GE(screen.count_requests(request_apply_settings), 3);
    // Entry 255 is written because a single non-zero component, the red of 1, is enough. Entry 0
    // was visited too but is all zero and gets no line.
    EXPECT_EQ(user_file("hero.prf"),
              "\n\n# カラーの設定\n\n# カラー '白'\nV:1:0x0F:0xFF:0xFF:0xFF\n\n"
              "# カラー '未知'\nV:255:0x00:0x01:0x00:0x00\n\n\n\n\n\n");
}

TEST_F(VisualMenusTest, ResetAndRefusal)
{
    screen.script_keys(std::string("x ") + ESC);
    show_visuals_menu();
    EXPECT_STREQ(get_logged_message_text(0), "無効なキーです！");
}

TEST_F(VisualMenusTest, KindDisplayNames)
{
    struct {
        int kind;
        bool aware;
        const char* expected;
    } cases[] = {
        {1, true, "長剣"},
        {2, true, "ミの薬"},   // "ミ" kept whole, the lone "~" dropped
        {3, true, "の巻物"},   // leading "# " skipped
        {2, false, "赤い"},    // unaware: the flavor's name
    };
    // Kind 2 is tested both aware and unaware, and needs a flavor for the second case, where
    // flavor 1 supplies the name.
    kinds[2].flavor = 1;
    for (const auto& c : cases) {
        // Set again for each case, since kind 2 appears twice with different awareness.
        kinds[c.kind].aware = c.aware;
        char out[32];
        copy_kind_display_name(out, sizeof out, c.kind);
        EXPECT_STREQ(out, c.expected) << c.kind;
    }
    // Cut on a character boundary.
    kinds[1].aware = 1;
    // Room for three bytes and the terminator. The full name takes four bytes, two for each
    // character, and a cut at three would split the second, so only the first is kept.
    char small[4];
    copy_kind_display_name(small, sizeof small, 1);
    EXPECT_STREQ(small, "長");
}

TEST_F(VisualMenusTest, InscriptionDumpListsKindsAndEgos)
{
    ego_item_def egos[2]{};
    char ego_names[] = "\0火炎";
    ego_item_defs = egos;
    ego_item_names = ego_names;
    limits.ego_count = 2;
    // A record stores the number of an interned string and not the text, so the string table set
    // up in SetUp must exist by now.
    kinds[1].inscription = static_cast<std::uint16_t>(intern_string("@w1"));
    egos[1].display_name = 1;
    egos[1].inscription = static_cast<std::uint16_t>(intern_string("!k"));
    ASSERT_EQ(append_inscriptions_dump("ins.prf"), 0);
    // Names appear here as stored, with "& " and "~", unlike the display names. Kinds 2 and 3 have
    // no inscription and are left out.
    EXPECT_EQ(user_file("ins.prf"),
              "\n\n# 自動自動銘刻みセーブ\n\n# アイテム '& 長剣~'\n\nI:K:1:@w1\n\n\n"
              "# 名のあるアイテム '火炎'\n\nI:E:1:!k\n\n\n\n\n\n\n");
    // These two globals are not reset by TearDown and point at local arrays, so the test clears
    // them itself.
    ego_item_defs = nullptr;
    ego_item_names = nullptr;
}

}  // namespace
