#pragma once

// Asking the player for a direction (keypad digits 1..9, 5 = the target).

// A digit key's value; else the last digit of the key's action in the
// current key set; 5 and no digit give 0.
int direction_from_key(int key);

// The keypad direction from the first grid toward the second (5 for the
// same grid).
int direction_between(int y1, int x1, int y2, int x2);

// A repeated answer, else `command_direction`, else asks until a direction
// or escape (false).  Stores the answer in `command_direction` and records
// it for repetition.  Confusion is not applied here.
bool prompt_for_direction(int* direction);

// The same for aimed actions, where 5 (also "*", "t", ".", "0") means the
// target and "*" chooses one.  A repeated 5 counts only while the target is
// valid.  A confused player's aim is always drawn at random.
bool prompt_for_aim_direction(int* direction);

// While confused, 5 always and any other direction three times in four
// become a random one of the eight; true (with "あなたは混乱している。") when
// the direction changed.
bool scramble_direction_if_confused(int* direction);
