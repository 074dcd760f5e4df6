/*
 * Gives the masks for the first spell word, in which bit n stands for monster spell 96 + n. The
 * position is therefore the spell number: RSF1_BR_ACID, bit 8, is spell 104, and moving a mask
 * would make it name another spell.
 */
#pragma once

#include <cstdint>

// Bits of a race's first spell word (`spells1`, monster spells 96 to 127:
// the innate powers), named by their data-file keywords.

inline constexpr std::uint32_t RSF1_SHRIEK = 1u << 0;
inline constexpr std::uint32_t RSF1_SPORE = 1u << 1;
inline constexpr std::uint32_t RSF1_GAZE = 1u << 2;
inline constexpr std::uint32_t RSF1_WAIL = 1u << 3;
inline constexpr std::uint32_t RSF1_SPIT = 1u << 4;
inline constexpr std::uint32_t RSF1_SHOOT = 1u << 5;
inline constexpr std::uint32_t RSF1_EXPLODE = 1u << 6;
inline constexpr std::uint32_t RSF1_AURA = 1u << 7;
// The breaths fill bits 8 to 28 without a gap, so 0x1FFFFF00 covers the whole group.
inline constexpr std::uint32_t RSF1_BR_ACID = 1u << 8;
inline constexpr std::uint32_t RSF1_BR_ELEC = 1u << 9;
inline constexpr std::uint32_t RSF1_BR_FIRE = 1u << 10;
inline constexpr std::uint32_t RSF1_BR_COLD = 1u << 11;
inline constexpr std::uint32_t RSF1_BR_POIS = 1u << 12;
inline constexpr std::uint32_t RSF1_BR_NETH = 1u << 13;
inline constexpr std::uint32_t RSF1_BR_LITE = 1u << 14;
inline constexpr std::uint32_t RSF1_BR_DARK = 1u << 15;
inline constexpr std::uint32_t RSF1_BR_CONF = 1u << 16;
inline constexpr std::uint32_t RSF1_BR_SOUN = 1u << 17;
inline constexpr std::uint32_t RSF1_BR_CHAO = 1u << 18;
inline constexpr std::uint32_t RSF1_BR_DISE = 1u << 19;
inline constexpr std::uint32_t RSF1_BR_NEXU = 1u << 20;
inline constexpr std::uint32_t RSF1_BR_TIME = 1u << 21;
inline constexpr std::uint32_t RSF1_BR_INER = 1u << 22;
inline constexpr std::uint32_t RSF1_BR_GRAV = 1u << 23;
inline constexpr std::uint32_t RSF1_BR_SHAR = 1u << 24;
inline constexpr std::uint32_t RSF1_BR_PLAS = 1u << 25;
inline constexpr std::uint32_t RSF1_BR_WALL = 1u << 26;
inline constexpr std::uint32_t RSF1_BR_MANA = 1u << 27;
inline constexpr std::uint32_t RSF1_BR_FEAR = 1u << 28;
// Occupies bit 29, spell 125, which keeps RSF1_LASH at spell 126 and RSF1_THROW at spell 127.
inline constexpr std::uint32_t RSF1_XXX6X4 = 1u << 29;
inline constexpr std::uint32_t RSF1_LASH = 1u << 30;
inline constexpr std::uint32_t RSF1_THROW = 1u << 31;
