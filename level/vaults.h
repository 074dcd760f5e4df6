#pragma once

// Hand-drawn maps of the vault file laid onto the level: the two vault room
// types and the fixed maps of dungeon zones.  A map is rows x columns
// characters, row after row, centred on (cy, cx) with its cell (i, j) on the
// grid (cy - rows / 2 + i, cx - columns / 2 + j); a space leaves its grid
// alone.

// The room builders of vault types 7 and 8.  They pick a record of their
// type, make the room being built (index room count + 1) a vault room and
// stamp the map.  Nothing is built when the vault file holds no record of
// the type.
void build_lesser_vault(int cy, int cx);
void build_greater_vault(int cy, int cx);

// Each of the three below first checks that the text holds rows x columns
// characters and that the whole map lies on the level; when not, nothing is
// written and the answer is false.

// Terrain, doors and traps of a vault map.
bool stamp_vault_map(int cy, int cx, int rows, int columns, const char* text);

// A zone map: floor with walls and doors, nothing else.
bool stamp_zone_map(int cy, int cx, int rows, int columns, const char* text);

// Opens every non-space cell to plain floor (the previous zone's map on the
// first depth of a new zone).
bool carve_zone_map_floor(int cy, int cx, int rows, int columns, const char* text);
