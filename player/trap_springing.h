#pragma once

// A trap set off against the player: a placeholder is made concrete, a
// covered trap acts as the terrain it looks like, a trap beside the player
// pulls him onto it, and then either the items lying on a HIT_TRAP grid act
// by their class (a launcher shoots what lies under it, a weapon or missile
// strikes, a device discharges, a scroll, potion, flask or food is used up,
// a rune stone casts) or the terrain's own text, spell or blow does.

// Placeholder traps are redrawn at most this often (picks may cycle).
inline constexpr int PLAYER_TRAP_CHOICE_TRIES = 16;

// The caller has decided that the grid's terrain is a trap.
void spring_trap_at(int y, int x);
