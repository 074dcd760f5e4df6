#pragma once

#include <cstdint>

// The whole level shrunk to the terminal: each screen cell shows the most
// important of the grids that fall into it (by the terrain records' map
// priority).

// The map priority of the first terrain whose current glyph this is; 20
// (above any ordinary terrain) when none is.
int get_glyph_priority(int colour, int character);

// Draws the map with a border into the active terminal; *row and *column get
// the player's cell (both 0 when the terminal is too small for a map).
void draw_reduced_map(int* row, int* column);

// The 'M' command: the map until a key is pressed.
void show_reduced_map();
