#pragma once

#include "monsters/monster_record.h"

// How each race fares on each terrain: whether it can stay there unharmed,
// how it moves onto a grid, and whether it hides in or clings above the
// terrain of the grid it stands on.

// Movement codes of classify_monster_passage.
enum passage_code : int {
    PASSAGE_DEADLY = -1,  // could enter but would not survive (or must swim or fly and cannot)
    PASSAGE_NONE = 0,
    PASSAGE_WALK = 1,
    PASSAGE_FLY = 2,
    PASSAGE_CLIMB = 3,
    PASSAGE_SWIM = 4,
    PASSAGE_DIG = 5,
    PASSAGE_PASS_WALL = 7,
    PASSAGE_OOZE = 8,
    PASSAGE_DEEP = 9,  // moves inside deep or filled terrain
};

// The player is on the top depth of his location, and there by day.
bool on_surface();
bool is_surface_daylight();

// Whether the race stays on the terrain without harm.  A trap terrain costs
// a non-SMART, non-STUPID race one random draw.
bool can_race_endure_terrain(int terrain, int race);

// The race's movement code for the grid.
int classify_monster_passage(int y, int x, int race);

// Sets or clears MARK_ABOVE_GROUND and MARK_HIDDEN for the monster standing
// (or about to stand) on the grid, moving there with the given code.
void update_monster_cover(int y, int x, int code, monster& creature);
