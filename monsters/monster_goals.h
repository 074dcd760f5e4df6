#pragma once

#include "monsters/monster_record.h"

// Where a monster wants to go on its turn, and the distances it keeps.

inline constexpr int KEEP_FLEEING = 25;

void set_monster_ranges(monster& creature);
// The scent's age at a grid; -1 outside the level or where there is none.
int get_scent_age(int y, int x);
bool can_follow_scent(const monster& creature);
// A new goal for a town wanderer; without one it stays.
void pick_town_destination(monster& creature);
void follow_noise_or_scent(monster& creature, int* y, int* x);
// Also sets the goal.
bool search_hiding_spot(monster& creature, int* y, int* x);
bool plan_flight(monster& creature, int* y, int* x);
// False: the monster does not move this turn.
bool choose_monster_goal(monster& creature, int* y, int* x, bool* fleeing, bool use_goal);
