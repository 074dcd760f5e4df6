/*
 * Starts the front end in a fresh program home and checks the windows, menu and prompt it opens
 * with, the messages that stop it, and the path of a key press into the terminal's queue. Starts
 * that should succeed run in the test process, where the globals can be inspected. Starts that
 * should fail run in EXPECT_EXIT children and are judged by exit code and stderr text. Events
 * arrive through the GTK loop, so window and keyboard checks pump it until a condition holds or
 * time runs out.
 */
#include "win/front_end.h"

#include <cstring>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/key_queue.h"
#include "support/terminal.h"
#include "win/front_end_harness.h"
#include "win/menus.h"

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;

namespace {

// A plain literal is in the terminal's Shift-JIS, where a double-byte character fills two cells,
// so strlen also gives the width in columns. Text meant for GTK goes through utf8() instead.
const char* const startup_prompt =
    "[ファイル] メニューの [新規] または [開く] を選択してください。";

// A missing item gives an empty string, so the comparison fails with a readable message and GTK
// gets no null pointer. The underscore that marks the mnemonic stays in the label.
std::string menu_label(int identifier)
{
    GtkWidget* item = find_menu_item(identifier);
    return item ? gtk_menu_item_get_label(GTK_MENU_ITEM(item)) : "";
}

}  // namespace

TEST(FrontEndStartUp, ShippedTreeOpensTheMainWindowWithItsMenuAndThePrompt)
{
    std::string program = make_program_home("startup-shipped");
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);

    term_window& main = term_windows[main_window_index];
    ASSERT_NE(main.window_handle, nullptr);
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(main.window_handle) != 0; }, 5000));
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(main.window_handle)), utf8(u8"日本語版Gloamdeep"));
    EXPECT_EQ(menu_label(menu_file_new), utf8(u8"新規(_N)"));
    EXPECT_EQ(menu_label(menu_graphics_double_tile), utf8(u8"Do_uble tileモード"));
    EXPECT_EQ(menu_label(menu_help_contents), utf8(u8"ヘルプ目次(_C)"));
    EXPECT_TRUE(GTK_IS_CHECK_MENU_ITEM(find_menu_item(menu_low_priority)));

    EXPECT_EQ(active_terminal, &main.terminal);
    EXPECT_EQ(main.terminal.width, 80);
    EXPECT_EQ(main.terminal.height, 24);
    // Row 23 is the last of the 24 rows, counted from 0.
    EXPECT_EQ(terminal_text(8, 23, static_cast<int>(std::strlen(startup_prompt))), startup_prompt);
    // The prompt is on the screen in a colour that shows.
    int top = main.border_top + 23 * main.tile_height;
    // clang-format off
    auto lit_pixels = [&] {
        // Copies the pixels of the whole prompt row from the window itself. This tests what was
        // painted, where terminal_text only tests what the terminal holds.
        GdkPixbuf* row = gdk_pixbuf_get_from_window(gtk_widget_get_window(main.drawing_area),
                                                    main.border_left, top, 80 * main.tile_width,
                                                    main.tile_height);
        int lit = 0;
        // No picture counts as nothing lit, so the pump tries again until its time is up.
        if (!row) return lit;
        const guchar* p = gdk_pixbuf_read_pixels(row);
        // Rows may be padded, so the step from one row to the next comes from the pixbuf and not
        // from width times channels.
        int stride = gdk_pixbuf_get_rowstride(row);
        int channels = gdk_pixbuf_get_n_channels(row);
        for (int y = 0; y < gdk_pixbuf_get_height(row); ++y)
            for (int x = 0; x < gdk_pixbuf_get_width(row); ++x)
                if (p[y * stride + x * channels] > 128) ++lit;
        // The pixel pointer belongs to the pixbuf and is dead after this.
        g_object_unref(row);
        return lit;
    };
    // clang-format on
    EXPECT_TRUE(pump_until([&] { return lit_pixels() > 200; }, 3000));

    EXPECT_TRUE(front_end_ready);
    EXPECT_FALSE(game_started);
    EXPECT_EQ(ini_file_path, fs::path(program).replace_extension(".INI").string());

    for (int i = 1; i < terminal_window_count; ++i) {
        // Sub-windows are created at the start but stay hidden. The assertion stops the test
        // before a null handle reaches GTK.
        ASSERT_NE(term_windows[i].window_handle, nullptr) << i;
        EXPECT_FALSE(gtk_widget_get_visible(term_windows[i].window_handle)) << i;
        EXPECT_EQ(terminal_windows[i], &term_windows[i].terminal) << i;
    }
    EXPECT_THAT(answered_message_boxes(), testing::IsEmpty());
}

