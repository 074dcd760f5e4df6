#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "win/front_end.h"

// Helpers for the drawing tests: a window record that draws into a picture
// of its own (no window on the screen), pixels read back, small BMP files
// written for the loader, and the warnings the code gives.

struct pixel {
    std::uint8_t red, green, blue;
    bool operator==(const pixel&) const = default;
};

// Sets up term_windows[index] with a cell area of columns x rows cells of
// the given size, a 15-pixel font and a picture filled with grey, attaches
// its terminal and activates it.  Also gives the 16 colours their usual
// values.
term_window* make_drawing_window(int index, int columns, int rows, int tile_width, int tile_height);
// Releases what make_drawing_window made.
void free_drawing_window(term_window* window);

pixel pixel_at(const term_window* window, int x, int y);
// Fills the whole picture with one colour.
void fill_picture(term_window* window, pixel colour);

struct box {
    int left, top, right, bottom;  // right and bottom exclusive; empty: right <= left
    bool empty() const { return right <= left || bottom <= top; }
};
// The smallest box around the pixels in the area that are not the colour.
box bounds_of_other_pixels(const term_window* window, box area, pixel colour);

// A bottom-up 24-bit BMP of width x height pixels from a function of (x, y).
bool write_test_bmp(const std::string& path, int width, int height, pixel (*colour)(int x, int y));

// A fresh empty directory under the build tree for one test.
std::string fresh_test_directory(const char* name);

// From now on warnings are kept (Shift-JIS) instead of shown.
void record_warnings();
const std::vector<std::string>& recorded_warnings();
