#pragma once

#include <cstdint>

// What the player sees at a grid and where it goes on the main terminal.
//
// A glyph is a colour byte and a character byte; when the colour has bit
// 0x80 both bytes name a tile of the graphics mode in effect.  The map panel
// shows the grids from (`player.panel_row`, `player.panel_col`) on; each grid
// takes a block of map_cell_width() x map_cell_height() cells whose first
// cell holds the glyph and whose others are extension cells of a wide tile.

struct grid_glyph {
    std::uint8_t colour;
    std::uint8_t character;
};

inline constexpr std::uint8_t GLYPH_TILE_BIT = 0x80;

// By colour 0..15 (the order of the colour letters).
extern const std::uint8_t dim_colours[16];
extern const std::uint8_t torch_colours[16];

// Map-panel geometry of the main terminal (terminal_windows[0]); 0 grids
// when there is no main terminal or it is too small for any.
int visible_rows();
int visible_cols();
int map_cell_width();   // 4 with double_tile and big_tile, 2 with one, else 1
int map_cell_height();  // 2 with double_tile, else 1
int map_panel_left();   // 13 with show_sidebar, else 0
// The first cell of a grid inside the panel; false for a grid outside it.
bool grid_panel_cell(int y, int x, int* column, int* row);

// The glyph to show at a grid; *terrain gets the terrain's part alone (what
// a tile is drawn over).  Either pointer may be null.
void compute_grid_glyph(int y, int x, grid_glyph* shown, grid_glyph* terrain);

// Hallucination glyphs.
grid_glyph random_monster_glyph();
grid_glyph random_object_glyph();
grid_glyph random_glyph();

// For a grid that has just become seen: known safe, its items noticed, and
// remembered when its terrain or lighting says so.
void remember_seen_grid(int y, int x);

// Queues the grid's glyph at its cells; nothing outside the panel or the
// level.
void redraw_grid(int y, int x);
// Every grid of the panel that lies on the level.
void redraw_map_panel();
// The terminal cursor on the grid's cell; nothing outside the panel.
void move_cursor_to_grid(int y, int x);
// Queues a given glyph at the grid's cells (projection pictures).
void print_glyph_at_grid(int character, int colour, int y, int x);

// The extension cells of the grid whose first cell is (column, row):
// queued with an empty background, or drawn as plain cells (draw_cell).
// Nothing without tile doubling.
void queue_tile_extension(int column, int row, int colour, int character);
void draw_tile_extension(int column, int row, int colour, int character);
