#pragma once

// Moving the map panel: the part of the level the main terminal shows, from
// its top-left grid (`player.panel_row`, `player.panel_col`) on, sized by
// visible_rows() and visible_cols() (level/map_display.h).

// The size of the current level: 66 x 198, or 22 x 66 for a town-type zone.
int current_level_height();
int current_level_width();

// Makes (row, column) the panel's top-left grid, clamped to the level; true
// (with REDRAW_MAP and WINDOW_OVERVIEW_MAP raised) when the panel moved.
bool set_map_panel(int row, int column);

// Moves the panel by whole panels until it holds the grid.
bool set_map_panel_containing(int y, int x);

// Moves the panel by one step in a keypad direction.
bool shift_map_panel(int direction);

// Recentres or scrolls the panel around the player (UPDATE_PANEL and the
// arrival on a level).
void keep_player_in_panel();
