// The option menu: the pages and their keys, the cheat options' permanent
// score copies, the window-flag matrix, the numeric settings and the dump.

#include "screens/option_menus.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Compared with the low four bits of a cell's attribute, hence the "& 15" in the checks: CURRENT
// is expected on the row the cursor is on, WHITE on a row it has left.
constexpr int CURRENT = 14;
constexpr int WHITE = 1;
// Indexes both option_pages and option_page_titles, so the two tables must keep the same page
// order.
constexpr int DISPLAY_PAGE = 4;
constexpr int CHEAT_PAGE = 6;

class OptionMenusTest : public ::testing::Test {
protected:
    temp_directory temp{"option_menus"};
    // Bound to a member of temp, so temp has to stay declared above it: members are initialised in
    // declaration order.
    const fs::path& dir = temp.path;
    recording_terminal screen;

    // The directories and player_options are globals that the menus read directly. The defaults
    // are copied after player_options is emptied, since the other order would wipe them. The base
    // name "hero" is what makes "hero.prf" the proposed file name.
    void SetUp() override
    {
        help_dir = temp.sub("help");
        user_dir = temp.sub("user");
        pref_dir = temp.sub("pref");
        player_options = {};
        std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
        std::strcpy(player_options.base_name, "hero");
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        help_dir.clear();
        user_dir.clear();
        pref_dir.clear();
        player_options = {};
    }

    // Screen number index is the one that stood when that key was read, so it shows the effect of
    // the keys before it: 0 is the untouched first screen. An index past the last key read throws
    // and fails the test.
    std::string at_key(std::size_t index, int row) const
    {
        return screen_row(screen.grid_screens_at_keys.at(index), row);
    }

    std::string read_user_file(const char* name) const
    {
        return read_file_text(dir / "user" / name);
    }
};

TEST_F(OptionMenusTest, APageShowsEachOptionAndItsKeysSetAndMove)
{
    // y sets rogue_like_commands and moves on; n clears quick_messages and
    // moves on; t toggles floor_query_flag in place; 8 goes back one.
    screen.script_keys("ynt8\x1b");
    edit_option_page(0, option_page_titles[0]);

    EXPECT_EQ(at_key(0, 0),
              std::string(option_page_titles[0]) + " ( リターンで次へ, y/n でセット, ESC で決定 )");
    char expected[160];
    // The width counts bytes. The 13 characters of the name take two bytes each, so 26 bytes get
    // 22 spaces and the colon lands in column 48.
    std::snprintf(expected, sizeof expected, "%-48s: %s  (%s)", "ローグ風キー配置を使用する", "no ",
                  "rogue_like_commands");
    EXPECT_EQ(at_key(0, 2), expected);
    EXPECT_EQ(player_options.options[OPT_rogue_like_commands], 1);
    EXPECT_EQ(player_options.options[OPT_quick_messages], 0);
    // A toggle gives 1 here because the option is off in option_defaults.
    EXPECT_EQ(player_options.options[OPT_floor_query_flag], 1);
    // Before the last key the cursor was back on quick_messages (row 3).
    EXPECT_EQ(screen.grid_attribute_at(0, 3) & 15, CURRENT);
    // Options start at row 2. The cursor went 2, 3, 4 with y and n, stayed on 4 for t and returned
    // to 3 with 8, so row 4 must have lost its highlight.
    EXPECT_EQ(screen.grid_attribute_at(0, 4) & 15, WHITE);
}

TEST_F(OptionMenusTest, YesOnTheLastOptionOfAPageWrapsToTheFirst)
{
    int count = 0;
    // A full page may have no end mark, so the size is tested before the entry is read.
    while (count < OPTION_PAGE_SIZE && option_pages[DISPLAY_PAGE][count] != OPTION_PAGE_END)
        count++;
    // One step down fewer than there are options ends on the last one: with 5 options, four steps
    // lead from row 2 to row 6, and y then wraps to row 2.
    std::string keys(static_cast<std::size_t>(count - 1), '2');
    screen.script_keys(keys + "y\x1b");
    edit_option_page(DISPLAY_PAGE, option_page_titles[DISPLAY_PAGE]);

    EXPECT_EQ(player_options.options[option_pages[DISPLAY_PAGE][count - 1]], 1);
    EXPECT_EQ(screen.grid_attribute_at(0, 2) & 15, CURRENT);
    EXPECT_EQ(screen.grid_attribute_at(0, 2 + count - 1) & 15, WHITE);
}

