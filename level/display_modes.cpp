/*
 * Holds the map drawing switches, starting as text with single-cell grids.
 */
#include "level/display_modes.h"

int graphics_mode_active = 0;
bool double_tile = false;
bool big_tile = false;
