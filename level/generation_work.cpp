/*
 * Keeps the scratch lists and the block map of one level build in a single global record. The four
 * record functions differ only in their list and share append_grid, which does the bounds checks.
 * Call reset_generation_work before each build, or notes of an earlier one remain.
 */
#include "level/generation_work.h"

#include <cstring>

#include "level/level_grids.h"

generation_work_record generation_work;

void reset_generation_work()
{
    // Zeroes the counts and both flags too, so the block dimensions have to be set afterwards.
    std::memset(&generation_work, 0, sizeof generation_work);
    generation_work.block_rows = GEN_BLOCK_ROWS;
    generation_work.block_columns = GEN_BLOCK_COLUMNS;
}

namespace {

bool append_grid(gen_grid* list, int& count, int size, int y, int x)
{
    // A grid outside the level is refused like a full list, which also keeps the casts below in
    // range.
    if (count >= size || !is_level_grid(y, x)) {
        return false;
    }
    list[count].y = static_cast<std::uint8_t>(y);
    list[count].x = static_cast<std::uint8_t>(x);
    count++;
    return true;
}

}  // namespace

bool record_room_centre(int y, int x)
{
    return append_grid(generation_work.room_centres, generation_work.room_count,
                       GEN_ROOM_CENTRES_MAX, y, x);
}

bool record_door_spot(int y, int x)
{
    return append_grid(generation_work.door_spots, generation_work.door_spot_count,
                       GEN_DOOR_SPOTS_MAX, y, x);
}

bool record_wall_piercing(int y, int x)
{
    return append_grid(generation_work.wall_piercings, generation_work.piercing_count,
                       GEN_WALL_PIERCINGS_MAX, y, x);
}

bool record_tunnel_grid(int y, int x)
{
    return append_grid(generation_work.tunnel_grids, generation_work.tunnel_count,
                       GEN_TUNNEL_GRIDS_MAX, y, x);
}

void mark_block_used_at(int y, int x)
{
    if (!is_level_grid(y, x)) {
        return;
    }
    // Integer division picks the block: grid (65, 197) falls in row 5, column 17, the last one.
    generation_work.block_used[y / GEN_BLOCK_SIZE][x / GEN_BLOCK_SIZE] = 1;
}
