#pragma once

#include <cstdint>

#include "game/player_record.h"

// The numbers of a new character: stats from dice, hit points for every
// level, age, height and weight, history and social class, starting gold,
// and the starting outfit.  They work on `player` with its chosen sex, race
// and class.

// The stats of the latest dice roll after the race and class adjustment
// (what the auto-roller compares with its minimums).
extern std::int16_t rolled_stats[STAT_COUNT];

// One earlier roll, kept to compare with.
struct previous_roll_record {
    std::int16_t age;
    std::int16_t height;
    std::int16_t weight;
    std::int16_t social_class;
    std::int32_t gold;
    std::int16_t stat_max[STAT_COUNT];
    char history[HISTORY_SIZE];
};
extern previous_roll_record previous_roll;

// A stat raised by a number of steps: below 18 one point a step, then
// random gains that shrink towards 18/100 (their largest when maximal).
// Negative steps, and every step under "adult_maximize", move as
// step_stat_value does.
int raise_stat_value(int value, int points, bool maximal);

void roll_base_stats();
void roll_hit_points();
// The hit point table for `player.hit_die` (at least 1), drawn again until
// the last entry lies within the bounds the die gives.
void roll_hit_point_table();
void roll_age_height_weight();
void roll_history();
void roll_starting_gold();

void store_previous_roll();
void swap_previous_roll();

// Food, torches and the class's starting items, known, into the pack.
void give_starting_outfit();
