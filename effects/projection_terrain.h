#pragma once

// What a projection does to the terrain of a grid and to the items lying on
// it, and the instant flash of a fiery or bright projection's source.

// Lights the grid up for an instant: an unseen grid in view is remembered,
// and a monster standing there shows itself unless it stays invisible to
// the player or hides.  True when the grid is in view.
bool flash_reveal_grid(int y, int x);

// The terrain of the grid reacts to the effect (burns, melts, freezes,
// shatters, opens, closes, is bridged, raised, lowered, lit or darkened).
// The distance is not used.  True when the player saw a change.
bool apply_projection_to_terrain(int caster, int distance, int y, int x, int damage, int effect);

// Every item lying on the grid reacts: destroyed (its grid reacting in turn),
// or resisting and teaching the player that it resists.  The caster and the
// damage are not used.  True when an affected item had been noticed.
bool apply_projection_to_floor_items(int caster, int distance, int y, int x, int damage, int effect);
