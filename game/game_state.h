#pragma once

#include <cstdint>

// Globals of a running game that outlive one level.  `screen_busy_count`
// lives with the screen stack (support/message_line.h) and
// `shimmer_pass_pending` with the monster list; the per-level summary
// (`level_ready`, the generation depths) with the level generator.

extern std::int32_t game_turn;            // 1 for a new character, +1 each game turn
extern std::uint8_t character_ready;      // the character and its first level exist
extern std::uint8_t has_saved_character;  // the savefile held a living character
extern std::int16_t quiet_recalc_depth;   // non-zero: recalculations stay silent
extern std::uint8_t detection_marks_pending;
extern std::uint8_t detection_recheck_pending;

// Seeds drawn for a new character; saved with it.
extern std::uint32_t artifact_seed;
extern std::uint32_t flavor_seed;
extern std::uint32_t town_seed;

// Start switches read from the INI file by the front end.
extern std::uint8_t wizard_start_flag;
extern std::uint8_t force_original_flag;
extern std::uint8_t force_roguelike_flag;
