#pragma once

// The glyph a projection shows at each step of its travel and on each blast
// grid: an entry of the extra-glyph table (screens/pref_file.h) chosen by the
// step's direction and the effect's colour class.

// Colour class 1 to 15 of an effect type (1 for every type without its own).
int map_effect_to_bolt_colour(int effect);

// The picture for a step from (y1, x1) to (y2, x2); the same grid twice is a
// blast or beam grid.  Colour << 8 | character.
int pick_bolt_picture(int y1, int x1, int y2, int x2, int effect);
