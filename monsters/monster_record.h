#pragma once

#include <cstdint>

#include "level/terrain_flags.h"
#include "monsters/race_flags.h"
#include "objects/item_record.h"

// The live monsters of the level.  `grid_monster` holds at each grid 0, -1
// for the player or the list index of the monster standing there, and that
// monster's `y`, `x` name the same grid.  A monster's carried items are
// chained from `first_carried` through their `next_in_pile`, each naming it
// as `holder`.  Index 0 of the list is never used.

// Bits of `marks`.
inline constexpr std::uint16_t MARK_IN_VIEW = 0x0001;
inline constexpr std::uint16_t MARK_HIDDEN = 0x0002;
inline constexpr std::uint16_t MARK_ABOVE_GROUND = 0x0004;
inline constexpr std::uint16_t MARK_SPAWNED = 0x0008;
inline constexpr std::uint16_t MARK_TURN_DONE = 0x0010;
inline constexpr std::uint16_t MARK_TOWN_WANDERER = 0x0020;
inline constexpr std::uint16_t MARK_FRESH_DETECTION = 0x0040;
inline constexpr std::uint16_t MARK_DETECTED = 0x0080;
inline constexpr std::uint16_t MARK_ACTIVE = 0x0100;
inline constexpr std::uint16_t MARK_PUSHED = 0x0400;

// Race flags this record reads, by the names the tests know them by; their
// values are in monsters/race_flags.h.
inline constexpr std::uint32_t race_flag1_unique = RF1_UNIQUE;
inline constexpr std::uint32_t race_flag1_questor = RF1_QUESTOR;
inline constexpr std::uint32_t race_flag1_char_clear = RF1_CHAR_CLEAR;
inline constexpr std::uint32_t race_flag1_attr_clear = RF1_ATTR_CLEAR;
inline constexpr std::uint32_t race_flag1_attr_multi = RF1_ATTR_MULTI;
inline constexpr std::uint32_t race_flag1_attr_metal = RF1_ATTR_METAL;
inline constexpr std::uint32_t race_flag2_has_lite = RF2_HAS_LITE;
inline constexpr std::uint32_t race_flag2_multiply = RF2_MULTIPLY;
inline constexpr std::uint32_t race_flag2_has_aura = RF2_HAS_AURA;
inline constexpr std::uint32_t race_flag2_need_lite = RF2_NEED_LITE;

// The bit of open sky in terrain flag word 3.
inline constexpr std::uint32_t terrain_flag3_outside = terrain_flag_bit(TF_OUTSIDE);

struct monster {
    std::int16_t race;  // monster_def index; 0 marks a free slot
    std::uint8_t y;
    std::uint8_t x;
    std::int16_t hp;
    std::int16_t max_hp;
    std::int16_t sleep;  // 0 awake
    std::uint8_t speed;  // 110 normal
    std::uint8_t energy;
    std::uint8_t stun;
    std::uint8_t confusion;
    std::uint8_t fear;
    std::uint8_t distance;  // to the player, at most 255
    std::uint16_t marks;    // MARK_ bits
    std::uint8_t visible;
    std::int16_t first_carried;  // item_list index, 0 none
    std::uint32_t learned_defences;
    std::uint8_t summon_timer;
    std::uint8_t keep_distance;  // 25 fleeing, 0 to be recomputed
    std::uint8_t preferred_distance;
    std::uint8_t goal_y;  // both non-zero: a goal is set
    std::uint8_t goal_x;
};

// `monster_list_capacity` is the entry count the list was allocated with
// (index 0 included); 0 while no list exists.
extern monster* monster_list;
extern int monster_list_capacity;
extern std::int16_t monster_list_top;  // one past the highest index in use; 1 when empty
extern std::int16_t monster_count;
extern std::int16_t breeder_count;  // live monsters of MULTIPLY races
extern std::uint8_t shimmer_pass_pending;

// Allocates an empty list of `size` entries (the "M" limit, at most 32767);
// a failed allocation ends the program.  Any list already held is freed first.
void allocate_monster_list(int size);
void free_monster_list();

// A free index counted as live, 0 when the list is full.
std::int16_t claim_monster_slot();

// Puts a prepared record on a free grid; its index, or 0.
std::int16_t install_monster_record(int y, int x, const monster& record);

// Deletes a monster and everything it carries.
void remove_monster(int index);
void remove_monster_at(int y, int x);

// Moves a record to another index, fixing every reference to it; the counts
// and `monster_list_top` are the caller's.
void relocate_monster_slot(int from, int to);

// Removes at least `count` monsters (never more than are live), then closes
// the holes; count 0 only closes them.
void squeeze_monster_list(int count);

// Wipes every monster when the level is left; their items go with the item
// list.
void clear_monster_list();

// The monster takes a copy of the item; the carried item's index, or 0.
std::int16_t give_item_to_monster(int index, const item& object);

// Swaps whatever stands on two grids: monsters, the player or nobody.
void exchange_grid_occupants(int y1, int x1, int y2, int x2);

// Puts the player on an empty grid; false when it is taken.
bool set_player_position(int y, int x);
