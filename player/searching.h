#pragma once

// Searching the grids around the player for secret terrain.

// The grid's secret terrain shows its true form (the SECRET action).
void reveal_secret_terrain(int y, int x);

// One search: a radius and a chance by the searching skill, over the grids
// in sight of the player.
void search_nearby_grids();
