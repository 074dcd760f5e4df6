#pragma once

#include "win/front_end.h"

// One font per window, made from its font request.

// The face the windows use for "ＭＳ ゴシック" or an empty request.
extern const char* const stand_in_font_face;

// Releases the old font and makes one from the request; 1 when that fails.
// A positive request height is the height of the whole cell (the face is
// sized to fit it), a negative one the face's own size.  The font cell is
// the request's width and height when both are given, else the font's
// measured average character width and height.
int create_window_font(term_window* window);
void release_window_font(term_window* window);

// The font dialog (monospace faces only) from the current request; a chosen
// font makes the window bizarre, gives its cell the font cell and resizes it.
void choose_window_font(term_window* window);

// Resizes the existing window to its computed outer size and repaints it.
void apply_window_size(term_window* window);
