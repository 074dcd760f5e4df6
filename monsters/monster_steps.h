#pragma once

#include "monsters/monster_record.h"

// Turning a monster's target grid into one step and carrying it out.

// Inside the level, nobody there (unless allowed) and a movement code above 0.
bool can_monster_enter(int race, int y, int x, bool allow_occupied);

// 0..100: how willing the monster is to step onto the grid; `bash` (may be
// null) is set when it would bash its way in.
int rate_grid_for_monster(const monster& creature, int y, int x, bool* bash);

// A neighbour that gets the monster past an obstacle towards its goal.
bool step_around_obstacle(const monster& creature, int* y, int* x);

// Pushes `other` off its grid to one its race can enter; false when none.
bool shove_monster_aside(monster& creature, monster& other);

// (y, x) is the target on entry and the step on success.
bool choose_monster_step(monster& creature, int* y, int* x, bool fleeing, bool* bash);

void perform_monster_move(int index, int y, int x, bool bash);
