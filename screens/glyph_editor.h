#pragma once

#include <cstdint>

// The glyph editor of the knowledge browsers: a palette of colours by
// characters, and a clipboard that one browser fills and another pastes
// from.

// Where an editor stands: whether it is open, the palette's top colour and
// left character, and the glyph to give back on ESC.
struct visual_edit_state {
    bool active;
    int top_colour;
    int left_character;  // a signed character, -128..127
    std::uint8_t saved_colour;
    std::uint8_t saved_character;
};

// Kept for the whole run; both 0 until something is copied.
extern std::uint8_t glyph_clipboard_colour;
extern std::uint8_t glyph_clipboard_character;

// Applies one key to the glyph (colour, character) with a palette of `rows`
// colours by `columns` characters; true when the editor used the key.
// Outside the editor only "v", "c" and "p" are used; inside it also ENTER,
// CR, ESC and the directions.
bool handle_visual_edit_key(int key, visual_edit_state& state, int rows, int columns,
                            std::uint8_t* colour, std::uint8_t* character);

// How many colours and characters fit from (row, column) to `last_row` and
// the right edge of the active terminal, with the map's cell size.
void glyph_palette_size(int row, int column, int last_row, int* rows, int* columns);

// Draws the palette from (row, column) and puts the cursor on the glyph's
// cell.
void draw_glyph_palette(const visual_edit_state& state, int row, int column, int rows,
                        int columns, int colour, int character);

// The prompt's clipboard part: ", 'c', 'p'でペースト" with a glyph held,
// else ", 'c'でコピー".
const char* glyph_clipboard_prompt();
