// The macro and keymap menu: macros and keymaps made, checked and removed by
// keys, and the dumps they are saved by.

#include "screens/macro_menu.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

constexpr char ESC = '\x1b';

class MacroMenuTest : public ::testing::Test {
protected:
    temp_directory temp{"macro_menu"};
    recording_terminal screen;

    void SetUp() override
    {
        user_dir = temp.sub("user");
        pref_dir = temp.sub("pref");
        player_options = {};
        std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
        std::strcpy(player_options.base_name, "hero");
        init_message_log();
        init_macro_tables();
        pref_action_buffer[0] = '\0';
        // Each read of a trigger takes only the key a waiting read typed.
        screen.set_polls_type_keys(false);
    }

    void TearDown() override
    {
        free_macro_tables();
        free_keymap_tables();
        free_message_log();
        user_dir.clear();
        pref_dir.clear();
        player_options = {};
    }

    std::string user_file(const char* name) const
    {
        return read_file_text(temp.path / "user" / name);
    }

    static std::string newest_message() { return get_logged_message_text(0); }
};

TEST_F(MacroMenuTest, MacroMadeCheckedDumpedAndRemovedByKeys)
{
    // "4": trigger "x", action "abc"; "2": dump with the proposed name;
    // "5" removes it; "2" dumps again.  A space takes each message.
    screen.script_keys(std::string("4xabc\r ") + "2\r " + "5x " + "2\r " + ESC);
    show_macros_menu();

    int macro = lookup_macro_equal("x");
    ASSERT_GE(macro, 0);
    // Removing a macro binds the trigger to itself.
    EXPECT_STREQ(macro_table.actions[macro], "x");
    EXPECT_EQ(user_file("hero.prf"),
              "\n\n# 自動マクロセーブ\n\n# マクロ '0'\n\nA:abc\nP:x\n\n\n\n\n\n\n"
              "\n\n# 自動マクロセーブ\n\n# マクロ '0'\n\nA:x\nP:x\n\n\n\n\n\n\n");
    EXPECT_STREQ(get_logged_message_text(1), "マクロを削除しました。");
}

TEST_F(MacroMenuTest, CheckingCopiesTheActionIntoTheBuffer)
{
    define_macro("q", "\x1b" "abc");
    screen.script_keys(std::string("3q ") + "3z " + ESC);
    show_macros_menu();
    EXPECT_STREQ(pref_action_buffer, "\x1b" "abc");
    EXPECT_STREQ(get_logged_message_text(1), "マクロを確認しました。");
    EXPECT_EQ(newest_message(), "そのキーにはマクロは定義されていません。");
    // The menu shows the buffer as escaped text on row 22.
    EXPECT_EQ(screen_row(screen.grid_screens_at_keys.back(), 22), "\\eabc");
}

TEST_F(MacroMenuTest, ActionTypedAsEscapedTextIsDecoded)
{
    screen.script_keys(std::string("0^a\\e\r") + ESC);
    show_macros_menu();
    EXPECT_STREQ(pref_action_buffer, "\x01\x1b");
}

TEST_F(MacroMenuTest, KeymapsUseTheKeySetOfTheMenusStart)
{
    player_options.options[OPT_rogue_like_commands] = 1;
    screen.script_keys(std::string("8qzz\r ") + "6\r " + "7q " + ESC);
    show_macros_menu();
    EXPECT_STREQ(get_keymap_action(KEY_SET_ROGUELIKE, 'q'), "zz");
    EXPECT_EQ(get_keymap_action(KEY_SET_ORIGINAL, 'q'), nullptr);
    EXPECT_EQ(user_file("hero.prf"), "\n\n# 自動キー配置セーブ\n\nA:zz\nC:1:q\n\n\n\n\n");
    EXPECT_EQ(newest_message(), "キー配置を確認しました。");

    screen.script_keys(std::string("9q ") + "7q " + ESC);
    show_macros_menu();
    EXPECT_EQ(get_keymap_action(KEY_SET_ROGUELIKE, 'q'), nullptr);
    EXPECT_EQ(newest_message(), "キー配置は定義されていません。");
}

TEST_F(MacroMenuTest, DumpThatCannotOpenItsFileSaysNothing)
{
    user_dir = (temp.path / "missing").string();
    define_macro("x", "y");
    screen.script_keys(std::string("2\r") + "6\r" + ESC);
    show_macros_menu();
    EXPECT_EQ(count_logged_messages(), 0);
    EXPECT_EQ(append_macros_dump("hero.prf"), -1);
    EXPECT_EQ(append_keymaps_dump("hero.prf"), -1);
}

TEST_F(MacroMenuTest, OtherKeysAreRefused)
{
    screen.script_keys(std::string("x ") + ESC);
    show_macros_menu();
    EXPECT_EQ(newest_message(), "無効なキーです！");
}

TEST_F(MacroMenuTest, TriggerTakesTheKeysThatArriveTogether)
{
    // Polls type keys here, so the whole script arrives as one sequence.
    screen.set_polls_type_keys(true);
    char trigger[16];
    screen.script_keys("\x1f" "ab");
    read_macro_trigger(trigger, sizeof trigger);
    EXPECT_STREQ(trigger, "\x1f" "ab");
    EXPECT_EQ(screen.grid_row_text(0), "^_ab");

    screen.script_keys("\x1f" "abcdefghijklmnopqrstuvwxyz");
    read_macro_trigger(trigger, sizeof trigger);
    // A full buffer ends the sequence, so a stream of keys cannot hold it.
    EXPECT_STREQ(trigger, "\x1f" "abcdefghijklmn");
    EXPECT_EQ(screen.scripted_keys_left(), 11u);
}

TEST_F(MacroMenuTest, DumpsLoadBackAfterTheTablesAreCleared)
{
    define_macro("x", "\x1b" "abc");
    set_keymap_action(KEY_SET_ORIGINAL, 'q', "zz");
    screen.script_keys(std::string("2\r ") + "6\r " + ESC);
    show_macros_menu();

    free_macro_tables();
    init_macro_tables();
    free_keymap_tables();
    ASSERT_EQ(lookup_macro_equal("x"), -1);

    // "1" loads the proposed "hero.prf" back.
    screen.script_keys(std::string("1\r ") + ESC);
    show_macros_menu();
    int macro = lookup_macro_equal("x");
    ASSERT_GE(macro, 0);
    EXPECT_STREQ(macro_table.actions[macro], "\x1b" "abc");
    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, 'q'), "zz");
}

}  // namespace
