#pragma once

// What an effect does to the player standing on the grid (y, x): element
// harm, timed states, drains, thefts and falls, with the resistances he
// shows or lacks learned about his equipment.  The projection engine calls
// it for every affected grid; traps, monster blows and spells call it with
// distance 0.  False, touching nothing, unless the player stands there and
// the caster is not -1 (his own projection).
bool apply_projection_to_player(int caster, int distance, int y, int x, int damage, int effect);

// Chance in percent by the DEX row of the stat tables that a theft fails.
extern const unsigned char theft_avoidance_by_dex[38];
