/*
 * Holds the storage behind the current level and answers basic questions about it: how far apart
 * two grids are, whether one can be seen from the other, and whether a grid can take a monster or
 * be altered. The arrays are bare global pointers that are indexed directly, so
 * allocate_level_grids has to run before a query that reads a grid. The queries change nothing,
 * and apart from the line of sight test they leave bounds checks to the caller.
 */
#include "level/level_grids.h"

#include <cstdlib>
#include <cstring>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/terrain_flags.h"
#include "objects/item_record.h"
#include "support/runtime.h"

std::uint8_t (*grid_info)[GRID_INFO_ROW_SIZE] = nullptr;
std::int16_t (*grid_terrain)[LEVEL_WIDTH] = nullptr;
std::int16_t (*grid_item)[LEVEL_WIDTH] = nullptr;
std::int16_t (*grid_monster)[LEVEL_WIDTH] = nullptr;
std::uint8_t (*noise_map)[LEVEL_WIDTH] = nullptr;
std::uint8_t (*scent_map)[LEVEL_WIDTH] = nullptr;

grid_key* view_list = nullptr;
int view_count = 0;
grid_key* dynamic_grid_list = nullptr;
int dynamic_grid_count = 0;
std::uint8_t* temp_grid_list = nullptr;

// Static storage starts zeroed, so each record reads as no quest until its depth is set.
quest_record quest_table[QUEST_COUNT];

