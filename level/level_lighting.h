#pragma once

// Level-wide lighting and mapping: the map around the panel, lighting or
// forgetting the whole level, and the surface between day and night.

// Remembers the lasting terrain in and a little around the map panel.
void reveal_nearby_area();

// Lights and maps the whole level (and notices every item on the floor).
void light_whole_level();

// Forgets the whole map and every item on the floor.
void forget_whole_level();

// Daylight on the OUTSIDE grids and their neighbours, or night's darkness;
// at level creation, dawn and dusk.
void light_surface_level(bool is_day);
