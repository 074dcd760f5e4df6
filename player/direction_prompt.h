#pragma once

// Asking the player for a direction (keypad digits 1..9).

// A digit key's value; else the last digit of the key's action in the
// current key set; 5 and no digit give 0.
int direction_from_key(int key);

// A repeated answer, else `command_direction`, else asks until a direction
// or escape (false).  Stores the answer in `command_direction` and records
// it for repetition.  Confusion is not applied here.
bool prompt_for_direction(int* direction);

// While confused, 5 always and any other direction three times in four
// become a random one of the eight; true (with "あなたは混乱している。") when
// the direction changed.
bool scramble_direction_if_confused(int* direction);
