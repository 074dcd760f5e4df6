/*
 * Edits a glyph, a colour byte and a character byte, by keys and draws the palette it is picked
 * from. The caller owns the glyph and the visual_edit_state: it gets the palette size from
 * glyph_palette_size, passes each key to handle_visual_edit_key and draws with the same state and
 * size. After a move or a paste the palette's origin is shifted to keep the glyph in view. The
 * clipboard is global, so it outlives any one editor.
 */
#include "screens/glyph_editor.h"

#include <algorithm>

#include "level/level_grids.h"
#include "level/map_display.h"
#include "player/direction_prompt.h"
#include "support/key_codes.h"
#include "support/message_line.h"
#include "support/terminal.h"

std::uint8_t glyph_clipboard_colour;
std::uint8_t glyph_clipboard_character;

namespace {

constexpr int COLOUR_MARGIN = 4;
constexpr int CHARACTER_MARGIN = 10;
constexpr int LOWEST_CHARACTER = -128;
constexpr int HIGHEST_CHARACTER = 127;

// Maps bytes 128 to 255 onto -128 to -1, so they lie to the left of 0 in the palette: 200 becomes
// -56.
int signed_character(std::uint8_t character)
{
    return static_cast<std::int8_t>(character);
}

// Moves the first shown value so that `value` stays `margin` away from both
// edges of a span of `span` values, as far as the span allows.
void follow(int& first, int value, int span, int margin, int lowest)
{
    if (span <= 0) return;
    // A margin over half the span would make the two tests below pull against each other; a span
    // of 5 allows 2 at most.
    margin = std::min(margin, (span - 1) / 2);
    if (value - first < margin) first = value - margin;
    // With first 0, value 8, span 10 and margin 4, only one value is shown after 8, so first
    // becomes 3 and the view ends at 12.
    if (first + span - 1 - value < margin) first = value - (span - 1 - margin);
    // Comes last, so near the low end the margin gives way to the limit.
    first = std::max(first, lowest);
}

void follow_glyph(visual_edit_state& state, int rows, int columns, std::uint8_t colour,
                  std::uint8_t character)
{
    follow(state.top_colour, colour, rows, COLOUR_MARGIN, 0);
    follow(state.left_character, signed_character(character), columns, CHARACTER_MARGIN,
           LOWEST_CHARACTER);
}

}  // namespace

bool handle_visual_edit_key(int key, visual_edit_state& state, int rows, int columns,
                            std::uint8_t* colour, std::uint8_t* character)
{
    switch (key) {
    case 'v':
    case 'V':
        // An open editor refuses a second "v", which would otherwise replace the saved glyph with
        // the edited one.
        if (state.active) return false;
        state.active = true;
        state.saved_colour = *colour;
        state.saved_character = *character;
        // Opens with the glyph five rows down and ten columns in, or nearer the edge at the low
        // ends.
        state.top_colour = std::max(*colour - 5, 0);
        state.left_character = std::max(signed_character(*character) - 10, LOWEST_CHARACTER);
        return true;
    case 'c':
    case 'C':
        glyph_clipboard_colour = *colour;
        glyph_clipboard_character = *character;
        return true;
    case 'p':
    case 'P':
        // Each half is pasted only when it is not 0, so an empty clipboard changes nothing.
        if (glyph_clipboard_colour != 0) *colour = glyph_clipboard_colour;
        if (glyph_clipboard_character != 0) *character = glyph_clipboard_character;
        follow_glyph(state, rows, columns, *colour, *character);
        return true;
    default:
        break;
    }
    if (!state.active) return false;
    if (key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY) {
        state.active = false;
        return true;
    }
    // Goes back to the glyph saved at "v", which also undoes pastes made since.
    if (key == ESCAPE_KEY) {
        *colour = state.saved_colour;
        *character = state.saved_character;
        state.active = false;
        return true;
    }
    int direction = direction_from_key(key);
    if (direction == 0) return false;
    int new_colour = std::clamp(*colour + direction_dy[direction], 0, 255);
    // Clamped as a signed value: a step right from 127 stays there and does not wrap to -128.
    int new_character = std::clamp(signed_character(*character) + direction_dx[direction],
                                   LOWEST_CHARACTER, HIGHEST_CHARACTER);
    *colour = static_cast<std::uint8_t>(new_colour);
    *character = static_cast<std::uint8_t>(new_character);
    follow_glyph(state, rows, columns, *colour, *character);
    return true;
}

// last_row is included: rows 2 to 23 with cells 2 high give 22 / 2 = 11 colours. Where there is no
// room the result is 0, never negative.
void glyph_palette_size(int row, int column, int last_row, int* rows, int* columns)
{
    int cell_width = std::max(map_cell_width(), 1);
    int cell_height = std::max(map_cell_height(), 1);
    int width = active_terminal != nullptr ? active_terminal->width : 80;
    *rows = std::max((last_row - row + 1) / cell_height, 0);
    *columns = std::max((width - column) / cell_width, 0);
}

void draw_glyph_palette(const visual_edit_state& state, int row, int column, int rows,
                        int columns, int colour, int character)
{
    int cell_width = std::max(map_cell_width(), 1);
    int cell_height = std::max(map_cell_height(), 1);
    for (int r = 0; r < rows; r++) {
        int shown_colour = state.top_colour + r;
        // Rows stop before colour 128.
        if (shown_colour >= 128) break;
        for (int c = 0; c < columns; c++) {
            // The cast turns the signed position back into the byte to draw, -56 into 200; codes
            // below 32 leave their cell blank.
            int shown = static_cast<std::uint8_t>(state.left_character + c);
            if (shown < 32) continue;
            int x = column + c * cell_width;
            int y = row + r * cell_height;
            put_char(x, y, shown_colour, shown);
            if (cell_width > 1 || cell_height > 1) draw_tile_extension(x, y, shown_colour, shown);
        }
    }
    // Measured from the same origin as the cells, so the cursor is on the glyph only while the
    // state has followed it.
    int cursor_row = row + (colour - state.top_colour) * cell_height;
    int cursor_column = column + (static_cast<std::int8_t>(character) - state.left_character) *
                                     cell_width;
    place_cursor(cursor_row, cursor_column);
}

const char* glyph_clipboard_prompt()
{
    if (glyph_clipboard_colour != 0 || glyph_clipboard_character != 0)
        return ", 'c', 'p'でペースト";
    return ", 'c'でコピー";
}
