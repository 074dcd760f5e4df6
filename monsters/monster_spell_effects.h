#pragma once

// One monster spell (96..191) carried out at a target grid.  The caster is
// a monster index, or 0 for a trap (its power is the target terrain's).
// False only when a hiding monster was asked to cast; true otherwise, also
// for numbers that do nothing.
bool cast_monster_spell(int caster, int y, int x, int spell);
