#pragma once

// Changes of the player's stats by effects.

// Raises the current value of a stat (0..5) by the usual gain (more when
// low, less near 18/100) and the maximum with it when it was below; false
// when the stat is already above 18/99, or the index is not a stat.
bool raise_stat(int stat);
