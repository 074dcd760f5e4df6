#pragma once

// The player's melee attack on the monster standing on a grid: every blow of
// `player.blows` until the monster dies.  The caller has charged the energy.
void strike_monster_at(int y, int x);
