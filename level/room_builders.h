#pragma once

#include <cstdint>

// The room builders of dungeon levels and the helpers they share.  Each
// builder gets the centre grid of the blocks `try_room_in_blocks` reserved
// and stays inside them; the room it builds takes record
// `generation_work.room_count + 1` of `level_rooms`.

// Terrain numbers with fixed roles in room building.
// Beside these, floor (1), the secret-door placeholder (48) and the outer
// wall (58) that tunnels may pierce are named with the placement and the
// tunnels.
inline constexpr int TERRAIN_INNER_WALL = 57;
inline constexpr int TERRAIN_INNERMOST_DOOR = 33;  // 33..39

void build_plain_room(int y, int x);
void build_overlapping_rooms(int y, int x);
void build_cross_room(int y, int x);
void build_inner_room(int y, int x);
void build_monster_nest(int y, int x);
void build_monster_pit(int y, int x);

// Chooses the room's chain of description parts from the room file and,
// with variant_room_info, scatters the terrain its parts name.
void decorate_room_by_description(int y, int x);

// Whether a new room is lit at the player's depth (one draw).
bool roll_room_lit();

// Rectangles, inclusive, through terrain changes; grids off the level are
// skipped.
void mark_room_rect(int y1, int x1, int y2, int x2, bool lit);
void fill_rect_terrain(int y1, int x1, int y2, int x2, int terrain);
void outline_rect_terrain(int y1, int x1, int y2, int x2, int terrain);
// The middle column of rows y1..y2 and the middle row of columns x1..x2.
void cross_rect_terrain(int y1, int x1, int y2, int x2, int terrain);
// The middles of the four sides: top, left, bottom, right.
void side_middles_terrain(int y1, int x1, int y2, int x2, int terrain);
// One of those four, drawn.
void random_side_middle_terrain(int y1, int x1, int y2, int x2, int terrain);

// Up to six tries at a free grid within (dy, dx) of (y, x) for an unknown
// trap marker; `place_room_trap_markers` repeats that count times.
void place_room_trap_marker(int y, int x, int dy, int dx);
void place_room_trap_markers(int y, int x, int dy, int dx, int count);

// For each of `count` things, up to eleven tries at a free droppable grid
// near (y, x): gold, an object, or either (gold one time in four).
void place_room_gold(int y, int x, int count);
void place_room_objects(int y, int x, int count);
void place_room_treasure(int y, int x, int count);

// `count` passes of up to nine tries at a free grid beside (y, x) for a
// sleeping random monster with its company, two levels deeper.
void place_room_monsters(int y, int x, int count);

// The kinds a nest or a pit can be, as drawn for the depth.
struct monster_room_kind {
    const char* name;
    int room_kind;             // level_room kind
    int rating;                // added to the level rating once the races are drawn
    char symbols[5];           // race symbols the kind admits; empty: any
    int race_flag;             // monster flag number + 1 the races need; 0 none
    std::uint32_t breath_set;  // dragons: spell word 1 must equal it exactly
};
monster_room_kind choose_nest_kind(int depth);
monster_room_kind choose_pit_kind(int depth);
