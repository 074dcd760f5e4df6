#pragma once

#include <cstdint>

// What is known of the level as a whole: its rating and feeling, the kinds
// of special terrain on it, and the depths its monsters and objects are
// created for.  The generator resets these before each try; room builders,
// terrain changes and object and monster creation add to them.

// 0 (no feeling yet) .. 10 (dull); 1 marks a special level.
extern int level_feeling;
// Summed by room builders and by object and monster creation.
extern std::int16_t level_rating;
// Set by nests, pits, vaults and the creation of an artifact.
extern bool special_level_flag;
// The game turn at which the level was finished.
extern std::int32_t level_start_turn;
extern int object_generation_depth;
extern int monster_generation_depth;
// False while a level is being built.
extern bool level_ready;

// Kinds of special terrain present on the level (terrain flag word 2's WATER,
// LAVA, ICE, ACID, OIL and CHASM), plus DARK while an unlit room is being
// decorated.  The bits are those of the room file's level flags.
extern std::uint8_t level_terrain_kinds;
inline constexpr std::uint8_t LEVEL_KIND_WATER = 0x01;
inline constexpr std::uint8_t LEVEL_KIND_LAVA = 0x02;
inline constexpr std::uint8_t LEVEL_KIND_ICE = 0x04;
inline constexpr std::uint8_t LEVEL_KIND_ACID = 0x08;
inline constexpr std::uint8_t LEVEL_KIND_OIL = 0x10;
inline constexpr std::uint8_t LEVEL_KIND_CHASM = 0x20;
inline constexpr std::uint8_t LEVEL_KIND_DARK = 0x40;
