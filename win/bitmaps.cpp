/*
 * Turns BMP files into pictures the windows can draw, keeping both the decoded pixels and a Cairo
 * surface made from them. Loading checks the file's type and size, decodes it, then converts the
 * pixels. A mask loaded the same way can then be worked into the surface of a tile picture,
 * leaving that picture's decoded pixels as they were. An image must be zeroed or hold an earlier
 * picture before it is loaded, since loading starts by releasing what it holds.
 */
#include "win/bitmaps.h"

#include <cstdint>
#include <cstring>

namespace {

// Larger pictures than this are refused before a surface is made for them.
constexpr int LARGEST_SIDE = 16384;

bool is_bmp_file(const char* path)
{
    int width = 0, height = 0;
    // Reads only the file's type and size, so an oversized picture is turned away before the
    // costly decoding.
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path, &width, &height);
    if (!format) return false;
    gchar* name = gdk_pixbuf_format_get_name(format);
    bool bmp = name && std::strcmp(name, "bmp") == 0;
    g_free(name);
    return bmp && width > 0 && height > 0 && width <= LARGEST_SIDE && height <= LARGEST_SIDE;
}

// The decoded pixels as a Cairo surface (premultiplied, native byte order).
cairo_surface_t* surface_from_pixels(GdkPixbuf* pixels)
{
    int width = gdk_pixbuf_get_width(pixels);
    int height = gdk_pixbuf_get_height(pixels);
    int channels = gdk_pixbuf_get_n_channels(pixels);
    bool alpha = gdk_pixbuf_get_has_alpha(pixels);
    // The loops read three colour bytes for each pixel, so fewer channels or wider samples cannot
    // be converted.
    if (gdk_pixbuf_get_bits_per_sample(pixels) != 8 || channels < 3) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, not a null pointer, and even a failed
    // surface has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const guchar* source = gdk_pixbuf_read_pixels(pixels);
    int source_stride = gdk_pixbuf_get_rowstride(pixels);
    unsigned char* target = cairo_image_surface_get_data(surface);
    int target_stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* in = source + static_cast<std::size_t>(y) * source_stride;
        auto* out =
            reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * target_stride);
        for (int x = 0; x < width; ++x, in += channels) {
            // Without alpha there is no fourth byte to read, so the pixel counts as opaque.
            std::uint32_t a = alpha ? in[3] : 255;
            // Scales each colour by its alpha, as ARGB32 requires: red 200 at alpha 128 becomes
            // 200 * 128 / 255 = 100.
            std::uint32_t r = in[0] * a / 255, g = in[1] * a / 255, b = in[2] * a / 255;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool load_bmp_file(term_window* /*window: pictures do not depend on a window here*/,
                   const char* path, dib_image* image)
{
    free_dib_image(image);
    if (!path || !is_bmp_file(path)) return false;
    GError* error = nullptr;
    GdkPixbuf* pixels = gdk_pixbuf_new_from_file(path, &error);
    if (!pixels) {
        g_clear_error(&error);
        return false;
    }
    cairo_surface_t* bitmap = surface_from_pixels(pixels);
    if (!bitmap) {
        g_object_unref(pixels);
        return false;
    }
    // From here the image owns both objects. It is filled only once both exist, so the failures
    // above leave it cleared.
    image->pixels = pixels;
    image->bitmap = bitmap;
    image->width = gdk_pixbuf_get_width(pixels);
    image->height = gdk_pixbuf_get_height(pixels);
    return true;
}

void free_dib_image(dib_image* image)
{
    if (image->bitmap) cairo_surface_destroy(image->bitmap);
    if (image->pixels) g_object_unref(image->pixels);
    *image = {};
}

bool apply_tile_mask(dib_image* tiles, const dib_image& mask)
{
    // The mask is read from its decoded pixels, while the tiles are changed in their surface, so
    // each needs only that half.
    if (!tiles->bitmap || !mask.pixels || tiles->width != mask.width ||
        tiles->height != mask.height)
        return false;
    const guchar* source = gdk_pixbuf_read_pixels(mask.pixels);
    int source_stride = gdk_pixbuf_get_rowstride(mask.pixels);
    int channels = gdk_pixbuf_get_n_channels(mask.pixels);
    cairo_surface_flush(tiles->bitmap);
    unsigned char* target = cairo_image_surface_get_data(tiles->bitmap);
    int target_stride = cairo_image_surface_get_stride(tiles->bitmap);
    for (int y = 0; y < tiles->height; ++y) {
        const guchar* in = source + static_cast<std::size_t>(y) * source_stride;
        auto* out =
            reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * target_stride);
        for (int x = 0; x < tiles->width; ++x, in += channels) {
            // The mask's grey is what shows through: black keeps the tile.
            std::uint32_t grey = (in[0] * 30u + in[1] * 59u + in[2] * 11u) / 100u;
            // Mid-grey 128 gives alpha 127, and a tile's red of 200 then becomes 200 * 127 / 255 =
            // 99.
            std::uint32_t a = 255 - grey;
            std::uint32_t p = out[x];
            std::uint32_t r = ((p >> 16) & 0xFF) * a / 255;
            std::uint32_t g = ((p >> 8) & 0xFF) * a / 255;
            std::uint32_t b = (p & 0xFF) * a / 255;
            // The new alpha replaces the old one, but the colours are scaled from what the surface
            // holds, so a second call would darken them again.
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(tiles->bitmap);
    return true;
}
