/*
 * Marks the grids on the visible panel whose grid_info has the bit named by a key, then redraws
 * the map to remove the marks. A key that names no bit marks the grids without GRID_REMEMBERED
 * instead.
 */
#include "screens/debug_grid_query.h"

#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "support/message_line.h"
#include "support/prompts.h"

namespace {

constexpr int COLOUR_RED = 4;
constexpr int COLOUR_YELLOW = 11;

// The grid bit of a query key, both spellings; 0 for any other key.
std::uint8_t grid_bit_for_key(int key)
{
    static const char digits[] = "01234567";
    static const char letters[] = "mgirsvtw";
    for (int b = 0; b < 8; ++b) {
        // Both strings are in bit order, so '3' and 'r' alike give 1 << 3, which is 8.
        if (key == digits[b] || key == letters[b]) return static_cast<std::uint8_t>(1u << b);
    }
    return 0;
}

}  // namespace

void query_grid_flags()
{
    int key = 0;
    if (!prompt_for_key("Debug Command Query: ", &key)) return;
    const std::uint8_t bit = grid_bit_for_key(key);
    for (int y = player.panel_row; y < player.panel_row + visible_rows(); ++y) {
        for (int x = player.panel_col; x < player.panel_col + visible_cols(); ++x) {
            // The level's outer wall is never marked.
            if (y < 1 || y > 64 || x < 1 || x > 196) continue;
            const std::uint8_t info = grid_info[y][x];
            const bool qualifies = bit ? (info & bit) != 0 : (info & GRID_REMEMBERED) == 0;
            if (!qualifies) continue;
            const bool blocks = (info & GRID_BLOCKS_SIGHT) != 0;
            // The player's own grid keeps '@' even when it blocks sight; the colour still shows
            // the blocking.
            const int glyph = (y == player.grid_y && x == player.grid_x) ? '@' : blocks ? '#' : '*';
            print_glyph_at_grid(glyph, blocks ? COLOUR_RED : COLOUR_YELLOW, y, x);
        }
    }
    show_message("Press any key.");
    // Flushing the message comes before the redraw, which would otherwise wipe the marks before
    // they could be read.
    flush_message_line();
    redraw_map_panel();
}
