#pragma once

#include <cstdint>

// The character's experience and the level it gives.  Every change of
// `experience` ends in update_character_level, which re-derives `level`
// (losses silently, gains one welcome per level) and, on a first reaching of
// a level, may raise a stat and make kinds of magic devices known.

inline constexpr std::int32_t EXPERIENCE_MAX = 99999999;

// Entry i is the base experience for level i + 2.
extern const std::uint32_t experience_table[50];

// Experience the player needs for a level (2..51) at his experience factor.
std::int32_t experience_for_level(int level);

// Gains that leave experience below its maximum also restore a tenth of
// themselves to the maximum.
void add_experience(std::int32_t amount);
// A loss never takes more than there is, and leaves the maximum alone.
void remove_experience(std::int32_t amount);
void update_character_level();

void gain_random_stat_on_level_up();
void learn_kinds_on_level_up();
