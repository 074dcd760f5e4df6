/*
 * Takes pictures of a window's drawing area and measures how far one differs from a stored PNG. A
 * test passes the picture and the path from reference_picture_path to share_of_differing_pixels,
 * while writing_references tells whether the environment asks for new references.
 */
#include "win/screenshots.h"

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>

namespace {

constexpr int channel_tolerance = 64;

}  // namespace

// Returns null when there is no drawing area or it is not realized yet. The caller owns the
// picture and must release it with g_object_unref.
GdkPixbuf* take_window_picture(const term_window* window, int width, int height)
{
    if (!window->drawing_area) return nullptr;
    GdkWindow* area = gtk_widget_get_window(window->drawing_area);
    if (!area) return nullptr;
    return gdk_pixbuf_get_from_window(area, 0, 0, width, height);
}

std::string reference_picture_path(const char* file_name)
{
    return std::string(TEST_SOURCE_DIR) + "/tests/win/references/" + file_name;
}

// The result runs from 0.0 to 1.0; an unreadable reference or another size counts as wholly
// different. With 5 differing pixels in 10 by 10 it is 0.05.
double share_of_differing_pixels(GdkPixbuf* shot, const std::string& reference_path)
{
    cairo_surface_t* reference = cairo_image_surface_create_from_png(reference_path.c_str());
    int width = gdk_pixbuf_get_width(shot), height = gdk_pixbuf_get_height(shot);
    if (cairo_surface_status(reference) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(reference) != width ||
        cairo_image_surface_get_height(reference) != height) {
        cairo_surface_destroy(reference);
        return 1.0;
    }
    cairo_surface_flush(reference);
    const unsigned char* ref = cairo_image_surface_get_data(reference);
    int ref_stride = cairo_image_surface_get_stride(reference);
    const guchar* pix = gdk_pixbuf_read_pixels(shot);
    int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pix + y * stride + x * channels;
            // Cairo keeps a pixel as one native 32-bit number with red in bits 16 to 23:
            // 0x00FF8040 gives 255, 128 and 64.
            std::uint32_t r = reinterpret_cast<const std::uint32_t*>(ref + y * ref_stride)[x];
            int dr = std::abs(p[0] - static_cast<int>((r >> 16) & 0xFF));
            int dg = std::abs(p[1] - static_cast<int>((r >> 8) & 0xFF));
            int db = std::abs(p[2] - static_cast<int>(r & 0xFF));
            // One channel is enough, and a difference of exactly 64 still passes.
            if (dr > channel_tolerance || dg > channel_tolerance || db > channel_tolerance)
                ++differing;
        }
    cairo_surface_destroy(reference);
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

bool writing_references()
{
    const char* write = std::getenv("DURNHAL_WRITE_REFERENCES");
    return write && std::strcmp(write, "1") == 0;
}
