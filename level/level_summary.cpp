/*
 * Defines the level-wide globals with the values they hold before any level exists.
 */
#include "level/level_summary.h"

int level_feeling = 0;
std::int16_t level_rating = 0;
bool special_level_flag = false;
std::int32_t level_start_turn = 0;
int object_generation_depth = 0;
int monster_generation_depth = 0;
bool level_ready = false;
std::uint8_t level_terrain_kinds = 0;