TEST_F(OptionMenusTest, ACheatOptionLeavesItsScoreCopyOnForGood)
{
    screen.script_keys("y\x1b");
    edit_option_page(CHEAT_PAGE, option_page_titles[CHEAT_PAGE]);
    EXPECT_EQ(player_options.options[OPT_cheat_peek], 1);
    EXPECT_EQ(player_options.options[OPT_score_peek], 1);
    EXPECT_NE(at_key(0, 12).find("スコア記録が残らなくなります！"), std::string::npos);

    // A second visit turns the cheat off again. The score copy must survive that, while the copy
    // of a cheat that was never touched stays 0.
    screen.script_keys("n\x1b");
    edit_option_page(CHEAT_PAGE, option_page_titles[CHEAT_PAGE]);
    EXPECT_EQ(player_options.options[OPT_cheat_peek], 0);
    EXPECT_EQ(player_options.options[OPT_score_peek], 1);
    EXPECT_EQ(player_options.options[OPT_score_hear], 0);
}

TEST_F(OptionMenusTest, QuestionMarkOpensTheOptionHelpAtTheOptionsName)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // help opens it.
    std::ofstream(dir / "help" / "option.txt")
        << "top\n***** <rogue_like_commands>\nabout roguelike keys\n";
    // The first escape leaves the help and the second leaves the page, so screen 1 is the help and
    // screen 2 the page again.
    screen.script_keys("?\x1b\x1b");
    edit_option_page(0, option_page_titles[0]);
    EXPECT_EQ(at_key(1, 2), "about roguelike keys");
    // The page is drawn again afterwards.
    EXPECT_EQ(at_key(2, 0).rfind(option_page_titles[0], 0), 0u);
}

TEST_F(OptionMenusTest, AnOtherKeyIsRefused)
{
    screen.script_keys("z\x1b");
    edit_option_page(0, option_page_titles[0]);
    EXPECT_STREQ(get_logged_message_text(0), "無効なキーです！");
}

TEST_F(OptionMenusTest, WindowFlagsRefuseTheMainWindowAndToggleTheOthers)
{
    // The last argument is the window number, so this terminal is Term-1 in the matrix. The main
    // one is then activated, because the menu has to run on it.
    recording_terminal side(40, 10, 1);
    screen.activate();
    // t on the main window is refused; 6 moves to Term-1; t sets flag 0;
    // 2 twice reaches flag 2; 2 more to the unnamed flag 4; t sets it.
    screen.script_keys(
        "t6t22"
        "22t\x1b");
    edit_window_flags();

    EXPECT_STREQ(get_logged_message_text(0), "メイン・ウィンドウ・フラグはセットできません！");
    EXPECT_EQ(player_options.window_flags[0], 0u);
    // Bits 0 and 4 give 1 + 16 = 17. The refused t must leave window 0 at zero.
    EXPECT_EQ(player_options.window_flags[1], (1u << 0) | (1u << 4));
    const std::string& last = screen.grid_screens_at_keys.back();
    EXPECT_EQ(screen_row(last, 0), "ウィンドウ・フラグ (<方向>で移動, tでチェンジ, ESC)");
    // Flag n stands on row 5 + n, so flag 4 is on row 9. Lengths are in bytes: seven two-byte
    // characters and a slash make 15.
    EXPECT_EQ(screen_row(last, 5).substr(0, 15), "持ち物/装備一覧");
    EXPECT_EQ(screen_row(last, 9).substr(0, 8), "(未使用)");
    // Window columns start at 35 and are five apart: the main window's dot is at 35 and Term-1's
    // mark at 40.
    EXPECT_EQ(screen_row(last, 9).substr(35, 6), ".    X");
    // The changed sub-window was cleared; the main one is active again.
    EXPECT_GE(side.count_requests(request_clear_window), 1);
    EXPECT_EQ(active_terminal, screen.record());
}

