/*
 * Checks the lookup from level grids to room records through the block map, and the reset of both.
 */
#include "level/level_rooms.h"

#include <gtest/gtest.h>

TEST(RoomAtGrid, BlocksOfElevenAndEntriesBeyondTheRecords)
{
    clear_level_rooms();
    room_map[0][0] = 3;
    room_map[1][2] = 7;
    room_map[5][17] = LEVEL_ROOM_COUNT;  // more rooms than records

    EXPECT_EQ(room_at_grid(10, 10), 3);
    EXPECT_EQ(room_at_grid(11, 10), 0);
    // Dividing by 11 takes (11, 22) to block (1, 2); (21, 32) is the last grid of that same block,
    // while (65, 197) falls in [5][17].
    EXPECT_EQ(room_at_grid(11, 22), 7);
    EXPECT_EQ(room_at_grid(21, 32), 7);
    EXPECT_EQ(room_at_grid(65, 197), 0);
    EXPECT_EQ(room_at_grid(-1, 0), 0);
    EXPECT_EQ(room_at_grid(66, 0), 0);
}

TEST(ClearLevelRooms, LeavesEveryRecordWithoutParts)
{
    level_rooms[4].kind = 14;
    level_rooms[4].flags = ROOM_SEEN | ROOM_ICKY;
    level_rooms[4].parts[0] = 12;
    room_map[2][3] = 4;
    clear_level_rooms();
    EXPECT_EQ(level_rooms[4].kind, 0);
    EXPECT_EQ(level_rooms[4].flags, 0);
    EXPECT_EQ(level_rooms[4].parts[0], -1);
    EXPECT_EQ(room_map[2][3], 0);
}
