#pragma once

// The movement commands of the keyboard: walk, jump, run, stay (two pick-up
// variants), search, searching mode and rest.  Each sets `command_energy`
// when it takes time and turns a typed count into repetitions.

// True when a step toward the grid may be tried; otherwise says what is in
// the way.
bool check_walk_blocked(int y, int x);

void walk_or_jump(bool jumping);
void walk_one_step();
void jump_one_step();
void start_running_command();
void stay_in_place(bool pickup);
void stay_default_pickup();
void stay_opposite_pickup();
void search_in_place();
void toggle_searching();
void rest_player();
