#pragma once

// The debug look at the grid bits of the map panel ("q").

// Marks the panel's grids that have a chosen grid bit (or, for any other
// key, the grids not remembered), then waits and redraws the panel.
void query_grid_flags();
