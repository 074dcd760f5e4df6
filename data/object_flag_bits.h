/*
 * Gives C++ code names for the bits that the object keyword tables in data/keyword_lists.cpp
 * assign by position. The two must change together: a parser sets a bit by the keyword's place in
 * its table, while code tests it through the constant here. All constants share one plain integer
 * type, so the compiler does not notice a constant used with the wrong word.
 */
#pragma once

#include <cstdint>

// The three object flag words, FLAGS1..FLAGS3: the object data files'
// keywords by bit number, shared by kinds, artifacts, egos, items, runes and
// the player's abilities.  A flag number 0..95 (runes, terrain items) names
// word number / 32, bit number % 32.

// Word 0 (FLAGS1).
inline constexpr std::uint32_t FLAG1_STR = 1u << 0;
// Bits 0 to 5 follow the same order of stats as the SUST bits of word 1, so FLAG1_INT and
// FLAG2_SUST_INT are both 2 and only the word tells them apart.
inline constexpr std::uint32_t FLAG1_INT = 1u << 1;
inline constexpr std::uint32_t FLAG1_WIS = 1u << 2;
inline constexpr std::uint32_t FLAG1_DEX = 1u << 3;
inline constexpr std::uint32_t FLAG1_CON = 1u << 4;
inline constexpr std::uint32_t FLAG1_CHR = 1u << 5;
// Holds position 6, as the next one holds 7. Removing the pair from the keyword table would move
// "STEALTH" and everything after it down by two bits.
inline constexpr std::uint32_t FLAG1_XXX1 = 1u << 6;
inline constexpr std::uint32_t FLAG1_XXX2 = 1u << 7;
inline constexpr std::uint32_t FLAG1_STEALTH = 1u << 8;
inline constexpr std::uint32_t FLAG1_SEARCH = 1u << 9;
inline constexpr std::uint32_t FLAG1_INFRA = 1u << 10;
inline constexpr std::uint32_t FLAG1_TUNNEL = 1u << 11;
inline constexpr std::uint32_t FLAG1_SPEED = 1u << 12;
inline constexpr std::uint32_t FLAG1_BLOWS = 1u << 13;
inline constexpr std::uint32_t FLAG1_SHOTS = 1u << 14;
inline constexpr std::uint32_t FLAG1_MIGHT = 1u << 15;
inline constexpr std::uint32_t FLAG1_SLAY_NATURAL = 1u << 16;
inline constexpr std::uint32_t FLAG1_SLAY_EVIL = 1u << 17;
inline constexpr std::uint32_t FLAG1_SLAY_UNDEAD = 1u << 18;
inline constexpr std::uint32_t FLAG1_SLAY_DEMON = 1u << 19;
inline constexpr std::uint32_t FLAG1_SLAY_ORC = 1u << 20;
inline constexpr std::uint32_t FLAG1_SLAY_TROLL = 1u << 21;
inline constexpr std::uint32_t FLAG1_SLAY_GIANT = 1u << 22;
inline constexpr std::uint32_t FLAG1_SLAY_DRAGON = 1u << 23;
// The KILL bits run dragon, demon, undead, but the SLAY bits run undead, demon, then dragon at 23.
// No fixed distance leads from a SLAY bit to its KILL bit.
inline constexpr std::uint32_t FLAG1_KILL_DRAGON = 1u << 24;
inline constexpr std::uint32_t FLAG1_KILL_DEMON = 1u << 25;
inline constexpr std::uint32_t FLAG1_KILL_UNDEAD = 1u << 26;
// Poison comes before the four other brands here, but after acid, elec, fire and cold among the
// RES bits.
inline constexpr std::uint32_t FLAG1_BRAND_POIS = 1u << 27;
inline constexpr std::uint32_t FLAG1_BRAND_ACID = 1u << 28;
inline constexpr std::uint32_t FLAG1_BRAND_ELEC = 1u << 29;
inline constexpr std::uint32_t FLAG1_BRAND_FIRE = 1u << 30;
// Bit 31 is the top bit of the word, so the shift needs the unsigned 1u and the value must stay in
// an unsigned type.
inline constexpr std::uint32_t FLAG1_BRAND_COLD = 1u << 31;