const std::int16_t direction_dx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
const std::int16_t direction_dy[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
const std::int16_t keypad_directions[9] = {2, 8, 6, 4, 3, 1, 9, 7, 5};
const std::int16_t neighbour_dx[9] = {0, 0, 1, -1, 1, -1, 1, -1, 0};
const std::int16_t neighbour_dy[9] = {1, -1, 0, 0, 1, 1, -1, -1, 0};

namespace {

// T may be a whole row type, which makes the result indexable as [y][x]. The size is in bytes, not
// elements, and the fill relies on allocate_memory not returning on failure.
template <typename T>
T* allocate_zeroed(std::size_t bytes)
{
    void* block = allocate_memory(bytes);
    std::memset(block, 0, bytes);
    return static_cast<T*>(block);
}

// Takes the pointer by reference so that the global itself becomes null rather than a copy of it.
template <typename T>
void release(T*& pointer)
{
    free_memory(pointer);
    pointer = nullptr;
}

}  // namespace

void allocate_level_grids()
{
    // Without this a second call would overwrite the pointers and leak the earlier blocks.
    free_level_grids();
    using info_row = std::uint8_t[GRID_INFO_ROW_SIZE];
    using i16_row = std::int16_t[LEVEL_WIDTH];
    using byte_row = std::uint8_t[LEVEL_WIDTH];
    // The row type carries the width: 66 rows of 256 bytes make one block of 16896, which a
    // grid_key can index as a plain offset.
    grid_info = allocate_zeroed<info_row>(sizeof(info_row) * LEVEL_HEIGHT);
    grid_terrain = allocate_zeroed<i16_row>(sizeof(i16_row) * LEVEL_HEIGHT);
    grid_item = allocate_zeroed<i16_row>(sizeof(i16_row) * LEVEL_HEIGHT);
    grid_monster = allocate_zeroed<i16_row>(sizeof(i16_row) * LEVEL_HEIGHT);
    noise_map = allocate_zeroed<byte_row>(sizeof(byte_row) * LEVEL_HEIGHT);
    scent_map = allocate_zeroed<byte_row>(sizeof(byte_row) * LEVEL_HEIGHT);
    view_list = allocate_zeroed<grid_key>(sizeof(grid_key) * GRID_LIST_SIZE);
    dynamic_grid_list = allocate_zeroed<grid_key>(sizeof(grid_key) * GRID_LIST_SIZE);
    temp_grid_list = allocate_zeroed<std::uint8_t>(2 * GRID_LIST_SIZE);
    view_count = 0;
    dynamic_grid_count = 0;
}

void free_level_grids()
{
    release(grid_info);
    release(grid_terrain);
    release(grid_item);
    release(grid_monster);
    release(noise_map);
    release(scent_map);
    release(view_list);
    release(dynamic_grid_list);
    release(temp_grid_list);
    // The counts must fall with the lists, or a loop up to an old count would read through a null
    // pointer.
    view_count = 0;
    dynamic_grid_count = 0;
}

// The longer leg plus half the shorter, rounded down, so no square root is needed: legs of 5 and 3
// give 5 + 1 = 6.
int grid_distance(int y1, int x1, int y2, int x2)
{
    int dy = std::abs(y2 - y1);
    int dx = std::abs(x2 - x1);
    return dx < dy ? dy + dx / 2 : dx + dy / 2;
}

static inline bool blocks_sight(int y, int x)
{
    return (grid_info[y][x] & GRID_BLOCKS_SIGHT) != 0;
}

bool has_line_of_sight(int y1, int x1, int y2, int x2)
{
    int dy = y2 - y1;
    int dx = x2 - x1;
    int ay = std::abs(dy);
    int ax = std::abs(dx);

    // A grid sees itself and its eight neighbours whatever they hold.
    if (ax < 2 && ay < 2) return true;

    // The walk stays inside the box the two grids span, so two grids on the
    // level keep every read on it.
    if (!is_level_grid(y1, x1) || !is_level_grid(y2, x2)) return false;

    if (dx == 0) {
        int step = dy > 0 ? 1 : -1;
        for (int ty = y1 + step; ty != y2; ty += step) {
            if (blocks_sight(ty, x1)) return false;
        }
        return true;
    }
    if (dy == 0) {
        int step = dx > 0 ? 1 : -1;
        for (int tx = x1 + step; tx != x2; tx += step) {
            if (blocks_sight(y1, tx)) return false;
        }
        return true;
    }

    int sx = dx < 0 ? -1 : 1;
    int sy = dy < 0 ? -1 : 1;

    // A knight's move is seen past its first orthogonal step when that grid
    // is open.
    if (ax == 1 && ay == 2) {
        // The general walk would also test the diagonal grid. For 2 down and 1 right, an open grid
        // straight below is enough here, even with a wall diagonally beside the viewer.
        if (!blocks_sight(y1 + sy, x1)) return true;
    } else if (ay == 1 && ax == 2) {
        if (!blocks_sight(y1, x1 + sx)) return true;
    }

    // Integer scale for the slope: f1 stands for one whole row (or column) of sideways drift and
    // f2 for half of one, the point where the line leaves the current grid.
    int f2 = ax * ay;
    int f1 = 2 * f2;

    // Steps along x. q starts with the drift of half a column and gains m per column. For 3 across
    // and 1 down, f2 = 3, q = 1 and m = 2: (0,1) is tested, q reaches 3, a corner, so the walk
    // moves to (1,2), tests it and arrives.
    if (ax >= ay) {
        int q = ay * ay;
        int m = 2 * q;
        int tx = x1 + sx;
        int ty = y1;
        // Equal only when ax == ay: an exact diagonal meets a corner at once, so the walk starts
        // one row on.
        if (q == f2) {
            ty = y1 + sy;
            q -= f1;
        }
        while (tx != x2) {
            if (blocks_sight(ty, tx)) return false;
            q += m;
            if (q < f2) {
                tx += sx;
            } else if (q > f2) {
                // The line crosses into the next row within this column, so the second grid must
                // be open too before moving on.
                ty += sy;
                if (blocks_sight(ty, tx)) return false;
                q -= f1;
                tx += sx;
            } else {
                // The line passes exactly through a corner: neither grid
                // beside it is in the way.
                ty += sy;
                q -= f1;
                tx += sx;
            }
        }
        return true;
    }

    // The same walk with the axes exchanged, for lines steeper than the diagonal.
    int q = ax * ax;
    int m = 2 * q;
    int ty = y1 + sy;
    int tx = x1;
    if (q == f2) {
        tx = x1 + sx;
        q -= f1;
    }
    while (ty != y2) {
        if (blocks_sight(ty, tx)) return false;
        q += m;
        if (q < f2) {
            ty += sy;
        } else if (q > f2) {
            tx += sx;
            if (blocks_sight(ty, tx)) return false;
            q -= f1;
            ty += sy;
        } else {
            tx += sx;
            q -= f1;
            ty += sy;
        }
    }
    return true;
}

bool is_player_grid_unseen()
{
    return (grid_info[player.grid_y][player.grid_x] & GRID_SEEN) == 0;
}

bool is_open_placement_grid(int y, int x)
{
    const int terrain = grid_terrain[y][x];
    // A player's grid holds -1 in grid_monster, so the test against 0 refuses it as well.
    return terrain_has(terrain, TF_PLACE) && terrain_has(terrain, TF_DROP) &&
           !terrain_has(terrain, TF_PERMANENT) && grid_item[y][x] == 0 && grid_monster[y][x] == 0;
}

bool can_alter_grid(int y, int x)
{
    if (terrain_defs[grid_terrain[y][x]].flags1 & terrain_flag_bit(TF_PERMANENT)) return false;
    // A damaged chain must not hang the game or read past the list, so the
    // walk is bounded by the list itself.
    int steps = 0;
    for (int index = grid_item[y][x]; index > 0 && index < item_list_capacity;
         index = item_list[index].next_in_pile) {
        // An artifact anywhere in the pile protects the grid, not just one on top.
        if (item_list[index].name1 != 0) return false;
        if (++steps >= item_list_capacity) break;
    }
    return true;
}

bool is_quest_depth(int depth)
{
    // Unused quest records have depth 0, so without this the surface would match them.
    if (depth == 0) return false;
    for (const quest_record& quest : quest_table) {
        if (quest.depth == depth) return true;
    }
    return false;
}
