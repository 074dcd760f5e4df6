/*
 * Checks the table that turns a speed into energy gained, and the clamped lookup in front of it:
 * first the bounds and growth of the values, then speeds below and above the index range.
 */
#include "game/energy_table.h"

#include <gtest/gtest.h>

TEST(EnergyTable, ShapeOfTheTable)
{
    EXPECT_EQ(energy_per_speed[110], 10);
    EXPECT_EQ(energy_per_speed[120], 20);
    for (int speed = 0; speed < SPEED_TABLE_SIZE; ++speed) {
        SCOPED_TRACE(speed);
        EXPECT_GE(energy_per_speed[speed], 1);
        EXPECT_LT(energy_per_speed[speed], 100);
        // Speed 0 has no slower neighbour, so the comparison starts at speed 1.
        if (speed > 0) {
            EXPECT_GE(energy_per_speed[speed], energy_per_speed[speed - 1]);
        }
    }
    // Past 130 ten steps of speed add less than the ten before 130 did.
    int before = energy_per_speed[130] - energy_per_speed[120];
    for (int speed = 140; speed < SPEED_TABLE_SIZE; speed += 10)
        EXPECT_LT(energy_per_speed[speed] - energy_per_speed[speed - 10], before) << speed;
}

TEST(EnergyTable, SpeedOutsideTheTableIsClamped)
{
    EXPECT_EQ(energy_for_speed(-5), energy_per_speed[0]);
    EXPECT_EQ(energy_for_speed(250), energy_per_speed[199]);
    EXPECT_EQ(energy_for_speed(110), 10);
}
