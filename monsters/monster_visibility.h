#pragma once

// Whether the player sees or senses each monster (`visible`) and sees it
// with his eyes (MARK_IN_VIEW), with what the race lore learns on the way.

// With full the monster's `distance` is recomputed first.  Nothing for an
// index outside the list or a free slot.
void refresh_monster_visibility(int index, bool full);

// The same for every live monster, from index 1 up.
void refresh_all_monster_visibility(bool full);
