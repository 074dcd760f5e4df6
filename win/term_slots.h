#pragma once

#include "win/front_end.h"

// The operation slots of the windows' terminals: they draw text, blank cells,
// tiles and the cursor frame on the window of the active terminal and answer
// the terminal's requests.  Also the whole-level tile map of the main window.

// The colour of the cursor frame (colour 11 when the windows are created).
extern colour_reference cursor_brush;
// The pattern byte 127 is painted with; null until created.
extern cairo_pattern_t* wall_pattern_brush;

// Makes the cursor brush from colour 11 and the wall pattern; releases them
// (and the glyphs kept for drawing text).
void create_drawing_brushes();
void free_drawing_brushes();

// Starts the window's terminal and fills its slots.  0 on success.
int attach_terminal_hooks(term_window* window);

int ignore_user_action(int number);
int handle_terminal_request(int code, int value);
int draw_cursor_frame(int column, int row);
int draw_wide_cursor_frame(int column, int row);
int wipe_window_cells(int column, int row, int count);
int draw_text_cells(int column, int row, int count, int colour, const char* bytes);
int draw_tile_cells(int column, int row, int count, const unsigned char* attributes,
                    const unsigned char* characters, const unsigned char* tile_attributes,
                    const unsigned char* tile_characters);

// Painting: the whole terminal (or the tile map in drawing mode 3), or the
// cells from (left, top) to (right, bottom).
void redraw_window_terminal(term_window* window);
// Paints black the strips right of and below the cells that a window larger
// than its cells leaves, where glyphs drawn with an earlier cell size would
// otherwise stay.
void wipe_outside_cells(term_window* window);
void redraw_window_region(term_window* window, int left, int top, int right, int bottom);

// The tile map of the whole level on the main window (menu 440): needs an
// active graphics mode; waits for one key.
void draw_level_tile_map();
void show_level_tile_map();
