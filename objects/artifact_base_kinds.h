#pragma once

// The base kind of a rebuilt artifact: a class by a roll of 0 to 99, a kind
// of the class by a roll about the artifact's level.

// The sval of the class's kind for the level roll g; for headgear and body
// armour the tval too (both in/out).  -1 for a tval that is no class.
int base_sval_for_roll(int& tval, int g);

// Draws the class and kind, lays the kind's fields over the slot's
// artifact and raises its bonuses; ends the program when the object data
// lacks the kind.
void choose_artifact_base_kind(int slot);
