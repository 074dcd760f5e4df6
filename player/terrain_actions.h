#pragma once

#include "objects/item_record.h"

// Actions on the grid next to the player (or under him when the terrain
// holds him): open or unlock, close, tunnel, disarm, bash, alter (the one
// of disarm, open or tunnel the grid offers) and spike or set a trap.  An
// action is a terrain flag number; the grid offers it when the terrain it
// looks like has that flag.

// Whether the grid offers the action; says why not when it does not.
bool check_terrain_action(int y, int x, int action);

// How many remembered neighbours offer the action (south, north, east,
// west, south-east, south-west, north-east, north-west); y and x receive the
// last one found.
int count_action_neighbours(int* y, int* x, int action);

// The keypad direction from the player to the grid.
int direction_to_grid(int y, int x);

// The grid routines: true when the attempt failed in a way worth repeating.
bool unlock_or_open_at(int y, int x);
bool close_at(int y, int x);
bool dig_at(int y, int x);
bool disarm_or_arm_at(int y, int x, bool disarm);
bool bash_at(int y, int x);

// The commands: o c T D B + j.
void open_adjacent();
void close_adjacent();
void tunnel_adjacent();
void disarm_adjacent();
void bash_adjacent();
void alter_adjacent();
void set_trap_adjacent();

// The item's real flags include THROWING.
bool test_throwing_flag(const item& object);
