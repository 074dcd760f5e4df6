/*
 * Takes one fixed screen along the whole path from the terminal's queue to the pixels on the
 * display. The test loads the shipped 16-pixel tiles, opens a platform window for a hand-made
 * window record, and activates its terminal before draw_test_screen queues and refreshes the
 * cells. Tile numbers come from the shipped preference file, so a change to that mapping can alter
 * the picture as well.
 */
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/terminal.h"
#include "win/drawing_fixture.h"
#include "win/fonts.h"
#include "win/front_end_harness.h"
#include "win/gtk_layer.h"
#include "win/screenshots.h"
#include "win/term_slots.h"
#include "win/tiles.h"

// A screen of text, double-byte text, every colour and a row of tiles, shown
// in a real window and read back from the display, against a reference
// picture.  DURNHAL_WRITE_REFERENCES=1 writes the reference instead.

namespace {

// Computed before main runs, as it is a namespace-scope constant.
const std::string reference_path = reference_picture_path("test_screen.png");

// The tile glyph of a record in the 16-pixel set, from the shipped mapping.
std::pair<unsigned char, unsigned char> mapped_tile(char letter, int record)
{
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/lib/pref/graf.prf");
    std::string line;
    bool in_section = false;
    // The closing colon keeps record 1 from matching record 10.
    std::string wanted = std::string(1, letter) + ":" + std::to_string(record) + ":";
    while (std::getline(in, line)) {
        // Any line starting with "?:" ends the section before it, and only this exact condition
        // opens the wanted one.
        if (line.rfind("?:", 0) == 0) in_section = line == "?:[EQU $GRAF new]";
        if (!in_section || line.rfind(wanted, 0) != 0) continue;
        char* rest = line.data() + wanted.size();
        // Base 0 accepts decimal and 0x numbers. The call leaves rest on the separator, which the
        // next line steps over.
        long a = std::strtol(rest, &rest, 0);
        long c = std::strtol(rest + 1, nullptr, 0);
        return {static_cast<unsigned char>(a), static_cast<unsigned char>(c)};
    }
    return {0, 0};
}

void draw_test_screen()
{
    clear_terminal();
    put_text(0, 0, 40, 1, "Durnhal 0123456789 ABCxyz !?#%&*+-/<=>@");
    put_text(0, 1, 32, 11, "日本語の文字は二つの桝を埋める。");
    // Two cells per colour fill columns 0 to 31 of the 40.
    for (int colour = 0; colour < 16; ++colour) {
        put_text(colour * 2, 2, 2, colour, "##");
        put_text(colour * 2, 3, 2, colour, "\x7F\x7F");
    }
    auto floor = mapped_tile('F', 1);
    auto player = mapped_tile('R', 0);
    auto pile = mapped_tile('K', 0);
    queue_cell(0, 4, floor.first, floor.second, floor.first, floor.second);
    queue_cell(1, 4, player.first, player.second, floor.first, floor.second);
    queue_cell(2, 4, pile.first, pile.second, floor.first, floor.second);
    // Bolt pictures: five steps in five colours.
    for (int i = 0; i < 10; ++i) {
        // For i = 9 the entry is 122, which is 74 past 48: row 1 + 4 and column 10 give bytes 0x85
        // and 0x8A.
        int entry = 48 + 16 * (i % 5) + 1 + i;
        unsigned char a = 0x80 | static_cast<unsigned char>(1 + (entry - 48) / 16);
        unsigned char c = 0x80 | static_cast<unsigned char>((entry - 48) % 16);
        queue_cell(4 + i, 4, a, c, floor.first, floor.second);
    }
    queue_cell(15, 4, 0x80, 0x80, 0x80, 0x80);
    move_terminal_cursor(20, 4);
    set_cursor_visible(1);
    refresh_terminal();
}

}  // namespace

TEST(TestScreen, TextDoubleByteTextEveryColourAndTilesLookAsTheyShould)
{
    int argc = 0;
    char** argv = nullptr;
    ASSERT_TRUE(open_display(&argc, &argv));
    term_window* window = make_drawing_window(1, 40, 6, 8, 16);
    cairo_surface_destroy(window->surface);
    // Cleared so that the wait below ends only when the shown window has a surface of its own.
    window->surface = nullptr;
    graphics_dir = std::string(TEST_BINARY_DIR) + "/lib/xtra/graf";
    graphics_mode = 2;
    ASSERT_TRUE(load_tile_graphics());
    graphics_mode_active = 2;

    window->window_style = window_style_caption;
    // The cells plus 2 pixels of border on each side: 324 x 100.
    window->outer_width = 40 * 8 + 4;
    window->outer_height = 6 * 16 + 4;
    window->resizing = true;  // the picture keeps its cells whatever the size
    window->visible = true;
    ASSERT_EQ(create_platform_window(window, nullptr), 0);
    show_platform_window(window);
    ASSERT_TRUE(pump_until(
        [&] { return window->surface && gtk_widget_get_mapped(window->drawing_area); }, 5000));
    activate_terminal(&window->terminal);
    draw_test_screen();
    pump_for(300);

    GdkPixbuf* shot = take_window_picture(window, window->outer_width, window->outer_height);
    ASSERT_NE(shot, nullptr);
    std::string actual = fresh_test_directory("test-screen") + "/test_screen.png";
    // Saved before the comparison, so a failing run leaves its picture to look at.
    gdk_pixbuf_save(shot, actual.c_str(), "png", nullptr, nullptr);

    if (writing_references()) {
        ASSERT_TRUE(gdk_pixbuf_save(shot, reference_path.c_str(), "png", nullptr, nullptr));
    } else {
        EXPECT_LE(share_of_differing_pixels(shot, reference_path), differing_share_allowed)
            << "the picture taken is " << actual;
    }
    g_object_unref(shot);
    // The platform window goes first, while the record it was created from still exists.
    destroy_platform_window(window);
    free_drawing_window(window);
    release_tile_graphics();
}
