// After a window changes its cells (narrower or wider tiles, a resize), no
// pixel on the screen shows a glyph the terminal does not hold.

#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/menus.h"
#include "win/screenshots.h"

namespace {

// Lit pixels of the cell area that lie outside every cell holding a glyph.
int stray_pixels(const term_window& window)
{
    int width = gtk_widget_get_allocated_width(window.drawing_area);
    int height = gtk_widget_get_allocated_height(window.drawing_area);
    GdkPixbuf* shot = take_window_picture(&window, width, height);
    if (!shot) return -1;
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    int stride = gdk_pixbuf_get_rowstride(shot);
    int channels = gdk_pixbuf_get_n_channels(shot);
    const terminal_record& t = window.terminal;
    int stray = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
            const guchar* at = pixels + y * stride + x * channels;
            if (at[0] < 64 && at[1] < 64 && at[2] < 64) continue;
            int column = (x - window.border_left) / window.tile_width;
            int row = (y - window.border_top) / window.tile_height;
            bool in_cells = x >= window.border_left && y >= window.border_top && column < t.width &&
                            row < t.height;
            if (in_cells && t.current_grid.character_plane[row][column] != ' ') continue;
            ++stray;
        }
    }
    g_object_unref(shot);
    return stray;
}

class ResizeLeftovers : public testing::Test {
protected:
    void SetUp() override
    {
        program = make_program_home("resize-leftovers");
        answer_message_boxes();
        ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
        ASSERT_TRUE(pump_until(
            [] { return gtk_widget_get_mapped(term_windows[0].window_handle) != 0; }, 5000));
        // Every cell lit, so that any old glyph left behind shows.
        clear_terminal();
        std::string row(80, 'W');
        for (int y = 0; y < 24; ++y) put_text(0, y, 80, 1, row.c_str());
        refresh_terminal();
        pump_for(300);
    }

    std::string program;
};

}  // namespace

TEST_F(ResizeLeftovers, NarrowerTilesLeaveNoOldGlyphsInTheNewCells)
{
    term_window& main = term_windows[0];
    for (int i = 0; i < 4; ++i) handle_menu_command(menu_window_tile_narrower);
    EXPECT_EQ(main.tile_width, 4);
    EXPECT_TRUE(pump_until([&] { return stray_pixels(main) == 0; }, 3000))
        << stray_pixels(main) << " in " << int{main.columns} << " columns";
}

TEST_F(ResizeLeftovers, ShorterTilesAndASmallerWindowLeaveNoOldGlyphs)
{
    term_window& main = term_windows[0];
    for (int i = 0; i < 5; ++i) handle_menu_command(menu_window_tile_shorter);
    pump_for(300);
    gtk_window_resize(GTK_WINDOW(main.window_handle), 90 * 8 + 4, 30 * 10 + 4);
    EXPECT_TRUE(pump_until([&] { return stray_pixels(main) == 0; }, 3000))
        << stray_pixels(main) << " in " << int{main.columns} << "x" << int{main.rows};
}

// A paint of a small area may be the refresh that carries a whole-screen
// clear (a game starting from the menu clears its screen, then the closing
// menu exposes the menu bar's corner): the clear must reach all of it.
TEST_F(ResizeLeftovers, AClearCarriedByASmallPaintReachesTheWholeWindow)
{
    term_window& main = term_windows[0];
    clear_terminal();
    gtk_widget_queue_draw_area(main.drawing_area, 0, 0, 16, 16);
    EXPECT_TRUE(pump_until([&] { return stray_pixels(main) == 0; }, 3000)) << stray_pixels(main);
}
