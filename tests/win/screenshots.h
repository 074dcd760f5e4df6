#pragma once

#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "win/front_end.h"

// Pictures of a window as the display shows it, checked against reference
// pictures under tests/win/references.  DURNHAL_WRITE_REFERENCES=1 writes
// the reference instead of checking it.

// The top-left width x height pixels of the window's cell area, read back
// from the display (null when it cannot be read).
GdkPixbuf* take_window_picture(const term_window* window, int width, int height);

// The path of a reference picture by its file name.
std::string reference_picture_path(const char* file_name);

// The share (0 to 1) of pixels of which a channel differs from the reference
// by more than a font's hinting or a driver may make; 1 when the sizes
// differ or the reference cannot be read.
double share_of_differing_pixels(GdkPixbuf* shot, const std::string& reference_path);

// Differences up to this share pass.
inline constexpr double differing_share_allowed = 0.02;

// True when references are being written rather than checked.
bool writing_references();
