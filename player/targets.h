#pragma once

// The player's target: a monster or a grid, held in the target fields of
// `player` and never saved.  Also the words by which the look line tells
// how a monster fares.

// A live, visible monster in the line of fire while the player is not
// hallucinating.
bool is_monster_targetable(int index);

// False without a target; a grid target always holds; a monster target
// holds while targetable, and its grid fields then follow the monster.
bool is_target_valid();

// A targetable monster becomes the target; anything else (0 included)
// clears all four target fields.
void set_target_monster(int index);

// Inside rows 1..64 and columns 1..196 the grid becomes the target; any
// other grid clears the target.
void choose_target_grid(int y, int x);

// How hurt a monster looks, as a short word or as the end of a sentence;
// undead, demons and the deep dwellers take the words of things.
const char* describe_monster_wounds(int index, bool short_form);

// The short wound word followed by ",睡眠", ",混乱", ",恐怖", ",朦朧" as they
// apply.  The text lives in one shared buffer, valid until the next call.
const char* describe_monster_state_for_look(int index);
