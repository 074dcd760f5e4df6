#pragma once

#include <cstdint>

// The two maps by which monsters find the player (`noise_map` and
// `scent_map` of level_grids.h), both updated once after every player turn.
//
// Noise: for the grids the player can be reached from, the base counter at
// the time the grid was reached plus its step count from the player then;
// 0 never reached.  Smaller is closer, so a monster steps to a neighbour
// with a smaller value.  Scent: the scent counter when the scent was laid
// plus a small offset, 0 none.

extern std::int32_t noise_base;  // 100 after a rebuild, lowered by each incremental update
extern std::int32_t noise_rebuild_y, noise_rebuild_x;
extern std::int32_t noise_update_y, noise_update_x;
extern std::int32_t scent_counter;  // counts down from 190

inline constexpr int NOISE_BASE_START = 100;
inline constexpr int NOISE_FILL_RINGS = 45;
// Rings of an incremental search, the player's own grid counted as one.
inline constexpr int NOISE_SEARCH_RINGS = 46;
inline constexpr int NOISE_REBUILD_DISTANCE = 15;
inline constexpr int NOISE_QUIET_DISTANCE = 5;
inline constexpr std::uint8_t NOISE_MARK = 255;  // only during an incremental update
inline constexpr int SCENT_COUNTER_START = 190;
inline constexpr int SCENT_KEPT_AT_AGEING = 60;

// After every player turn: a full rebuild when the map is stale, nothing
// when the player stayed near and in sight of the last update, otherwise
// the incremental update.
void update_noise_map();

// Every value anew from the player's grid, base 100.
void rebuild_noise_map();

// Renumbers only the grids between the player and the last update centre,
// lowering the base; falls back to a rebuild when the base runs out.
void refresh_noise_near_player();

// After every player turn: ages the scent when the counter runs out, then
// lays fresh scent around the player on the grids he can see.
void lay_scent();

// A new level: both maps empty (the next noise update rebuilds).
void clear_noise_and_scent();
