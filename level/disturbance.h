#pragma once

// Stopping whatever the player does over several turns, and choosing the
// monster and race the health bar and the recall window follow.

// Ends a repeated command, resting and running; with stop_searching it also
// ends searching mode.  The second argument is accepted and ignored.
void interrupt_player(bool stop_searching, int unused = 0);

// Monster index (0 none) whose health bar is shown.
void track_monster_health(int monster_index);

// Race index (0 none) shown in the monster-recall window.
void track_monster_race(int race_index);
