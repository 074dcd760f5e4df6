/*
 * Resets the room records and the block map that indexes them, and finds the room index for a
 * grid.
 */
#include "level/level_rooms.h"

#include <cstring>

#include "level/level_grids.h"

level_room level_rooms[LEVEL_ROOM_COUNT];
std::uint8_t room_map[ROOM_MAP_ROWS][ROOM_MAP_COLUMNS];

void clear_level_rooms()
{
    std::memset(room_map, 0, sizeof(room_map));
    for (level_room& room : level_rooms) {
        room.kind = 0;
        room.flags = 0;
        for (std::int16_t& part : room.parts) {
            part = -1;
        }
    }
}

int room_at_grid(int y, int x)
{
    if (!is_level_grid(y, x)) {
        return 0;
    }
    int room = room_map[y / ROOM_BLOCK_SIZE][x / ROOM_BLOCK_SIZE];
    // An index beyond the records gives 0, as does a grid off the level.
    return room < LEVEL_ROOM_COUNT ? room : 0;
}
