/*
 * Checks that the generator's work lists refuse entries once full or off the level, and that a
 * reset empties them. All lists share the global generation_work, so the test resets it first.
 */
#include "level/generation_work.h"

#include <gtest/gtest.h>

TEST(GenerationWork, ListsStopAtTheirSizeAndResetEmpties)
{
    reset_generation_work();
    struct list_case {
        bool (*record)(int, int);
        const int* count;
        int size;
    };
    const list_case cases[] = {
        {record_room_centre, &generation_work.room_count, GEN_ROOM_CENTRES_MAX},
        {record_door_spot, &generation_work.door_spot_count, GEN_DOOR_SPOTS_MAX},
        {record_wall_piercing, &generation_work.piercing_count, GEN_WALL_PIERCINGS_MAX},
        {record_tunnel_grid, &generation_work.tunnel_count, GEN_TUNNEL_GRIDS_MAX},
    };
    for (const list_case& c : cases) {
        // The same grid is recorded every time, so duplicates take up room like other entries.
        for (int i = 0; i < c.size; i++) ASSERT_TRUE(c.record(65, 197));
        EXPECT_FALSE(c.record(1, 1));
        EXPECT_EQ(*c.count, c.size);
    }
    // A grid off the level is never noted.
    generation_work.room_count = 0;
    // The count was just zeroed, so only the position can cause the refusal.
    EXPECT_FALSE(record_room_centre(66, 0));
    EXPECT_FALSE(record_room_centre(0, 198));
    EXPECT_EQ(generation_work.room_count, 0);

    mark_block_used_at(65, 197);
    mark_block_used_at(-1, 3);
    // Six by 18 blocks over 66 by 198 grids makes each 11 square: 65 / 11 = 5 and 197 / 11 = 17.
    EXPECT_EQ(generation_work.block_used[5][17], 1);
    generation_work.pit_built = 1;
    reset_generation_work();
    EXPECT_EQ(generation_work.tunnel_count, 0);
    EXPECT_EQ(generation_work.block_used[5][17], 0);
    EXPECT_EQ(generation_work.pit_built, 0);
    EXPECT_EQ(generation_work.block_rows, 6);
    EXPECT_EQ(generation_work.block_columns, 18);
}
