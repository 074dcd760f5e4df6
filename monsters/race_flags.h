/*
 * Defines the masks for a race's three 32-bit flag words, with the prefixes RF1_, RF2_ and RF3_
 * each tied to its own word. The same value occurs in all three sets, so a mask means something
 * only against the word its prefix names: value 1 is RF1_UNIQUE, RF2_STUPID or RF3_ORC. Masks of
 * one prefix written as shifts use separate bits, so they can be joined with | and tested together
 * with &. The first three words of a lore record's known flags keep the same bit positions, so the
 * masks serve there as well.
 */
#pragma once

#include <cstdint>

#include "data/monster_defs.h"

// Bits of a race's three flag words, named by their data-file keywords.
// RF3_DEEP_DWELLER is the keyword "XXX4X3" (also given to the races drawn
// as "E", "v" and "g"): at home inside deep or filled terrain.

inline constexpr std::uint32_t RF1_UNIQUE = 1u << 0;
inline constexpr std::uint32_t RF1_QUESTOR = 1u << 1;
inline constexpr std::uint32_t RF1_MALE = 1u << 2;
inline constexpr std::uint32_t RF1_FEMALE = 1u << 3;
inline constexpr std::uint32_t RF1_CHAR_CLEAR = 1u << 4;
inline constexpr std::uint32_t RF1_CHAR_MULTI = 1u << 5;
inline constexpr std::uint32_t RF1_ATTR_CLEAR = 1u << 6;
inline constexpr std::uint32_t RF1_ATTR_MULTI = 1u << 7;
inline constexpr std::uint32_t RF1_FORCE_DEPTH = 1u << 8;
inline constexpr std::uint32_t RF1_FORCE_MAXHP = 1u << 9;
inline constexpr std::uint32_t RF1_FORCE_SLEEP = 1u << 10;
inline constexpr std::uint32_t RF1_GUARDIAN = 1u << 11;
inline constexpr std::uint32_t RF1_ATTR_METAL = 1u << 12;
inline constexpr std::uint32_t RF1_FRIENDS = 1u << 13;
inline constexpr std::uint32_t RF1_ESCORT = 1u << 14;
inline constexpr std::uint32_t RF1_ESCORTS = 1u << 15;
inline constexpr std::uint32_t RF1_NEVER_BLOW = 1u << 16;
inline constexpr std::uint32_t RF1_NEVER_MOVE = 1u << 17;
// RAND_25 and RAND_50 are separate bits, so a race can carry both: 0x40000 | 0x80000 is 0xC0000. A
// test of one alone also matches races that carry both.
inline constexpr std::uint32_t RF1_RAND_25 = 1u << 18;
inline constexpr std::uint32_t RF1_RAND_50 = 1u << 19;
inline constexpr std::uint32_t RF1_ONLY_GOLD = 1u << 20;
inline constexpr std::uint32_t RF1_ONLY_ITEM = 1u << 21;
inline constexpr std::uint32_t RF1_DROP_60 = 1u << 22;
inline constexpr std::uint32_t RF1_DROP_90 = 1u << 23;
// The dice flags are four single bits, not a packed number, so more than one may be set and each
// needs its own test.
inline constexpr std::uint32_t RF1_DROP_1D2 = 1u << 24;
inline constexpr std::uint32_t RF1_DROP_2D2 = 1u << 25;
inline constexpr std::uint32_t RF1_DROP_3D2 = 1u << 26;
inline constexpr std::uint32_t RF1_DROP_4D2 = 1u << 27;
inline constexpr std::uint32_t RF1_DROP_GOOD = 1u << 28;
inline constexpr std::uint32_t RF1_DROP_GREAT = 1u << 29;
inline constexpr std::uint32_t RF1_DROP_USEFUL = 1u << 30;
// Bit 31 is the top of the word, 0x80000000. The unsigned literal keeps the value positive; held
// in a 32-bit int, the mask would be negative.
inline constexpr std::uint32_t RF1_DROP_CHOSEN = 1u << 31;

