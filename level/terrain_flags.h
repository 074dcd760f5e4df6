#pragma once

#include <cstdint>

#include "data/world_defs.h"

// Terrain flags by number: a flag's number is its position in the terrain
// file's keyword list (word 1 bits 0..31, word 2 32..63, word 3 64..95), and
// the same number names the action that turns a terrain into what it becomes
// under that flag (so TF_TUNNEL is also the digging action).

enum terrain_flag : int {
    // flag word 1
    TF_LOS = 0,
    TF_PROJECT = 1,
    TF_MOVE = 2,
    TF_PLACE = 3,
    TF_DROP = 4,
    TF_SECRET = 5,
    TF_NOTICE = 6,
    TF_REMEMBER = 7,
    TF_OPEN = 8,
    TF_CLOSE = 9,
    TF_BASH = 10,
    TF_SPIKE = 11,
    TF_DISARM = 12,
    TF_ENTER = 13,
    TF_TUNNEL = 14,
    TF_STREAMER = 15,
    TF_HAS_GOLD = 16,
    TF_HAS_ITEM = 17,
    TF_DOOR = 18,
    TF_TRAP = 19,
    TF_STAIRS = 20,
    TF_GLYPH = 21,
    TF_LESS = 22,
    TF_MORE = 23,
    TF_RUN = 24,
    TF_FLOOR = 25,
    TF_WALL = 26,
    TF_PERMANENT = 27,
    TF_INNER = 28,
    TF_OUTER = 29,
    TF_SOLID = 30,
    TF_HIT_TRAP = 31,
    // flag word 2
    TF_BRIDGE = 32,
    TF_RIVER = 33,
    TF_LAKE = 34,
    TF_BRIDGED = 35,
    TF_COVERED = 36,
    TF_GLOW = 37,
    TF_ATTR_LITE = 38,
    TF_WATER = 39,
    TF_LAVA = 40,
    TF_SHALLOW = 41,
    TF_DEEP = 42,
    TF_FILLED = 43,
    TF_HURT_ROCK = 44,
    TF_HURT_FIRE = 45,
    TF_HURT_COLD = 46,
    TF_HURT_ACID = 47,
    TF_ICE = 48,
    TF_ACID = 49,
    TF_OIL = 50,
    TF_CHASM = 51,
    TF_CAN_CLIMB = 52,
    TF_CAN_FLY = 53,
    TF_CAN_SWIM = 54,
    TF_CAN_PASS = 55,
    TF_CAN_OOZE = 56,
    TF_CAN_DIG = 57,
    TF_HIDE_ITEM = 58,
    TF_HIDE_SNEAK = 59,
    TF_HIDE_SWIM = 60,
    TF_HIDE_DIG = 61,
    TF_KILL_HUGE = 62,
    TF_KILL_MOVE = 63,
    // flag word 3
    TF_PICK_TRAP = 64,
    TF_PICK_DOOR = 65,
    TF_ALLOC = 66,
    TF_CHEST = 67,
    TF_DROP_1D2 = 68,
    TF_DROP_2D2 = 69,
    TF_DROP_GOOD = 70,
    TF_DROP_GREAT = 71,
    TF_HURT_POIS = 72,
    TF_HURT_ELEC = 73,
    TF_HURT_WATER = 74,
    TF_HURT_BWATER = 75,
    TF_USE_FEAT = 76,
    TF_GET_FEAT = 77,
    TF_GROUND = 78,
    TF_OUTSIDE = 79,
    TF_EASY_HIDE = 80,
    TF_EASY_CLIMB = 81,
    TF_MUST_CLIMB = 82,
    TF_TREE = 83,
    TF_NEED_TREE = 84,
    TF_BLOOD = 85,
    TF_DUST = 86,
    TF_SLIME = 87,
    TF_LIVING = 88,
    TF_FLAVOR = 89,
    TF_INSTANT = 90,
    TF_EXPLODE = 91,
    TF_TIMED = 92,
    TF_ERUPT = 93,
    TF_STRIKE = 94,
    TF_SPREAD = 95,
};

inline constexpr int TERRAIN_FLAG_COUNT = 96;

// The flag's bit within its word.
constexpr std::uint32_t terrain_flag_bit(int flag)
{
    return 1u << (flag & 31);
}

// The terrain has the flag; false for a terrain outside the loaded records
// (or before they are loaded) and for a flag outside 0..95.
inline bool terrain_has(int terrain, int flag)
{
    if (terrain_defs == nullptr || limits_record == nullptr) return false;
    if (terrain < 0 || terrain >= limits_record->terrain_count) return false;
    if (flag < 0 || flag >= TERRAIN_FLAG_COUNT) return false;
    const terrain_def& def = terrain_defs[terrain];
    std::uint32_t word = flag < 32 ? def.flags1 : flag < 64 ? def.flags2 : def.flags3;
    return (word & terrain_flag_bit(flag)) != 0;
}
