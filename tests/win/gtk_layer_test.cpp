#include "win/gtk_layer.h"

#include <gtest/gtest.h>

#include "win/front_end_harness.h"

TEST(TextConversion, ShiftJisAndUtf8RoundTripAndBadBytesBecomeQuestionMarks)
{
    // clang-format off
    struct { const char* sjis; const char8_t* utf8; } cases[] = {
        {"abc", u8"abc"},
        {"ソ表", u8"ソ表"},          // trail bytes 0x5C and 0x5C ("\")
        {"ポ|", u8"ポ|"},
        {"\xB1\xB2", u8"ｱｲ"},        // half-width katakana, one byte each
        {"ＭＳ ゴシック", u8"ＭＳ ゴシック"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(sjis_to_utf8(c.sjis), utf8(c.utf8)) << c.sjis;
        EXPECT_EQ(utf8_to_sjis(utf8(c.utf8).c_str()), c.sjis) << c.sjis;
    }
    EXPECT_EQ(sjis_to_utf8("a\x81"), "a?");  // cut-off double-byte character
    EXPECT_EQ(sjis_to_utf8("\xFF"
                           "b"),
              "?b");
    const char* no_shift_jis_form =
        "a\xF0\x9F\x98\x80"
        "b";  // an emoji
    EXPECT_EQ(utf8_to_sjis(no_shift_jis_form), "a?b");
    EXPECT_EQ(utf8_to_sjis("a\xC3"), "a?");
    EXPECT_EQ(sjis_to_utf8(nullptr), "");
}

TEST(WindowDrawing, WhatWasDrawnIsOnTheScreenBeforeAPause)
{
    std::string program = make_program_home("layer-present");
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
    term_window& main = term_windows[0];
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(main.drawing_area) != 0; }, 5000));
    pump_for(200);

    // clang-format off
    auto pixel_on_screen = [&] {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(main.drawing_area), 1, 1, 1, 1);
        if (!shot) return std::string("none");
        const guchar* p = gdk_pixbuf_read_pixels(shot);
        char text[16];
        std::snprintf(text, sizeof text, "%02x%02x%02x", p[0], p[1], p[2]);
        g_object_unref(shot);
        return std::string(text);
    };
    // clang-format on
    // In the border, where no cell is drawn again when the window is painted.
    cairo_t* cr = begin_window_drawing(&main);
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    end_window_drawing(&main, cr, 0, 0, 2, 2);
    EXPECT_NE(pixel_on_screen(), "ff0000");  // nothing shown yet without the event loop

    present_window_drawing();
    EXPECT_EQ(pixel_on_screen(), "ff0000");
    pump_for(300);
    EXPECT_EQ(pixel_on_screen(), "ff0000") << "after pump";
}
