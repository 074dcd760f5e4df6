/*
 * Gives the globals that outlast a single level their storage and zero start values, so each flag
 * begins clear until set elsewhere.
 */
#include "game/game_state.h"

std::int32_t game_turn = 0;
std::uint8_t character_ready = 0;
std::uint8_t has_saved_character = 0;
std::int16_t quiet_recalc_depth = 0;
std::uint8_t detection_marks_pending = 0;
std::uint8_t detection_recheck_pending = 0;

std::uint32_t artifact_seed = 0;
std::uint32_t flavor_seed = 0;
std::uint32_t town_seed = 0;

std::uint8_t wizard_start_flag = 0;
std::uint8_t force_original_flag = 0;
std::uint8_t force_roguelike_flag = 0;
