#pragma once

#include <cstdint>

// Energy gained per game turn by speed (110 is normal and gives 10).  A
// creature acts once it has gathered 100, so the table never reaches 100:
// no speed buys more than one action per monster pass.

inline constexpr int SPEED_TABLE_SIZE = 200;

extern const std::uint8_t energy_per_speed[SPEED_TABLE_SIZE];

// The table entry of a speed clamped to 0..199 first.
int energy_for_speed(int speed);