TEST_F(OptionMenusTest, TheDumpWritesOptionsBelowTheCheatsAndLoadsBack)
{
    recording_terminal side(40, 10, 2);
    screen.activate();
    player_options.options[OPT_cheat_peek] = 1;
    player_options.options[OPT_rogue_like_commands] = 1;
    player_options.window_flags[2] = 1u << 6;
    ASSERT_EQ(append_options_dump("opts.prf"), 0);

    const std::string text = read_user_file("opts.prf");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the dump.
    EXPECT_EQ(text.rfind("\n\n# 自動オプションセーブ\n\n# オプション 'ローグ風キー配置を使用する'\n"
                         "Y:rogue_like_commands\n\n",
                         0),
              0u);
    EXPECT_NE(text.find("X:floor_query_flag"), std::string::npos);
    // One cheat was switched on above, so its absence shows that cheats are left out even when
    // set.
    EXPECT_EQ(text.find("cheat_"), std::string::npos);
    EXPECT_NE(text.find("# ウィンドウ 'Term-2', フラグ 'メッセージ'\nW:2:6:1\n"),
              std::string::npos);
    EXPECT_EQ(text.find("'Term-1'"), std::string::npos);

    // Cleared first, so that the values checked after loading can come only from the file. The
    // cheat stays 0 because the dump has no line for it.
    player_options.options[OPT_cheat_peek] = 0;
    player_options.options[OPT_rogue_like_commands] = 0;
    player_options.window_flags[2] = 0;
    EXPECT_EQ(apply_pref_file("opts.prf"), 0);
    EXPECT_EQ(player_options.options[OPT_rogue_like_commands], 1);
    EXPECT_EQ(player_options.options[OPT_cheat_peek], 0);
    EXPECT_EQ(player_options.window_flags[2], 1u << 6);

    // Appending keeps what was there.
    ASSERT_EQ(append_options_dump("opts.prf"), 0);
    // The load restored the dumped settings, so the second dump is as long as the first.
    EXPECT_EQ(read_user_file("opts.prf").size(), 2 * text.size());
    EXPECT_EQ(append_options_dump("no/such/dir.prf"), -1);
}

TEST_F(OptionMenusTest, TheMenuSetsTheDelayAndTheWarningAndAppendsTheDump)
{
    // The literal is split after the escape because "a" is a hex digit: "\x1ba" would be read as
    // one longer escape sequence. The "h" after the first escape is not one, so it can follow
    // directly.
    screen.script_keys(
        "d9x\x1bh3\x1b"
        "a\r"
        " "
        "q\x1b");  // " " answers -続く-
    show_options_menu();

    const auto& screens = screen.grid_screens_at_keys;
    EXPECT_EQ(screen_row(screens.at(0), 2), "[ 日本語版Gloamdeepオプションの設定 ]");
    EXPECT_EQ(screen_row(screens.at(0), 4), "     (1) インターフェイス オプション");
    EXPECT_EQ(screen_row(screens.at(0), 19), "コマンド:");
    // Keys 0 and 1 are "d" and "9", so screen 2, taken at "x", already shows the new delay.
    // Likewise screen 6 is the first after "3", which stands for 30%.
    EXPECT_EQ(screen_row(screens.at(2), 22), "現在のウェイト: 9 (81ミリ秒)");
    EXPECT_EQ(screen_row(screens.at(2), 21), "ウェイト (0-9) ESCで決定:");
    EXPECT_EQ(screen_row(screens.at(6), 22), "現在の低ヒットポイント警告: 30%");
    EXPECT_EQ(player_options.base_delay, 9);
    EXPECT_EQ(player_options.low_hp_warning, 3);
    EXPECT_TRUE(fs::exists(dir / "user" / "hero.prf"));
    // Message 0 is the newest, so the three checks run backwards through the script.
    EXPECT_STREQ(get_logged_message_text(0), "無効なキーです！");  // the "q"
    EXPECT_STREQ(get_logged_message_text(1), "完了。");
    EXPECT_STREQ(get_logged_message_text(2), "無効なキーです！");  // the "x"
}

TEST_F(OptionMenusTest, TheMenuLoadsAPreferenceFileByName)
{
    std::ofstream(dir / "user" / "hero.prf") << "Y:rogue_like_commands\n";
    // Return accepts the proposed "hero.prf", the space takes the message and escape leaves the
    // menu.
    screen.script_keys("l\r \x1b");
    show_options_menu();
    EXPECT_EQ(player_options.options[OPT_rogue_like_commands], 1);
    EXPECT_STREQ(get_logged_message_text(0), "'hero.prf'をロードしました");
}

}  // namespace
