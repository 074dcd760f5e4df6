#pragma once

// Projections the player launches from his own grid in a keypad direction
// (1..9).  Direction 5 means the current target while it is valid; 0, or 5
// without a valid target, aims at the player's own grid.  The caster is
// always the player casting (-1), so nothing launched here hurts him.  Each
// returns whether the player noticed anything.

bool launch_ball(int effect, int direction, int damage, int radius);
bool launch_cloud(int effect, int direction, int damage, int radius);
bool launch_aimed(int effect, int direction, int damage, int flags);
bool launch_bolt(int effect, int direction, int damage);
bool launch_beam(int effect, int direction, int damage);
// A beam when random_below(100) is below the chance, else a bolt.
bool launch_bolt_or_beam(int chance, int effect, int direction, int damage);
// A radius-1 blast on the adjacent grid.
bool burst_adjacent(int effect, int direction, int damage);
// The effect on the monster standing on the adjacent grid.
bool strike_adjacent(int effect, int direction, int damage);
