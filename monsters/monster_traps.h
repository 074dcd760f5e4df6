#pragma once

// A trap that a monster sets off (only with "variant_hit_traps"): a
// placeholder is made concrete, a covered trap acts as the terrain it looks
// like, and a trap loaded with an item fires, swings or spends that item at
// the monster; an empty trap uses its own blow.

// Placeholder traps are redrawn at most this often (picks may cycle).
inline constexpr int TRAP_CHOICE_TRIES = 16;

void spring_trap_on_monster(int index, int y, int x);