// Word 1 (FLAGS2).
inline constexpr std::uint32_t FLAG2_SUST_STR = 1u << 0;
inline constexpr std::uint32_t FLAG2_SUST_INT = 1u << 1;
inline constexpr std::uint32_t FLAG2_SUST_WIS = 1u << 2;
inline constexpr std::uint32_t FLAG2_SUST_DEX = 1u << 3;
inline constexpr std::uint32_t FLAG2_SUST_CON = 1u << 4;
inline constexpr std::uint32_t FLAG2_SUST_CHR = 1u << 5;
// First of six adjacent bits, 6 to 11, that FLAG2_IGNORE_ALL covers as 0x3F << 6 = 0xFC0. An
// IGNORE flag placed outside this run would not be part of that mask. As a flag number this one is
// 32 + 6 = 38.
inline constexpr std::uint32_t FLAG2_IGNORE_ACID = 1u << 6;
inline constexpr std::uint32_t FLAG2_IGNORE_ELEC = 1u << 7;
inline constexpr std::uint32_t FLAG2_IGNORE_FIRE = 1u << 8;
inline constexpr std::uint32_t FLAG2_IGNORE_COLD = 1u << 9;
inline constexpr std::uint32_t FLAG2_IGNORE_WATER = 1u << 10;
inline constexpr std::uint32_t FLAG2_IGNORE_THEFT = 1u << 11;
// Immunity and resistance are separate bits: IM_ACID is 12 and RES_ACID is 16, and the other three
// elements keep the same distance of 4. The monster tables also have an "IM_ACID", but at bit 16
// of their third word, so these constants do not fit monster flags.
inline constexpr std::uint32_t FLAG2_IM_ACID = 1u << 12;
inline constexpr std::uint32_t FLAG2_IM_ELEC = 1u << 13;
inline constexpr std::uint32_t FLAG2_IM_FIRE = 1u << 14;
inline constexpr std::uint32_t FLAG2_IM_COLD = 1u << 15;
inline constexpr std::uint32_t FLAG2_RES_ACID = 1u << 16;
inline constexpr std::uint32_t FLAG2_RES_ELEC = 1u << 17;
inline constexpr std::uint32_t FLAG2_RES_FIRE = 1u << 18;
inline constexpr std::uint32_t FLAG2_RES_COLD = 1u << 19;
inline constexpr std::uint32_t FLAG2_RES_POIS = 1u << 20;
inline constexpr std::uint32_t FLAG2_RES_FEAR = 1u << 21;
inline constexpr std::uint32_t FLAG2_RES_LITE = 1u << 22;
inline constexpr std::uint32_t FLAG2_RES_DARK = 1u << 23;
inline constexpr std::uint32_t FLAG2_RES_BLIND = 1u << 24;
inline constexpr std::uint32_t FLAG2_RES_CONFU = 1u << 25;
inline constexpr std::uint32_t FLAG2_RES_SOUND = 1u << 26;
inline constexpr std::uint32_t FLAG2_RES_SHARD = 1u << 27;
inline constexpr std::uint32_t FLAG2_RES_NEXUS = 1u << 28;
inline constexpr std::uint32_t FLAG2_RES_NETHR = 1u << 29;
inline constexpr std::uint32_t FLAG2_RES_CHAOS = 1u << 30;
inline constexpr std::uint32_t FLAG2_RES_DISEN = 1u << 31;

// Word 2 (FLAGS3).
inline constexpr std::uint32_t FLAG3_SLOW_DIGEST = 1u << 0;
inline constexpr std::uint32_t FLAG3_FEATHER = 1u << 1;
inline constexpr std::uint32_t FLAG3_LITE = 1u << 2;
inline constexpr std::uint32_t FLAG3_REGEN = 1u << 3;
inline constexpr std::uint32_t FLAG3_TELEPATHY = 1u << 4;
inline constexpr std::uint32_t FLAG3_SEE_INVIS = 1u << 5;
inline constexpr std::uint32_t FLAG3_FREE_ACT = 1u << 6;
inline constexpr std::uint32_t FLAG3_HOLD_LIFE = 1u << 7;
// The ESP bits have their own order, different from that of the SLAY bits, so one cannot be
// shifted into the other.
inline constexpr std::uint32_t FLAG3_ESP_DEMON = 1u << 8;
inline constexpr std::uint32_t FLAG3_ESP_DRAGON = 1u << 9;
inline constexpr std::uint32_t FLAG3_ESP_GIANT = 1u << 10;
inline constexpr std::uint32_t FLAG3_ESP_ORC = 1u << 11;
inline constexpr std::uint32_t FLAG3_ESP_TROLL = 1u << 12;
inline constexpr std::uint32_t FLAG3_ESP_UNDEAD = 1u << 13;
inline constexpr std::uint32_t FLAG3_ESP_NATURE = 1u << 14;
inline constexpr std::uint32_t FLAG3_IMPACT = 1u << 15;
inline constexpr std::uint32_t FLAG3_DRAIN_HP = 1u << 16;
inline constexpr std::uint32_t FLAG3_DRAIN_MANA = 1u << 17;
inline constexpr std::uint32_t FLAG3_DRAIN_EXP = 1u << 18;
inline constexpr std::uint32_t FLAG3_AGGRAVATE = 1u << 19;
inline constexpr std::uint32_t FLAG3_TELEPORT = 1u << 20;
inline constexpr std::uint32_t FLAG3_RANDOM = 1u << 21;
inline constexpr std::uint32_t FLAG3_ACTIVATE = 1u << 22;
inline constexpr std::uint32_t FLAG3_BLESSED = 1u << 23;
inline constexpr std::uint32_t FLAG3_INSTA_ART = 1u << 24;
inline constexpr std::uint32_t FLAG3_EASY_KNOW = 1u << 25;
inline constexpr std::uint32_t FLAG3_HIDE_TYPE = 1u << 26;
inline constexpr std::uint32_t FLAG3_SHOW_MODS = 1u << 27;
inline constexpr std::uint32_t FLAG3_THROWING = 1u << 28;
// The three curse strengths are independent bits, not a level: setting one does not set the
// others, and a test for any curse has to cover bits 29 to 31.
inline constexpr std::uint32_t FLAG3_LIGHT_CURSE = 1u << 29;
inline constexpr std::uint32_t FLAG3_HEAVY_CURSE = 1u << 30;
// The last flag of all, number 2 x 32 + 31 = 95.
inline constexpr std::uint32_t FLAG3_PERMA_CURSE = 1u << 31;

// The IGNORE bits of word 1 that every artifact has.
inline constexpr std::uint32_t FLAG2_IGNORE_ALL = 0x3Fu << 6;
