#pragma once

// What an effect does to the monster standing on the grid (y, x): its
// resistances by race (breaths count as resistances), side effects, the
// messages the player sees, what he learns of the race, and the damage,
// which may kill.  The projection engine calls it for every affected grid
// holding a monster; traps, missiles, blows and spells call it with
// distance 0.  False at once when nobody stands there or it is the caster.
bool apply_projection_to_monster(int caster, int distance, int y, int x, int damage, int effect);
