#pragma once

// Changes of the player's stats by effects.

// Raises the current value of a stat (0..5) by the usual gain (more when
// low, less near 18/100) and the maximum with it when it was below; false
// when the stat is already above 18/99, or the index is not a stat.
bool raise_stat(int stat);

// Lowers the current value of a stat by a loss that grows with `amount`
// (never below 3), and with also_max the maximum too (never below the new
// current value); false when nothing changed.
bool lower_stat(int stat, int amount, bool also_max);

// Restores the current value to the maximum; false when it was there.
bool mend_stat(int stat);

// The nexus effect cast by a monster: a teleport (away, or next to the
// monster), a level shift or a swap of two stats; the last two allow a
// saving throw.
void nexus_scramble_player(int monster);
