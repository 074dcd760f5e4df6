/*
 * Chooses which part of the level the map panel shows. The public movers each work out a wanted
 * top-left grid and pass it to set_map_panel, which clamps it to the level, stores it in
 * player.panel_row and player.panel_col and raises the redraw flags; the other functions can
 * therefore hand over starts that lie outside the level.
 */
#include "level/map_viewport.h"

#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "screens/option_table.h"

namespace {

constexpr int town_height = 22;
constexpr int town_width = 66;

inline bool option(int index)
{
    return player_options.options[index] != 0;
}

bool town_sized_level()
{
    if (!dungeon_defs || !limits_record || player.dungeon >= limits_record->dungeon_count)
        return false;
    return find_zone_for_depth(player.dungeon, player.depth).base_terrain == 0;
}

// A step covers a similar stretch of screen in each tile size: 5 rows of 2 cells or 11 of 1, and 8
// columns of 4 cells, 16 of 2 or 33 of 1.
int row_step()
{
    return double_tile ? 5 : 11;
}
int column_step()
{
    return double_tile && big_tile ? 8 : (double_tile || big_tile) ? 16 : 33;
}

// Whole panels from `start` toward `target`.  A panel of no grids (a
// terminal too small for the map) leaves the start as it is.
int panel_start_containing(int start, int target, int size)
{
    if (size <= 0) return start;
    if (target >= start + size) start += (target - start) / size * size;
    // Rounds up so the target is inside: from start 33 with size 22, target 10 moves back 44 to
    // -11, which set_map_panel then raises to 0.
    if (start > target) start -= (start - target + size - 1) / size * size;
    return start;
}

}  // namespace

int current_level_height()
{
    return town_sized_level() ? town_height : LEVEL_HEIGHT;
}
int current_level_width()
{
    return town_sized_level() ? town_width : LEVEL_WIDTH;
}

bool set_map_panel(int row, int column)
{
    const int highest_row = current_level_height() - visible_rows();
    const int highest_column = current_level_width() - visible_cols();
    if (row > highest_row) row = highest_row;
    // The lower clamp comes second, so a panel larger than the level, with a negative highest
    // start, ends at 0.
    if (row < 0) row = 0;
    if (column > highest_column) column = highest_column;
    if (column < 0) column = 0;
    if (row == player.panel_row && column == player.panel_col) return false;
    player.panel_row = static_cast<std::int16_t>(row);
    player.panel_col = static_cast<std::int16_t>(column);
    player.pending_redraw |= REDRAW_MAP;
    player.pending_window |= WINDOW_OVERVIEW_MAP;
    return true;
}

bool set_map_panel_containing(int y, int x)
{
    int row = panel_start_containing(player.panel_row, y, visible_rows());
    int column = panel_start_containing(player.panel_col, x, visible_cols());
    return set_map_panel(row, column);
}

bool shift_map_panel(int direction)
{
    if (direction < 0 || direction > 9) return false;
    return set_map_panel(player.panel_row + direction_dy[direction] * row_step(),
                         player.panel_col + direction_dx[direction] * column_step());
}

namespace {

// One axis of keep_player_in_panel: the new start of the panel along it.
int keep_axis(int position, int start, int size, int margin, int step, bool centre)
{
    if (centre && position != start + size / 2) return position - size / 2;
    if (position >= start + margin && position < start + size - margin) return start;
    // With start 0, size 22, margin 2 and step 11, position 20 gives (20 - 5) / 11 * 11 = 11, so
    // the panel then shows 11 to 32.
    return (position - step / 2) / step * step;
}

}  // namespace

void keep_player_in_panel()
{
    const bool centre =
        option(OPT_center_player) && (player.run_steps == 0 || !option(OPT_run_avoid_center));
    const int py = player.grid_y;
    const int px = player.grid_x;
    int row = keep_axis(py, player.panel_row, visible_rows(), 2, row_step(), centre);
    int column = keep_axis(px, player.panel_col, visible_cols(), 4, column_step(), centre);
    // The move stands first in the condition because it must happen whatever the options say.
    if (set_map_panel(row, column) && option(OPT_disturb_panel) && !option(OPT_center_player))
        interrupt_player(false);
}