TEST(FrontEndStartUp, MissingPartOfTheLibraryTreeStopsBeforeAnyWindowOpens)
{
    // clang-format off
    struct { const char* missing; const char8_t* message; const char* shown_path; } cases[] = {
        {"lib", u8"必要なディレクトリ[", "lib/"},
        {"apex", u8"必要なディレクトリ[", "lib/apex"},
        {"data/jp", u8"必要なディレクトリ[", "lib/data/jp"},
        {"save", u8"必要なディレクトリ[", "lib/save"},
        {"xtra", u8"必要なディレクトリ[", "lib/xtra"},
        {"xtra/graf", u8"必要なディレクトリ[", "lib/xtra/graf"},
        {"xtra/sound", u8"必要なディレクトリ[", "lib/xtra/sound"},
        {"file/jp/news.txt", u8"必要なファイル[", "lib/file/jp/news.txt"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The name becomes a directory name, so slashes turn into dashes: "data/jp" gives
        // "missing-data-jp".
        std::string name = std::string("missing-") + c.missing;
        for (char& ch : name)
            if (ch == '/') ch = '-';
        std::string program = make_skeleton_home(name.c_str(), c.missing);
        std::string home = fs::path(program).parent_path().string();
        std::string expected = utf8(u8"エラー！: ") + utf8(c.message) + home + "/" + c.shown_path +
                               utf8(u8"]が見あたりません。");
        // The start must exit with 1 by itself; the 0 below is reached only if it returns. The
        // window count in the output shows that no window was open when the message came.
        EXPECT_EXIT(
            {
                answer_message_boxes();
                start_front_end(program.c_str(), "");
                std::_Exit(0);
            },
            testing::ExitedWithCode(1), AllOf(HasSubstr(expected), HasSubstr("(game windows: 0)")))
            << c.missing;
    }
}

TEST(FrontEndStartUp, CommandLineSavefileMustExistAndIsItsFirstWord)
{
    std::string program = make_program_home("startup-command-line");
    std::string home = fs::path(program).parent_path().string();
    std::string missing = home + "/no-such.sav";
    std::string expected = utf8(u8"必要なファイル[") + missing + utf8(u8"]が見あたりません。");
    // The closing bracket right after "no-such.sav" in the expected text proves that the second
    // word was cut off.
    EXPECT_EXIT(
        {
            answer_message_boxes();
            start_front_end(program.c_str(), (missing + " second-word").c_str());
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), HasSubstr(expected));
}

TEST(FrontEndStartUp, KeysFromTheDisplayReachTheMainTerminal)
{
    std::string program = make_program_home("startup-keys");
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
    term_window& main = term_windows[main_window_index];
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(main.window_handle) != 0; }, 5000));
    // Drops whatever the start left in the queue, so that the first case sees only its own key.
    take_queued_keys();

    // clang-format off
    struct { unsigned key; unsigned modifiers; const char* pushed; } cases[] = {
        {GDK_KEY_F1, GDK_SHIFT_MASK, "\x1FSx3B\r"},
        {GDK_KEY_F10, 0, "\x1Fx44\r"},
        {GDK_KEY_KP_Up, 0, "\x1Fx48\r"},
        {GDK_KEY_KP_7, GDK_MOD2_MASK, "7"},      // keypad digit with NumLock
        {GDK_KEY_a, 0, "a"},
        {GDK_KEY_A, GDK_SHIFT_MASK, "A"},
        {GDK_KEY_r, GDK_CONTROL_MASK, "\x12"},
        {GDK_KEY_Return, 0, "\r"},
        {GDK_KEY_Escape, 0, "\x1B"},
        {GDK_KEY_BackSpace, 0, "\b"},
        {GDK_KEY_kana_A, 0, "ア"},               // a character from the input method, as Shift-JIS
        {GDK_KEY_Shift_L, GDK_SHIFT_MASK, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A function or cursor key is queued as 0x1F, an "S" if Shift is held, "x", two hex digits
        // and a carriage return. Shift+F1 thus gives the six bytes 1F S x 3 B CR, while ordinary
        // characters go in as themselves.
        send_key(c.key, c.modifiers);
        EXPECT_EQ(take_queued_keys(), c.pushed) << gdk_keyval_name(c.key);
    }

    // The same key typed on the display's keyboard itself.
    type_on_keyboard(GDK_KEY_F1, true);
    std::string keys;
    // This key takes the way through the display, so its bytes may arrive over several rounds.
    // Taking them empties the queue, hence the collecting in a string until all six are there.
    pump_until(
        [&] {
            keys += take_queued_keys();
            return keys.size() >= 6;
        },
        3000);
    EXPECT_EQ(keys, "\x1FSx3B\r");
}
