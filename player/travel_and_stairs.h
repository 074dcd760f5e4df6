#pragma once

#include <cstdint>

// Leaving the level: staircases, the passage at the bottom of a dungeon and
// travel across the surface.  Each only changes the location and depth and
// sets `leaving`; the game loop builds the next level.

void climb_up_stairs();
void climb_down_stairs();
void travel_to_location();

// A travel list entry is a reachable location number, or the complement
// (-n - 1) of one that is shown but cannot be reached from here.
void draw_travel_menu(const std::int16_t* list, int count, int row, int column);
