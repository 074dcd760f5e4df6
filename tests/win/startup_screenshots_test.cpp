#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "screens/pref_conditions.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/screenshots.h"
#include "win/tiles.h"

// The start-up screen (news and the File-menu prompt) of the shipped tree,
// read back from the display in text mode and in every graphics mode chosen
// through the INI file, against a reference picture per mode.

namespace fs = std::filesystem;

namespace {

const char* const startup_prompt =
    "[ファイル] メニューの [新規] または [開く] を選択してください。";

std::string reference_name(int mode)
{
    return "startup_mode_" + std::to_string(mode) + ".png";
}

// Pixels brighter than mid-grey in one row of cells of the main window.
int lit_pixels_in_row(const term_window& window, int row)
{
    GdkPixbuf* strip =
        gdk_pixbuf_get_from_window(gtk_widget_get_window(window.drawing_area), window.border_left,
                                   window.border_top + row * window.tile_height,
                                   window.columns * window.tile_width, window.tile_height);
    if (!strip) return 0;
    const guchar* p = gdk_pixbuf_read_pixels(strip);
    int stride = gdk_pixbuf_get_rowstride(strip), channels = gdk_pixbuf_get_n_channels(strip);
    int lit = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(strip); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(strip); ++x) {
            const guchar* at = p + y * stride + x * channels;
            if (at[0] > 128 || at[1] > 128 || at[2] > 128) ++lit;
        }
    g_object_unref(strip);
    return lit;
}

class StartupScreenshots : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(StartupScreenshots, NewsAndPromptLookAsTheModesReferenceAndTheModeWaitsForTheGame)
{
    int mode = GetParam();
    std::string home_name = "startup-shot-" + std::to_string(mode);
    std::string program = make_program_home(home_name.c_str());
    std::ofstream(fs::path(program).replace_extension(".INI"), std::ios::binary)
        << "[Durnhal]\r\nGraphics=" << mode << "\r\n";
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);

    term_window& main = term_windows[main_window_index];
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(main.window_handle) != 0; }, 5000));
    ASSERT_EQ(terminal_text(8, 23, static_cast<int>(std::strlen(startup_prompt))), startup_prompt);
    ASSERT_TRUE(pump_until([&] { return lit_pixels_in_row(main, 23) > 200; }, 3000));
    pump_for(300);

    // The mode is wanted but not yet in effect: the window keeps the cells
    // of its INI settings, and the screen is text only, as in text mode.
    EXPECT_EQ(graphics_mode, mode);
    EXPECT_EQ(graphics_mode_active, 0);
    EXPECT_EQ(main.tile_width, 8);
    EXPECT_EQ(main.tile_height, 15);
    EXPECT_EQ(main.terminal.width, 80);
    EXPECT_EQ(main.terminal.height, 24);

    int width = main.border_left + main.columns * main.tile_width + main.border_right;
    int height = main.border_top + main.rows * main.tile_height + main.border_bottom;
    GdkPixbuf* shot = take_window_picture(&main, width, height);
    ASSERT_NE(shot, nullptr);
    std::string actual = fs::path(program).parent_path().string() + "/" + reference_name(mode);
    gdk_pixbuf_save(shot, actual.c_str(), "png", nullptr, nullptr);
    std::string reference = reference_picture_path(reference_name(mode).c_str());
    if (writing_references()) {
        ASSERT_TRUE(gdk_pixbuf_save(shot, reference.c_str(), "png", nullptr, nullptr));
    } else {
        EXPECT_LE(share_of_differing_pixels(shot, reference), differing_share_allowed)
            << "the picture taken is " << actual;
        EXPECT_LE(
            share_of_differing_pixels(shot, reference_picture_path(reference_name(0).c_str())),
            differing_share_allowed)
            << "the start-up screen should not depend on the mode; the picture taken is " << actual;
    }
    g_object_unref(shot);

    // Once the game asks for its settings, the mode's tiles come into effect
    // from the shipped tree, with the window's cells unchanged.
    send_terminal_request(request_apply_settings, 0);
    EXPECT_EQ(graphics_mode_active, mode);
    if (mode != 0) {
        EXPECT_EQ(tile_source_size, graphics_modes[mode].tile_size);
        EXPECT_STREQ(graphics_name, graphics_modes[mode].tile_set_name);
        EXPECT_EQ(tile_mask_in_use, graphics_modes[mode].mask_file != nullptr);
        EXPECT_NE(tile_image.bitmap, nullptr);
    } else {
        EXPECT_EQ(tile_image.bitmap, nullptr);
    }
    EXPECT_EQ(main.tile_width, 8);
    EXPECT_EQ(main.tile_height, 15);
    EXPECT_THAT(answered_message_boxes(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryMode, StartupScreenshots, testing::Range(0, graphics_mode_count),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });
