#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <cairo.h>

#include "win/front_end.h"

// A bitmap read from a file: the decoded pixels and the picture the windows
// draw from.  GdkPixbuf decodes the file and checks its headers.
struct dib_image {
    GdkPixbuf* pixels;        // as decoded; null when empty or let go
    cairo_surface_t* bitmap;  // the same pixels, ready to draw; null likewise
    int width;
    int height;
};

// Reads a BMP file (Windows info header or OS/2 core header).  False on any
// failure, with nothing left allocated and the image cleared.
bool load_bmp_file(term_window* window, const char* path, dib_image* image);
// Releases what the image holds and clears it.
void free_dib_image(dib_image* image);

// Gives the picture of tiles the alpha of a mask: black in the mask is
// opaque, white transparent.  The two must be the same size; false otherwise.
bool apply_tile_mask(dib_image* tiles, const dib_image& mask);
