#pragma once

// Moving the player one grid, and running: repeated steps that follow
// corridors and cross rooms until something worth stopping for appears.

// Directions clockwise from down-left, twice; `run_cycle_home[d]` is the
// position of direction d in the second half.
extern const int run_cycle[17];
extern const int run_cycle_home[10];

// True when the terrain under the player does not let him step away (the
// turn is then spent); the direction becomes 0.
bool check_held_by_terrain(int* direction);

// One step; jumping means no extra pick-up.
void step_player(int direction, bool jumping);

void begin_running(int direction);
// True: the run stops here.
bool test_run_stop();
// A direction starts a run (a count limits its steps, else 1000); 0 goes
// on with the current run.  Direction 5 or one outside 0..9 does nothing.
void advance_running(int direction);

// The name of a terrain's mimic, for messages.
const char* terrain_mimic_name(int terrain);