// The second word starts again at bit 0. Like the first, it has all 32 bits taken, so a new flag
// for either needs a bit in another word.
inline constexpr std::uint32_t RF2_STUPID = 1u << 0;
inline constexpr std::uint32_t RF2_SMART = 1u << 1;
inline constexpr std::uint32_t RF2_CAN_DIG = 1u << 2;
inline constexpr std::uint32_t RF2_HAS_LITE = 1u << 3;
inline constexpr std::uint32_t RF2_INVISIBLE = 1u << 4;
inline constexpr std::uint32_t RF2_COLD_BLOOD = 1u << 5;
inline constexpr std::uint32_t RF2_EMPTY_MIND = 1u << 6;
inline constexpr std::uint32_t RF2_WEIRD_MIND = 1u << 7;
inline constexpr std::uint32_t RF2_MULTIPLY = 1u << 8;
inline constexpr std::uint32_t RF2_REGENERATE = 1u << 9;
inline constexpr std::uint32_t RF2_CAN_SWIM = 1u << 10;
inline constexpr std::uint32_t RF2_MUST_SWIM = 1u << 11;
inline constexpr std::uint32_t RF2_POWERFUL = 1u << 12;
inline constexpr std::uint32_t RF2_CAN_CLIMB = 1u << 13;
inline constexpr std::uint32_t RF2_CAN_FLY = 1u << 14;
inline constexpr std::uint32_t RF2_MUST_FLY = 1u << 15;
inline constexpr std::uint32_t RF2_OPEN_DOOR = 1u << 16;
inline constexpr std::uint32_t RF2_BASH_DOOR = 1u << 17;
inline constexpr std::uint32_t RF2_PASS_WALL = 1u << 18;
inline constexpr std::uint32_t RF2_KILL_WALL = 1u << 19;
inline constexpr std::uint32_t RF2_ARCHER = 1u << 20;
inline constexpr std::uint32_t RF2_KILL_BODY = 1u << 21;
inline constexpr std::uint32_t RF2_TAKE_ITEM = 1u << 22;
inline constexpr std::uint32_t RF2_KILL_ITEM = 1u << 23;
inline constexpr std::uint32_t RF2_SNEAKY = 1u << 24;
inline constexpr std::uint32_t RF2_WARRIOR = 1u << 25;
inline constexpr std::uint32_t RF2_PRIEST = 1u << 26;
inline constexpr std::uint32_t RF2_MAGE = 1u << 27;
inline constexpr std::uint32_t RF2_HAS_AURA = 1u << 28;
inline constexpr std::uint32_t RF2_HAS_WEB = 1u << 29;
inline constexpr std::uint32_t RF2_NEED_LITE = 1u << 30;
inline constexpr std::uint32_t RF2_LOW_MANA_RUN = 1u << 31;

// In lore updates these masks go with LORE_FLAGS3. Passing RF3_DRAGON with LORE_FLAGS1 would
// record bit 3 of the first word, which is RF1_FEMALE.
inline constexpr std::uint32_t RF3_ORC = 1u << 0;
inline constexpr std::uint32_t RF3_TROLL = 1u << 1;
inline constexpr std::uint32_t RF3_GIANT = 1u << 2;
inline constexpr std::uint32_t RF3_DRAGON = 1u << 3;
inline constexpr std::uint32_t RF3_DEMON = 1u << 4;
inline constexpr std::uint32_t RF3_UNDEAD = 1u << 5;
inline constexpr std::uint32_t RF3_EVIL = 1u << 6;
inline constexpr std::uint32_t RF3_ANIMAL = 1u << 7;
inline constexpr std::uint32_t RF3_OOZE = 1u << 8;
inline constexpr std::uint32_t RF3_HUGE = 1u << 9;
// Takes its value from data/monster_defs.h, so the two names stay the same mask. The shifts around
// it go from bit 9 to bit 12; check what that constant covers before giving bit 10 or 11 to a new
// flag.
inline constexpr std::uint32_t RF3_DEEP_DWELLER = monster_symbol_flag3;
inline constexpr std::uint32_t RF3_HURT_LITE = 1u << 12;
inline constexpr std::uint32_t RF3_HURT_ROCK = 1u << 13;
inline constexpr std::uint32_t RF3_PLANT = 1u << 14;
inline constexpr std::uint32_t RF3_INSECT = 1u << 15;
inline constexpr std::uint32_t RF3_IM_ACID = 1u << 16;
inline constexpr std::uint32_t RF3_IM_ELEC = 1u << 17;
inline constexpr std::uint32_t RF3_IM_FIRE = 1u << 18;
inline constexpr std::uint32_t RF3_IM_COLD = 1u << 19;
inline constexpr std::uint32_t RF3_IM_POIS = 1u << 20;
inline constexpr std::uint32_t RF3_IM_WATER = 1u << 21;
inline constexpr std::uint32_t RF3_RES_NETH = 1u << 22;
inline constexpr std::uint32_t RF3_RES_LAVA = 1u << 23;
inline constexpr std::uint32_t RF3_RES_PLAS = 1u << 24;
inline constexpr std::uint32_t RF3_RES_NEXU = 1u << 25;
inline constexpr std::uint32_t RF3_RES_DISE = 1u << 26;
inline constexpr std::uint32_t RF3_HURT_WATER = 1u << 27;
inline constexpr std::uint32_t RF3_NO_FEAR = 1u << 28;
inline constexpr std::uint32_t RF3_NO_STUN = 1u << 29;
inline constexpr std::uint32_t RF3_NO_CONF = 1u << 30;
inline constexpr std::uint32_t RF3_NO_SLEEP = 1u << 31;
