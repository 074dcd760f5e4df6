#include "win/fonts.h"

#include <cstring>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "win/drawing_fixture.h"
#include "win/front_end_harness.h"
#include "win/gtk_layer.h"
#include "win/term_slots.h"

namespace {

// Picks a face and size in the font dialog as soon as it shows.
gboolean pick_in_font_dialog(gpointer)
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        if (!GTK_IS_FONT_CHOOSER_DIALOG(at->data) || !gtk_widget_get_visible(GTK_WIDGET(at->data)))
            continue;
        gtk_font_chooser_set_font(GTK_FONT_CHOOSER(at->data), "IPAGothic 18");
        gtk_dialog_response(GTK_DIALOG(at->data), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

}  // namespace

TEST(WindowFonts, AWidthAndHeightInTheRequestAreTheCellElseTheFontIsMeasured)
{
    term_window window{};
    window.font_description.height = 15;
    ASSERT_EQ(create_window_font(&window), 0);
    EXPECT_NE(window.font_handle, nullptr);
    // A Japanese monospace face: a cell is half as wide as it is tall or so.
    EXPECT_GE(window.font_cell_width, 6);
    EXPECT_LE(window.font_cell_width, 9);
    EXPECT_GE(window.font_cell_height, 14);
    EXPECT_LE(window.font_cell_height, 20);
    window.font_description.width = 11;
    window.font_description.height = 21;
    ASSERT_EQ(create_window_font(&window), 0);
    EXPECT_EQ(window.font_cell_width, 11);
    EXPECT_EQ(window.font_cell_height, 21);
    release_window_font(&window);
    EXPECT_EQ(window.font_handle, nullptr);
}

TEST(WindowFonts, AFontChosenInTheDialogBecomesTheRequestAndTheCell)
{
    int argc = 0;
    char** argv = nullptr;
    ASSERT_TRUE(open_display(&argc, &argv));
    term_window* window = make_drawing_window(2, 20, 5, 8, 16);
    window->bizarre = false;
    guint source = g_timeout_add(20, pick_in_font_dialog, nullptr);
    choose_window_font(window);
    g_source_remove(source);
    EXPECT_STREQ(window->font_description.face_name, default_font_name);
    EXPECT_EQ(window->font_description.height, 24);  // 18 points at 96 an inch
    EXPECT_TRUE(window->bizarre);
    EXPECT_EQ(window->tile_width, window->font_cell_width);
    EXPECT_EQ(window->tile_height, window->font_cell_height);
    EXPECT_GT(window->font_cell_height, 20);
    free_drawing_window(window);
}

TEST(WindowFonts, APositiveHeightIsTheWholeCellSoTheLowestRowIsNotLost)
{
    for (int height : {12, 15, 16, 24}) {
        term_window window{};
        window.font_description.height = height;
        ASSERT_EQ(create_window_font(&window), 0) << height;
        EXPECT_LE(window.font_cell_height, height) << height;
        EXPECT_GE(window.font_cell_height, height - 1) << height;  // not made needlessly small
        window.font_description.height = -height;  // the face's own size: as tall as it comes
        ASSERT_EQ(create_window_font(&window), 0) << height;
        EXPECT_GE(window.font_cell_height, height) << height;
        release_window_font(&window);
    }

    // The default request in the default 8 x 15 cell: an underscore, drawn
    // on the lowest row of the face, still shows.
    term_window* window = make_drawing_window(1, 4, 1, 8, 15);
    draw_text_cells(0, 0, 1, 1, "_");
    EXPECT_FALSE(bounds_of_other_pixels(window, {2, 2, 2 + 8, 2 + 15}, {0, 0, 0}).empty());
    free_drawing_window(window);
}
