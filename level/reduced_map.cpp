/*
 * Shrinks the level by scaling every grid's coordinates into a map cell and keeping, per cell, the
 * glyph with the highest priority. One table turns a glyph into its priority and a second
 * remembers the best priority drawn in each cell; both are file-level and refilled on each draw,
 * before the grids are walked. The command wraps the draw in a saved screen and waits for a key.
 */
#include "level/reduced_map.h"

#include <algorithm>
#include <cstring>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "screens/option_table.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr int unranked_priority = 20;
constexpr std::uint8_t border_colour = 1;

int terrain_count()
{
    // 0 while the tables are not loaded, so the loops over terrains simply do not run.
    return terrain_defs && limits_record ? limits_record->terrain_count : 0;
}

// The priorities of every glyph at once, for the many lookups of one map:
// filled from the last terrain to the first so that the first one wins.
std::uint8_t glyph_priorities[256][256];

void rank_glyphs()
{
    // memset serves because the entries are single bytes; higher priorities are capped at 255 for
    // the same reason.
    std::memset(glyph_priorities, unranked_priority, sizeof glyph_priorities);
    for (int t = terrain_count() - 1; t >= 0; t--) {
        const terrain_def& def = terrain_defs[t];
        glyph_priorities[def.colour][def.symbol] =
            static_cast<std::uint8_t>(std::min<int>(def.priority, 255));
    }
}

// The best priority drawn so far in each map cell.
std::uint8_t drawn_priority[LEVEL_HEIGHT][LEVEL_WIDTH];

void draw_glyph(int column, int row, grid_glyph glyph)
{
    queue_cell(column, row, glyph.colour, glyph.character, 0, 0);
    queue_tile_extension(column, row, glyph.colour, glyph.character);
}

// A level coordinate's map cell, on the tile grid when tiles are doubled.
void map_cell(int y, int x, int map_h, int map_w, int rows, int columns, int* r, int* c)
{
    *r = y * map_h / rows;
    *c = x * map_w / columns;
    // A 66-row level on 22 map rows puts row 65 in cell 21, and doubling moves it to 20. Column
    // cell 75 becomes 74, or 72 with big_tile also set.
    if (double_tile) {
        *r &= ~1;
        *c -= *c % (big_tile ? 4 : 2);
    } else if (big_tile) {
        *c &= ~1;
    }
}

}  // namespace

int get_glyph_priority(int colour, int character)
{
    for (int t = 0; t < terrain_count(); t++) {
        const terrain_def& def = terrain_defs[t];
        if (def.colour == colour && def.symbol == character) return def.priority;
    }
    return unranked_priority;
}

void draw_reduced_map(int* row, int* column)
{
    *row = 0;
    *column = 0;
    int width = 0, height = 0;
    get_terminal_size(&width, &height);
    const int rows = current_level_height();
    const int columns = current_level_width();
    const int map_h = std::min(height - 2, rows);
    const int map_w = std::min(width - 2, columns);
    // Leaves before the options below are changed, since nothing on this path would restore them.
    if (map_h < 1 || map_w < 1 || !grid_info) return;

    // The lighting variants would make one terrain look like several.
    std::uint8_t& special_lite = player_options.options[OPT_view_special_lite];
    std::uint8_t& granite_lite = player_options.options[OPT_view_granite_lite];
    const std::uint8_t old_special_lite = special_lite;
    const std::uint8_t old_granite_lite = granite_lite;
    special_lite = 0;
    granite_lite = 0;
    if (active_terminal && active_terminal->notify_screen_saves)
        send_terminal_request(request_drawing_mode, 2);

    clear_terminal();
    queue_cell(0, 0, border_colour, '+', 0, 0);
    queue_cell(map_w + 1, 0, border_colour, '+', 0, 0);
    queue_cell(0, map_h + 1, border_colour, '+', 0, 0);
    queue_cell(map_w + 1, map_h + 1, border_colour, '+', 0, 0);
    for (int c = 1; c <= map_w; c++) {
        queue_cell(c, 0, border_colour, '-', 0, 0);
        queue_cell(c, map_h + 1, border_colour, '-', 0, 0);
    }
    for (int r = 1; r <= map_h; r++) {
        queue_cell(0, r, border_colour, '|', 0, 0);
        queue_cell(map_w + 1, r, border_colour, '|', 0, 0);
    }

    rank_glyphs();
    std::memset(drawn_priority, 0, sizeof drawn_priority);
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < columns; x++) {
            int r, c;
            map_cell(y, x, map_h, map_w, rows, columns, &r, &c);
            grid_glyph glyph;
            compute_grid_glyph(y, x, &glyph, nullptr);
            std::uint8_t priority = glyph_priorities[glyph.colour][glyph.character];
            // Ties keep the grid met first, and a glyph of priority 0 leaves its cell blank.
            if (priority <= drawn_priority[r][c]) continue;
            drawn_priority[r][c] = priority;
            draw_glyph(c + 1, r + 1, glyph);
        }
    }

    int r, c;
    // The position is clamped so that the marker lands inside the border even if it lies off the
    // current level.
    map_cell(std::clamp<int>(player.grid_y, 0, rows - 1),
             std::clamp<int>(player.grid_x, 0, columns - 1), map_h, map_w, rows, columns, &r, &c);
    grid_glyph you = {0, '@'};
    if (monster_defs) you = {monster_defs[0].colour, monster_defs[0].symbol};
    // Drawn after the grids and without a priority test, so no terrain can hide the player.
    draw_glyph(c + 1, r + 1, you);
    *row = r + 1;
    *column = c + 1;

    special_lite = old_special_lite;
    granite_lite = old_granite_lite;
}

void show_reduced_map()
{
    push_screen();
    put_line_at("Please wait...", 0, 0);
    refresh_terminal();
    // Removes the message even when the terminal is too small and draw_reduced_map returns early.
    clear_terminal();
    int row, column;
    draw_reduced_map(&row, &column);
    int width = 0, height = 0;
    get_terminal_size(&width, &height);
    const char* hint = "Hit any key to continue";
    // Comes after the map because on a full-height map this row holds the bottom border. The 23
    // characters start at column 29 of 80.
    put_text_at(hint, height - 1, width / 2 - static_cast<int>(std::strlen(hint)) / 2);
    move_terminal_cursor(column, row);
    read_key();
    pop_screen();
}
